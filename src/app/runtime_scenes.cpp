#include "scenes/scenes.h"
#include "shell/main/startup.h"

namespace shell {

std::unique_ptr<TLcfScene> MakeRuntimeScene(int sceneNumber) { return scenes::MakeScene(sceneNumber); }

}  // namespace shell

/*
 * Builds each scene object through the scenes module's own factory.
 */
#include "app/startup.h"
#include "scenes/scenes.h"

namespace app {

std::unique_ptr<TLcfScene> MakeRuntimeScene(int sceneNumber) { return scenes::MakeScene(sceneNumber); }

}  // namespace app

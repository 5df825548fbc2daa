#include "shell/globals.h"
#include "shell/main/startup.h"

namespace shell {

namespace {

/// A scene that is not built yet: it keeps the screen black and does nothing.
class TStandInScene final : public TLcfScene {
 public:
  void Update() override {}
  void Draw() override { Shell().LumenDraw->Board.ClearBoard(); }
};

}  // namespace

std::unique_ptr<TLcfScene> MakeRuntimeScene(int) { return std::make_unique<TStandInScene>(); }

}  // namespace shell

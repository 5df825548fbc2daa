#include "scenes/scenes.h"

#include "gfx/lumen_draw.h"
#include "scenes/battle_scene.h"
#include "scenes/field_scene.h"
#include "scenes/title_scene.h"
#include "shell/globals.h"
#include "state/system.h"

namespace scenes {

namespace {

/// A scene that is not built yet: it keeps the screen black.
class TStandInScene final : public TLcfScene {
 public:
  void Update() override {}
  void Draw() override { shell::Shell().LumenDraw->Board.ClearBoard(); }
};

}  // namespace

TScenesGlobals& Scenes() {
  static TScenesGlobals globals;
  return globals;
}

std::unique_ptr<TLcfScene> MakeScene(int sceneNumber) {
  switch (sceneNumber) {
    case SceneField: {
      auto field = std::make_unique<TLcfFieldScene>();
      Scenes().Field = field.get();
      Scenes().FieldScene = field.get();
      return field;
    }
    case SceneTitle: {
      auto title = std::make_unique<TLcfTitleScene>();
      Scenes().Title = title.get();
      return title;
    }
    case SceneBattle: {
      auto battle = std::make_unique<TLcfBattleScene>();
      Scenes().Battle = battle.get();
      return battle;
    }
    default:
      return std::make_unique<TStandInScene>();
  }
}

}  // namespace scenes

/*
 * Builds the scene object for a scene number and records a pointer to it in the process-wide
 * TScenesGlobals, through which other code reaches the live scenes.
 */
#include "scenes/scenes.h"

#include "gfx/lumen_draw.h"
#include "scenes/battle_scene.h"
#include "scenes/debug_scene.h"
#include "scenes/field_scene.h"
#include "scenes/gameover_scene.h"
#include "scenes/menu_scene.h"
#include "scenes/name_scene.h"
#include "scenes/save_scene.h"
#include "scenes/shop_scene.h"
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
  // Built on the first call and kept until the program ends.
  static TScenesGlobals globals;
  return globals;
}

// The caller owns the returned scene. The globals keep only a plain pointer, valid for as long as
// the caller keeps that object.
std::unique_ptr<TLcfScene> MakeScene(int sceneNumber) {
  switch (sceneNumber) {
    case SceneField: {
      auto field = std::make_unique<TLcfFieldScene>();
      Scenes().Field = field.get();
      // The field is registered twice, once typed and once as a plain scene, for callers that need
      // only the base interface.
      Scenes().FieldScene = field.get();
      return field;
    }
    case SceneMenu: {
      auto menu = std::make_unique<TLcfMenuScene>();
      Scenes().Menu = menu.get();
      return menu;
    }
    case SceneTitle: {
      auto title = std::make_unique<TLcfTitleScene>();
      Scenes().Title = title.get();
      return title;
    }
    case SceneShop: {
      auto shop = std::make_unique<TLcfShopScene>();
      Scenes().Shop = shop.get();
      return shop;
    }
    case SceneName: {
      auto name = std::make_unique<TLcfNameScene>();
      Scenes().Name = name.get();
      return name;
    }
    case SceneSaveLoad: {
      auto save = std::make_unique<TLcfSaveFileScene>();
      Scenes().SaveFile = save.get();
      return save;
    }
    case SceneGameOver:
      // The game-over scene is made but not recorded in the globals.
      return std::make_unique<TLcfGameOverScene>();
    case SceneDebug: {
      auto debug = std::make_unique<TLcfDebugScene>();
      Scenes().DebugScene = debug.get();
      return debug;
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

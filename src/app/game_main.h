// The main form: creates every process-wide object in a fixed order, runs
// the game loop that steps the current scene once per frame, and resets the
// whole game back to the title.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "data/database.h"
#include "data/map.h"
#include "data/map_tree.h"
#include "gamegfx/system_graphic.h"
#include "gfx/lumen_draw.h"
#include "scenes/game_links.h"
#include "scenes/script_links.h"
#include "scenes/script_parts.h"
#include "shell/multi_input.h"
#include "shell/scene.h"
#include "state/save_data.h"
#include "windows/message_pool.h"
#include "windows/message_window.h"

namespace platform {
struct Platform;
}

class TFormLcfGameMain {
 public:
  /// Makes the scene object for a scene number (0 field ... 8 debug).
  using SceneFactory = std::function<std::unique_ptr<TLcfScene>(int sceneNumber)>;

  TFormLcfGameMain(platform::Platform& platform, SceneFactory factory);
  ~TFormLcfGameMain();

  void FormCreate(bool startInWindow);
  void FormShow();
  /// The game loop; returns when a battle test ends. Resets and the end of
  /// the game leave it by exception (see TLumenDraw::RunIdle).
  void LumenDrawMain();
  void ResetGame();
  void SetupBattleTest();
  void FormCloseQuery();

  /// Runs the game until it ends. Returns the process's exit code: 0 when
  /// it ended normally, 1 after an error box.
  int Run();

  gfx::TLumenDraw& LumenDraw() { return *lumenDraw_; }
  TMultiInput& MultiInput() { return *multiInput_; }
  TLcfScene* SceneObject(int sceneNumber);
  const std::string& Title() const { return title_; }

  /// A game file by its fixed name, matched without regard to case.
  static std::string GameFile(const std::string& name);

  /// Called before every loop iteration's scene step (tests look inside).
  std::function<void()> OnIteration;

 private:
  platform::Platform& platform_;
  SceneFactory factory_;
  std::unique_ptr<gfx::TLumenDraw> lumenDraw_;
  std::unique_ptr<TMultiInput> multiInput_;
  std::unique_ptr<data::TLcfMapTree> mapTree_;
  std::unique_ptr<data::TLcfMap> map_;
  std::unique_ptr<data::TLcfDataBase> dataBase_;
  std::unique_ptr<gamegfx::TLcfSystemGraphic> systemGraphic_;
  std::unique_ptr<scenes::TGameLinks> links_;
  std::unique_ptr<TLcfgSaveData> saveData_;
  std::unique_ptr<windows::TLcfMessagePool> messagePool_;
  std::unique_ptr<windows::TLcfMessageWindow> messageWindow_;
  std::unique_ptr<scenes::TGameScriptLinks> scriptLinks_;
  std::unique_ptr<scenes::TScriptParts> scriptParts_;  ///< outlives the scenes that point at it
  std::array<std::unique_ptr<TLcfScene>, 9> scenes_;
  std::string title_ = "Untitled";
  bool closed_ = false;
};

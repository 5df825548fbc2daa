#include "app/game_main.h"

#include <cstring>

#include "audio/cadenza.h"
#include "data/error_message.h"
#include "data/stream.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "platform/sjis.h"
#include "scenes/battle_scene.h"
#include "scenes/field_scene.h"
#include "scenes/scenes.h"
#include "script/common_event.h"
#include "script/globals.h"
#include "script/map_event.h"
#include "shell/file_lookup.h"
#include "shell/globals.h"
#include "state/actor.h"
#include "state/field.h"
#include "state/globals.h"
#include "state/party_info.h"
#include "state/system.h"
#include "windows/window.h"

using shell::Shell;

TFormLcfGameMain::TFormLcfGameMain(platform::Platform& platform, SceneFactory factory)
    : platform_(platform), factory_(std::move(factory)) {}

TFormLcfGameMain::~TFormLcfGameMain() {
  FormCloseQuery();
  CadenzaRelease();  // a second release is harmless
  // Objects go in reverse order of creation; the globals forget them first.
  auto& g = Shell();
  g.LumenDraw = nullptr;
  g.MultiInput = nullptr;
  state::State().SaveData = nullptr;
  state::State().Links = nullptr;
  state::Field() = {};
  script::Script() = {};
  windows::ResetWindowGlobals();
  data::DataGlobals() = data::TDataGlobals{};
}

TLcfScene* TFormLcfGameMain::SceneObject(int sceneNumber) {
  if (sceneNumber < 0 || sceneNumber >= static_cast<int>(scenes_.size())) return nullptr;
  return scenes_[static_cast<size_t>(sceneNumber)].get();
}

void TFormLcfGameMain::FormCreate(bool startInWindow) {
  lumenDraw_ = std::make_unique<gfx::TLumenDraw>(platform_);
  Shell().LumenDraw = lumenDraw_.get();
  lumenDraw_->OnMain = [this] { LumenDrawMain(); };
  lumenDraw_->SetFrameRate(60);
  lumenDraw_->SetMaxLag(20);
  lumenDraw_->SetScreenZoom(true);
  lumenDraw_->UseMovie = true;
  lumenDraw_->SetScreenMode(startInWindow ? platform::ScreenMode::Window : platform::ScreenMode::FullScreen);
  lumenDraw_->Initialize();
  Shell().GameFolderName = shell::LastPathComponent(Shell().GameFolder);

  // The title comes from the game's ini file (Shift-JIS), shown as UTF-8.
  std::string ini = shell::FindFileNoCase(Shell().GameFolder, "StoryRun.ini");
  std::string title = platform::TIniFile::Load(ini).ReadString("StoryRun", "GameTitle", "Untitled");
  title_ = platform::SjisToUtf8Lossy(title);
  if (platform_.display) platform_.display->SetTitle(title_);
}

void TFormLcfGameMain::FormShow() {
  lumenDraw_->Present();
  CadenzaCreate();
  CadenzaInitMidi();
  CadenzaInitWave();

  multiInput_ = std::make_unique<TMultiInput>(platform_.input.get());
  Shell().MultiInput = multiInput_.get();
  lumenDraw_->OnInputEvent = [this] { multiInput_->Sample(!platform_.display || platform_.display->Active()); };

  // The map tree, an empty map and the database; a missing or damaged file
  // ends the game with its message.
  mapTree_ = std::make_unique<data::TLcfMapTree>();
  map_ = std::make_unique<data::TLcfMap>();
  data::DataGlobals().MapTree = mapTree_.get();
  data::DataGlobals().Map = map_.get();
  mapTree_->LoadFromFile(GameFile("StoryRun.lmt"));
  dataBase_ = std::make_unique<data::TLcfDataBase>();
  data::DataGlobals().DataBase = dataBase_.get();
  dataBase_->LoadFromFile(GameFile("StoryRun.ldb"));

  // The system graphic and the links from the game state to the graphics
  // and scenes exist before the state, which hands them its settings.
  systemGraphic_ = std::make_unique<gamegfx::TLcfSystemGraphic>();
  links_ = std::make_unique<scenes::TGameLinks>(*systemGraphic_);
  state::State().Links = links_.get();
  state::Field().Links = links_.get();
  windows::WindowGlobals().SystemGraphic = systemGraphic_.get();
  windows::WindowGlobals().PlayCursorSound = [] { state::GameSystem().PlaySystemSound(1); };

  saveData_ = std::make_unique<TLcfgSaveData>();
  state::State().SaveData = saveData_.get();
  // The event scripts: living map events, the foreground interpreter and
  // the common events, which the field runs through its parts.
  state::Field().MakeEvent = script::MakeMapEvent;
  script::InstallScripter(*saveData_);
  script::InstallCommonEvents(*saveData_);
  saveData_->ClearAll();
  // The message pool and window, and the interpreter's way to them.
  messagePool_ = std::make_unique<windows::TLcfMessagePool>();
  messageWindow_ = std::make_unique<windows::TLcfMessageWindow>();
  windows::WindowGlobals().MessagePool = messagePool_.get();
  windows::WindowGlobals().MessageWindow = messageWindow_.get();
  scriptLinks_ = std::make_unique<scenes::TGameScriptLinks>(*messageWindow_, *messagePool_);
  script::Script().Links = scriptLinks_.get();

  for (int n = 0; n < static_cast<int>(scenes_.size()); ++n)
    if (factory_) scenes_[static_cast<size_t>(n)] = factory_(n);
  scriptParts_ = std::make_unique<scenes::TScriptParts>(messageWindow_.get());
  if (auto* field = dynamic_cast<TLcfFieldScene*>(SceneObject(SceneField))) field->Parts = scriptParts_.get();
  if (auto* battle = dynamic_cast<TLcfBattleScene*>(SceneObject(SceneBattle))) battle->Parts = scriptParts_.get();
}

std::string TFormLcfGameMain::GameFile(const std::string& name) {
  std::string found = shell::FindFileNoCase(Shell().GameFolder, name);
  return found.empty() ? Shell().GameFolder + name : found;
}

void TFormLcfGameMain::LumenDrawMain() {
  ResetGame();
  auto& system = state::GameSystem();
  auto& draw = *lumenDraw_;
  for (;;) {
    if (Shell().BattleTestMode && system.Scene != SceneBattle) break;
    const uint8_t scene = system.Scene;
    ++system.FrameCount;
    multiInput_->UpdateInput();
    if (OnIteration) OnIteration();
    TLcfScene* current = SceneObject(scene);
    if (current) current->Update();
    if (system.Scene != scene) continue;  // the next scene runs in this frame period
    // The field draws a message window's last closing frame even when lagging.
    const bool mustDraw = scene == SceneField && current && current->DrawsWhenLagging();
    if (draw.LagCount() < draw.MaxLag() / 2 || mustDraw) {
      if (current) current->Draw();
      draw.Present();
    }
    draw.WaitFrame();
  }
  // The battle test has finished: the window closes.
  throw gfx::ELumenDrawAbort();
}

void TFormLcfGameMain::ResetGame() {
  CadenzaStopMusic();
  CadenzaStopSound();
  auto& draw = *lumenDraw_;
  draw.Board.ClearBoard();
  draw.Board.SetBrightness(0);
  draw.Present();
  saveData_->ClearAll();
  messagePool_->Clear();
  messageWindow_->Hide();
  for (int n : {SceneField, SceneMenu, SceneBattle, SceneShop, SceneName, SceneSaveLoad, SceneTitle, SceneGameOver})
    if (TLcfScene* s = SceneObject(n)) s->Reset();
  // A held reset key must not reset again; then a short black pause.
  while (platform_.input && platform_.input->KeyDown(platform::vk::F12)) draw.WaitFrame();
  for (int k = 0; k < 20; ++k) draw.WaitFrame();
  if (Shell().BattleTestMode)
    SetupBattleTest();
  else
    state::GameSystem().Scene = SceneTitle;
}

void TFormLcfGameMain::SetupBattleTest() {
  state::GameSystem().Scene = SceneBattle;
  // The troop word must be a whole decimal number.
  const std::string& word = shell::Word(4);
  bool valid = !word.empty();
  size_t start = (word.size() > 1 && (word[0] == '-' || word[0] == '+')) ? 1 : 0;
  if (start == word.size()) valid = false;
  for (size_t i = start; i < word.size() && valid; ++i) valid = word[i] >= '0' && word[i] <= '9';
  if (valid && word.size() - start > 9) valid = false;
  if (!valid) throw data::ELookupError(data::msg::InvalidMonGroup);
  const data::TLcfSystem& dbSystem = state::DataBaseSystem();
  scenes::PrepareBattle(static_cast<int>(std::stol(word)), dbSystem.BattleTestBackdrop, true, false, false, {}, false);

  // The test party at its levels and with its equipment, fully recovered.
  TLcfgPartyInfo& party = state::PartyInfo();
  while (party.MemberCount() > 0) party.RemoveMember(party.MemberAt(0));
  for (int i = 0; i < dbSystem.BattleTestParty.Count(); ++i) {
    const data::TLcfTestPlayerItem& member = *dbSystem.BattleTestParty.Items(i);
    TLcfgPlayerItem* actor = state::FindActor(member.ActorID);
    if (!actor) continue;
    party.AddMember(member.ActorID);
    if (member.Level > actor->Level)
      actor->ChangeLevel(member.Level - actor->Level, TAnnounce::No);
    else if (member.Level < actor->Level)
      actor->LowerLevel(actor->Level - member.Level);
    for (int slot = 0; slot < TLcfgPlayerItem::kSlots; ++slot) actor->SetEquipmentDirect(slot, 0);
    for (int slot = 0; slot < TLcfgPlayerItem::kSlots; ++slot)
      if (const int item = member.Equipment(slot); item > 0 && actor->CanEquip(slot, item))
        actor->SetEquipmentDirect(slot, item);
    actor->FullRecover();
  }
  // Every item that may be used in battle, 99 of each.
  if (const data::TLcfDataBase* db = data::DataGlobals().DataBase)
    for (int id = 1; id <= db->Item.Count(); ++id)
      if (party.CanUseNow(id)) party.AddItem(id, 99);
  TLcfgSystem& system = state::GameSystem();
  system.PlayMusic(system.SystemMusic(2));
  system.PlaySystemSound(5);
}

void TFormLcfGameMain::FormCloseQuery() {
  if (closed_ || !lumenDraw_) return;
  closed_ = true;
  for (int k = 0; k < 2; ++k) {
    lumenDraw_->Board.ClearBoard();
    lumenDraw_->Present();
  }
  CadenzaRelease();
}

int TFormLcfGameMain::Run() {
  try {
    while (lumenDraw_->RunIdle()) {
    }
    return 0;
  } catch (const std::exception& e) {
    lumenDraw_->ShowError(e, title_);
    return 1;
  }
}

/*
 * Runs a battle from the troop's appearance to its outcome. Update starts it once, then moves
 * through phase 0 (party command), phase 1 (per-actor commands) and phase 2 (acting out
 * ActionOrder, one unit per step, sorted by rolled speed). Messages, slides and choice menus run
 * their own frame loops through BattleWait, ChoiceLoop and BattleFrame, each of which steps and
 * draws the scene. Battle events run before every action and may end the battle. Every ending goes
 * through EndBattle, which sets the next scene and throws ELcfBattleEnd, so nothing after the
 * ending call runs.
 */
#include "scenes/battle_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/database.h"
#include "gfx/lumen_draw.h"
#include "platform/random.h"
#include "scenes/field_scene.h"
#include "scenes/scenes.h"
#include "script/globals.h"
#include "shell/file_lookup.h"
#include "shell/globals.h"
#include "shell/multi_input.h"
#include "state/actor.h"
#include "state/globals.h"
#include "state/party_info.h"
#include "state/save_data.h"
#include "state/system.h"
#include "windows/message_pool.h"
#include "windows/message_window.h"

namespace {

using namespace state::act;
using A = TLcfgUnitActItem;

gfx::TLumenDraw& Lumen() { return *shell::Shell().LumenDraw; }

const data::TLcfDataBase* Db() { return data::DataGlobals().DataBase; }

const std::string& Vocabulary(int chunk) {
  static const std::string none;
  const data::TLcfDataBase* db = Db();
  return db ? db->Vocabulary.Text(chunk) : none;
}

uint16_t Held() {
  // Without an input device these read 0, so waits run their full length and menus see no key.
  TMultiInput* in = shell::Shell().MultiInput;
  return in ? in->Held : 0;
}
uint16_t Pressed() {
  TMultiInput* in = shell::Shell().MultiInput;
  return in ? in->Pressed : 0;
}
void UpdateInput() {
  if (TMultiInput* in = shell::Shell().MultiInput) in->UpdateInput();
}
void ClearInput() {
  if (TMultiInput* in = shell::Shell().MultiInput) in->ClearInput();
}
void ResetTiming() {
  if (gfx::TLumenDraw* draw = shell::Shell().LumenDraw) draw->ResetTiming();
}

windows::TLcfMessageWindow* MessageWindow() { return windows::WindowGlobals().MessageWindow; }

// Falls back to a pool local to this file when the globals hold none, so callers always get a
// pool.
windows::TLcfMessagePool& Pool() {
  static windows::TLcfMessagePool standing;
  windows::TLcfMessagePool* pool = windows::WindowGlobals().MessagePool;
  return pool ? *pool : standing;
}

void PlaySystemSound(int slot) { state::GameSystem().PlaySystemSound(slot); }

std::string Format3(const char* format, int value) {
  // %3d pads to three columns, so 7 becomes two spaces and 7. The 16-byte buffer cuts anything
  // longer than 15 characters.
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// Windows

void TLcfBattleMonsterWindow::OpenTargets() {
  Layout(0, 160, 136, 80, false);
  const TLcfgMonster& enemies = state::Monsters();
  int n = 0;
  // Lists only enemies able to act, at most EnemyIndices.size() of them; a cursor position maps to
  // a troop index through EnemyIndices.
  for (int i = 0; i < enemies.Count() && n < static_cast<int>(EnemyIndices.size()); ++i)
    if (enemies.Items(i)->CanAct()) EnemyIndices[static_cast<size_t>(n++)] = i;
  ItemCount = n;
  ActivateCursor(true);
  Refresh();
}

void TLcfBattleMonsterWindow::DrawItem(int x, int y, int index) {
  if (index < 0 || index >= ItemCount || index >= static_cast<int>(EnemyIndices.size())) return;
  const TLcfgMonsterItem* enemy = state::Monsters().Items(EnemyIndices[static_cast<size_t>(index)]);
  if (enemy) DrawText(x, y, true, 0, enemy->GetName());
}

int TLcfBattleMonsterWindow::SelectedEnemy() const {
  // An out-of-range cursor yields troop index 0.
  if (CursorIndex < 0 || CursorIndex >= ItemCount || CursorIndex >= static_cast<int>(EnemyIndices.size())) return 0;
  return EnemyIndices[static_cast<size_t>(CursorIndex)];
}

void TLcfBattleMessageWindow::ClearLines() {
  Layout(0, 160, 320, 80, false);
  for (std::string& line : BattleLines) line.clear();
  Refresh();
}

void TLcfBattleMessageWindow::SetLine(int i, const std::string& text) {
  // Indices outside the line array are ignored, so callers may pass a line past the end.
  if (i < 0 || i >= static_cast<int>(BattleLines.size())) return;
  BattleLines[static_cast<size_t>(i)] = text;
  Refresh();
}

void TLcfBattleMessageWindow::Refresh() {
  TLcfWindow::Refresh();
  if (!IsOpen()) return;
  // The four lines sit 16 pixels apart, starting at y 8, and empty lines are not drawn.
  for (int k = 0; k < 4; ++k)
    if (!BattleLines[static_cast<size_t>(k)].empty())
      DrawText(8, 8 + 16 * k, true, 0, BattleLines[static_cast<size_t>(k)]);
}

void TLcfBattleMessageWindow::Hide() { TLcfWindow::Hide(); }

// ---------------------------------------------------------------------------
// The scene

TLcfBattleScene::TLcfBattleScene() {
  // Registers the troop in the global state; the destructor unregisters it only while it is still
  // this scene's troop.
  state::State().Monsters = &Enemies;
  Enemies.ScreenLinks = this;
}

TLcfBattleScene::~TLcfBattleScene() {
  if (state::State().Monsters == &Enemies) {
    state::State().Monsters = nullptr;
    state::State().Enemies.clear();
  }
  if (scenes::Scenes().Battle == this) scenes::Scenes().Battle = nullptr;
}

// With no Parts, the calls go to scenes::NoFieldParts(), so screen effects need no null checks.
scenes::TFieldParts& TLcfBattleScene::ScreenParts() const { return Parts ? *Parts : scenes::NoFieldParts(); }

void TLcfBattleScene::SetScreenFlash(const gamegfx::TAnimationFlash& flash, int frames) {
  ScreenParts().SetFlash(flash.Red, flash.Green, flash.Blue, flash.Strength, frames);
}

void TLcfBattleScene::ShakeOffsets(int& x, int& y) const { ScreenParts().ShakeOffsets(x, y); }

void TLcfBattleScene::ApplyScreenColor(gfx::TLumenSheet& sheet) const { ScreenParts().ApplyScreenTone(sheet); }

TLcfgPlayerItem* TLcfBattleScene::Member(int position) {
  // Without save data there is no party: Member gives null and PartySize gives 0.
  if (!state::State().SaveData) return nullptr;
  return state::FindActor(state::PartyInfo().MemberAt(position));
}

int TLcfBattleScene::PartySize() { return state::State().SaveData ? state::PartyInfo().MemberCount() : 0; }

void TLcfBattleScene::Reset() {
  // Returns the scene to its pre-battle state; BeginBattle and EndBattle both call this.
  TLcfScene::Reset();
  Started = false;
  Phase = 0;
  BackgroundSheet.FreePixels();
  StatusWindow.Hide();
  PartyCommandWindow.Hide();
  ActorCommandWindow.Hide();
  SkillWindow.Hide();
  ItemWindow.Hide();
  AllyTargetWindow.Hide();
  EnemyTargetWindow.Hide();
  BattleMessageWindow.Hide();
  ActorIndex = 0;
  CurrentActor = nullptr;
  ItemTopRow = ItemCursor = 0;
  EscapeChance = 0;
  ActionOrder.clear();
  Enemies.Clear();
  script::Battle().Clear();
}

// ---------------------------------------------------------------------------
// Frames and waits

void TLcfBattleScene::StepFrame() {
  ScreenParts().UpdateScreen();
  Enemies.Update();
  StatusWindow.Update();
  PartyCommandWindow.Update();
  ActorCommandWindow.Update();
  SkillWindow.Update();
  ItemWindow.Update();
  AllyTargetWindow.Update();
  EnemyTargetWindow.Update();
  BattleMessageWindow.Update();
  if (windows::TLcfMessageWindow* message = MessageWindow()) message->Update();
  script::Battle().UpdateBattle();
  if (state::State().SaveData) {
    TLcfgPartyInfo& party = state::PartyInfo();
    // A battle timer that reaches 0 aborts the battle. EndBattle throws, so the rest of this step
    // is skipped.
    if (party.TimerInBattle) {
      party.TickTimer();
      if (party.TimerSeconds() == 0) EndBattle(BattleAborted);
    }
  }
  // In test play F9 opens the debug screen over the battle, which goes on
  // where it was once the screen is left.
  const shell::TShellGlobals& shell = shell::Shell();
  if (shell.TestPlayMode && shell.Platform && shell.Platform->input && shell.Platform->input->KeyDown(platform::vk::F9))
    RunDebugScreen();
}

void TLcfBattleScene::RunDebugScreen() {
  TLcfScene* debug = scenes::Scenes().DebugScene;
  gfx::TLumenDraw* draw = shell::Shell().LumenDraw;
  if (!debug || !draw) return;
  TLcfgSystem& system = state::GameSystem();
  system.Scene = SceneDebug;
  for (;;) {
    UpdateInput();
    debug->Update();
    if (system.Scene != SceneDebug) break;
    // When drawing lags by half the allowed amount or more, frames are only waited, so the debug
    // screen can catch up.
    if (draw->LagCount() < draw->MaxLag() / 2) {
      debug->Draw();
      draw->Present();
    }
    draw->WaitFrame();
  }
  // The key that closed the debug screen must not act on the battle as well.
  ClearInput();
}

void TLcfBattleScene::BattleFrame() {
  UpdateInput();
  StepFrame();
  DrawFrame();
}

// Runs at least min and at most max frames. Holding decision or shift ends it once min is passed,
// so BattleWait(20, 60) with decision held stops after 21 frames. Holding cancel keeps it running
// past max, and the input is cleared so the key that skipped does not act afterwards.
void TLcfBattleScene::BattleWait(int min, int max) {
  ResetTiming();
  for (int i = 0; i < max; ++i) {
    BattleFrame();
    if (i >= min && (Held() & (ButtonDecision | ButtonShift))) break;
  }
  while (Held() & ButtonCancel) BattleFrame();
  ClearInput();
}

void TLcfBattleScene::ClearLinesFrom() {
  // Lines above MessageLine stay, so earlier lines of the same action remain visible.
  for (int k = std::max(0, MessageLine); k < 4; ++k) BattleMessageWindow.SetLine(k, std::string());
}

void TLcfBattleScene::WaitForMessageWindow() {
  // Returns once the message window is closed, missing or has begun closing.
  windows::TLcfMessageWindow* message = MessageWindow();
  while (message && message->IsOpen() && message->CloseStep == 0) BattleFrame();
}

// ---------------------------------------------------------------------------
// The logic step

void TLcfBattleScene::Update() {
  // Endings thrown from any depth, including inside waits and events, land here and end this step.
  try {
    if (!Started) BeginBattle();
    StepFrame();
    switch (Phase) {
      case 0:
        // Phase 0 waits for a decision on the party command: 0 fights, 1 auto-battles, 2 escapes.
        if (!(Pressed() & ButtonDecision)) break;
        switch (PartyCommandWindow.CursorIndex) {
          case 0:
            PlaySystemSound(2);
            // Set to -1 so that NextActor starts from position 0.
            ActorIndex = -1;
            NextActor();
            SlideToActorCommands();
            break;
          case 1:
            PlaySystemSound(2);
            AutoBattleAll();
            break;
          case 2:
            if (EscapeAllowed) {
              PlaySystemSound(2);
              TryEscape();
            } else {
              // When escape is not allowed, the buzzer plays and the menu stays open.
              PlaySystemSound(4);
            }
            break;
          default:
            break;
        }
        break;
      case 1:
        UpdateActorCommand();
        break;
      default:
        // Phase 2 runs events before each unit acts, one unit per Update. When the order is used
        // up, the first strike is spent and a new command phase begins.
        RunBattleEvents();
        if (!ActionOrder.empty()) {
          TLcfgUnitItem* next = ActionOrder.front();
          ActionOrder.erase(ActionOrder.begin());
          ActBattler(*next);
        } else {
          PartyStrikesFirst = false;
          BeginCommandPhase();
        }
        break;
    }
  } catch (const ELcfBattleEnd&) {
    // The battle has ended; EndBattle left the game where it goes next.
  }
}

void TLcfBattleScene::UpdateActorCommand() {
  if (!CurrentActor) return;
  TLcfgUnitActItem& a = CurrentActor->Action;
  // Each command sets the action kind and, through the choice menus, its target. A cancelled
  // sub-choice returns false, and the command cursor comes back.
  if (Pressed() & ButtonDecision) {
    PlaySystemSound(2);
    ActorCommandWindow.ActivateCursor(false);
    bool chosen = false;
    switch (ActorCommandWindow.CursorIndex) {
      case 0:
        a.Kind = kBasic;
        a.Basic = kAttack;
        if (CurrentActor->AttacksAll()) {
          a.TargetKind = A::kAllEnemies;
          chosen = true;
        } else {
          chosen = ChooseEnemyTarget();
        }
        break;
      case 1:
        a.Kind = kSkill;
        chosen = ChooseSkill();
        break;
      case 2:
        a.Kind = kBasic;
        a.Basic = kDefend;
        chosen = true;
        break;
      case 3:
        a.Kind = kItem;
        chosen = ChooseItem();
        break;
      default:
        break;
    }
    if (chosen)
      NextActor();
    else
      ActorCommandWindow.ActivateCursor(true);
  } else if (Pressed() & ButtonCancel) {
    // Cancel steps back to the previous member who chooses, or to the party command.
    PlaySystemSound(3);
    PreviousActor();
  }
}

// ---------------------------------------------------------------------------
// The start

void TLcfBattleScene::LoadBackground() {
  BackgroundSheet.FreePixels();
  // An empty name leaves the sheet freed, and Draw then skips the background.
  if (BackgroundName.empty()) return;
  BackgroundSheet.SetSize(320, 160);
  BackgroundSheet.LoadFromFile(shell::FindMediaFile(BackgroundName, "Backdrop", shell::MediaKind::Image),
                               gfx::TRaise::Yes);
}

void TLcfBattleScene::ChangeBackground(const std::string& name) {
  BackgroundName = name;
  LoadBackground();
}

void TLcfBattleScene::BeginBattle() {
  Reset();
  Started = true;
  LoadBackground();
  Enemies.SetupTroop(TroopId);
  state::PartyInfo().ResetTurns();
  ScreenParts().SetFlash(0, 0, 0, 0, 0);
  // Enemies twice as fast as the party leave no chance; an empty party counts as agility 1.
  const double e = Enemies.AverageAgility();
  const double p = std::max(1, state::PartyInfo().AverageAgility());
  // The escape chance is 150 less 100 times the troop's average agility over the party's, rounded
  // and clamped to 0..100. Equal agility gives 50, troop 40 against party 60 gives 150 - 67 = 83,
  // and a troop 1.5 times as fast gives 0.
  const double chance = 150 - std::nearbyint(100 * e / p);
  EscapeChance = static_cast<int>(std::clamp(chance, 0.0, 100.0));
  BattleMessageWindow.ClearLines();
  ShowScreen(static_cast<uint8_t>(state::GameSystem().Transition(4)));

  windows::TLcfMessagePool& pool = Pool();
  pool.Clear();
  // One appearance line is queued per present enemy.
  for (int i = 0; i < Enemies.Count(); ++i)
    if (Enemies.Items(i)->Present) pool.Add(Enemies.Items(i)->GetName() + Vocabulary(1));
  MessageLine = 0;
  while (pool.Count() > 0) {
    if (MessageLine == 0) {
      BattleMessageWindow.ClearLines();
      BattleWait(4, 4);
    }
    BattleMessageWindow.SetLine(MessageLine, pool.Take());
    MessageLine = (MessageLine + 1) % 4;
    if (MessageLine != 0 && pool.Count() > 0)
      BattleWait(8, 8);
    else
      BattleWait(30, 90);
  }
  // The first-strike message gets a page of its own.
  if (PartyStrikesFirst) {
    BattleMessageWindow.ClearLines();
    BattleMessageWindow.SetLine(0, Vocabulary(2));
    BattleWait(30, 90);
  }
  BattleMessageWindow.Hide();
  BeginCommandPhase();
}

// ---------------------------------------------------------------------------
// The command phase

void TLcfBattleScene::FillStatus(TLcfBattleStatusWindow& window) {
  window.Layout(76, 160, 244, 80, false);
  const int size = PartySize();
  for (int a = 0; a < size; ++a) {
    const TLcfgPlayerItem* m = Member(a);
    if (!m) continue;
    // Rows lie 16 pixels apart from y 8, by party position, so a missing member leaves a gap.
    const int y = 16 * a + 8;
    window.DrawText(8, y, true, 0, m->GetName());
    window.DrawText(90, y, true, m->StateColor(), m->StateName());
    window.DrawText(146, y, true, 1, Vocabulary(129));
    window.DrawText(206, y, true, 1, Vocabulary(130));
    window.DrawText(158, y, true, m->HpColor(), Format3("%3d", m->Hp));
    window.DrawText(218, y, true, m->SpColor(), Format3("%3d", m->Sp));
    window.DrawText(176, y, true, 0, Format3("/%3d", m->MaxHp()));
  }
  // The row and item counts are the party size, gaps included, so cursor positions equal party
  // positions.
  window.VisibleRows = size;
  window.ItemCount = size;
}

void TLcfBattleScene::BeginCommandPhase() {
  RunBattleEvents();
  BattleMessageWindow.Hide();
  // If no member can choose, all of them go straight to the action phase through NextActor.
  if (!state::PartyInfo().AnyMemberChooses()) {
    ActorIndex = -1;
    NextActor();
    return;
  }
  ActorCommandWindow.ShowCursor(false);
  FillStatus(StatusWindow);
  StatusWindow.X = 76;
  StatusWindow.ShowCursor(false);
  PartyCommandWindow.Layout(0, 160, 76, 80, false);
  PartyCommandWindow.DrawText(8, 8, true, 0, Vocabulary(101));
  PartyCommandWindow.DrawText(8, 24, true, 0, Vocabulary(102));
  // The escape entry is drawn in color 3 when escape is not allowed.
  PartyCommandWindow.DrawText(8, 40, true, EscapeAllowed ? 0 : 3, Vocabulary(103));
  PartyCommandWindow.ItemCount = 3;
  PartyCommandWindow.ActivateCursor(true);
  Phase = 0;
}

void TLcfBattleScene::NextActor() {
  for (;;) {
    ++ActorIndex;
    if (ActorIndex >= PartySize()) {
      BeginActionPhase();
      return;
    }
    TLcfgPlayerItem* m = Member(ActorIndex);
    if (!m) continue;
    // Members who cannot choose freely, or who fight automatically, are skipped and get kAuto or
    // kNone as their action.
    if (m->ChoosesFreely() && !m->IsAutoBattle()) {
      CommandActor();
      return;
    }
    m->Action.Kind = m->IsAutoBattle() ? kAuto : kNone;
  }
}

void TLcfBattleScene::CommandActor() {
  PartyCommandWindow.ActivateCursor(false);
  CurrentActor = Member(ActorIndex);
  StatusWindow.SetCursor(ActorIndex);
  StatusWindow.ShowCursor(true);
  ActorCommandWindow.Layout(244, 160, 76, 80, false);
  ActorCommandWindow.DrawText(8, 8, true, 0, Vocabulary(104));
  std::string skillName = Vocabulary(107);
  // An actor's own skill command name replaces the default word.
  if (CurrentActor && CurrentActor->DataActor().HasSkillName) skillName = CurrentActor->DataActor().SkillName;
  ActorCommandWindow.DrawText(8, 24, true, 0, skillName);
  ActorCommandWindow.DrawText(8, 40, true, 0, Vocabulary(105));
  ActorCommandWindow.DrawText(8, 56, true, 0, Vocabulary(106));
  ActorCommandWindow.ItemCount = 4;
  ActorCommandWindow.ActivateCursor(true);
  Phase = 1;
}

void TLcfBattleScene::PreviousActor() {
  // Goes back to the nearest earlier member who chooses. Before the first one, the party command
  // returns with the reverse slide.
  for (--ActorIndex; ActorIndex >= 0; --ActorIndex) {
    const TLcfgPlayerItem* m = Member(ActorIndex);
    if (m && m->ChoosesFreely() && !m->IsAutoBattle()) break;
  }
  if (ActorIndex < 0) {
    BeginCommandPhase();
    SlideToPartyCommand();
  } else {
    CommandActor();
  }
}

void TLcfBattleScene::SlideToActorCommands() {
  ResetTiming();
  for (int i = 1; i <= 9; ++i) {
    // Nine steps of 8 pixels: the party command moves from -12 to -76, the status from 64 to 0,
    // and the actor command from 308 to 244, where CommandActor laid it out.
    PartyCommandWindow.X = -8 * i - 4;
    StatusWindow.X = 72 - 8 * i;
    ActorCommandWindow.X = 316 - 8 * i;
    StepFrame();
    DrawFrame();
  }
  ClearInput();
}

void TLcfBattleScene::SlideToPartyCommand() {
  ResetTiming();
  for (int n = 8; n >= 0; --n) {
    // The reverse slide runs from -64, 12 and 256 back to 0, 76 and 320.
    PartyCommandWindow.X = -8 * n;
    StatusWindow.X = 76 - 8 * n;
    ActorCommandWindow.X = 320 - 8 * n;
    StepFrame();
    DrawFrame();
  }
  ClearInput();
}

// ---------------------------------------------------------------------------
// Choices

namespace {

/// A choice loop: per frame input, the battle's step, the keys, drawing.
/// `keys` answers 1 chosen, 0 cancelled, -1 go on.
template <class Scene, class Keys>
bool ChoiceLoop(Scene& scene, windows::TLcfWindow& window, Keys keys) {
  // The step that ends the loop is not drawn; input is cleared and the window hidden before
  // returning.
  ResetTiming();
  int answer = -1;
  while (answer < 0) {
    UpdateInput();
    scene.StepFrame();
    if (Pressed() & ButtonCancel) {
      PlaySystemSound(3);
      answer = 0;
    } else if (Pressed() & ButtonDecision) {
      answer = keys();
    }
    if (answer < 0) scene.DrawFrame();
  }
  ClearInput();
  window.Hide();
  return answer == 1;
}

}  // namespace

bool TLcfBattleScene::ChooseEnemyTarget() {
  EnemyTargetWindow.OpenTargets();
  return ChoiceLoop(*this, EnemyTargetWindow, [&] {
    // With no able enemy listed, the decision only plays the buzzer.
    if (EnemyTargetWindow.ItemCount == 0) {
      PlaySystemSound(4);
      return -1;
    }
    PlaySystemSound(2);
    CurrentActor->Action.TargetKind = A::kOneEnemy;
    CurrentActor->Action.TargetIndex = EnemyTargetWindow.SelectedEnemy();
    return 1;
  });
}

bool TLcfBattleScene::ChooseAllyTarget() {
  FillStatus(AllyTargetWindow);
  AllyTargetWindow.X = 0;
  AllyTargetWindow.ActivateCursor(true);
  return ChoiceLoop(*this, AllyTargetWindow, [&] {
    PlaySystemSound(2);
    CurrentActor->Action.TargetKind = A::kOneAlly;
    // Targets are party positions, matching the status rows that FillStatus draws.
    CurrentActor->Action.TargetIndex = AllyTargetWindow.CursorIndex;
    return 1;
  });
}

bool TLcfBattleScene::ChooseSkillTarget(int skillId) {
  const data::TLcfDataBase* db = Db();
  const data::TLcfSkillItem* skill = db ? db->Skill.Find(skillId) : nullptr;
  TLcfgUnitActItem& a = CurrentActor->Action;
  if (!skill) return false;
  // Skills of any kind other than 0 need no target.
  if (skill->Kind != 0) {
    a.TargetKind = 0;
    return true;
  }
  switch (skill->Scope) {
    case 0:
      return ChooseEnemyTarget();
    case 1:
      a.TargetKind = A::kAllEnemies;
      return true;
    case 2:
      a.TargetKind = A::kOneAlly;
      // Scope 2 targets the user itself, by its party position.
      a.TargetIndex = ActorIndex;
      return true;
    case 3:
      return ChooseAllyTarget();
    case 4:
      a.TargetKind = A::kAllAllies;
      return true;
    default:
      return false;
  }
}

bool TLcfBattleScene::ChooseSkill() {
  TLcfgUnitActItem& a = CurrentActor->Action;
  SkillWindow.OpenSkills(CurrentActor->ID);
  // Reopening the menu returns to the last chosen skill and its scroll position.
  if (a.SkillId > 0) {
    SkillWindow.SetTopRow(a.Params[kSkillListTop]);
    SkillWindow.SelectSkill(a.SkillId);
  }
  return ChoiceLoop(*this, SkillWindow, [&] {
    a.Params[kSkillListTop] = SkillWindow.TopRow;
    a.SkillId = SkillWindow.SelectedSkill();
    if (!CurrentActor->CanUseSkill(a.SkillId)) {
      PlaySystemSound(4);
      return -1;
    }
    PlaySystemSound(2);
    SkillWindow.ActivateCursor(false);
    if (ChooseSkillTarget(a.SkillId)) return 1;
    SkillWindow.ActivateCursor(true);
    return -1;
  });
}

bool TLcfBattleScene::ChooseItemTarget(int itemId) {
  const data::TLcfDataBase* db = Db();
  const data::TLcfItemItem* item = db ? db->Item.Find(itemId) : nullptr;
  // An unknown item, or one that is neither medicine nor special, needs no target and is accepted.
  if (!item) return true;
  if (item->Kind == data::TLcfItemItem::kMedicine) {
    if (item->Scope == 0) return ChooseAllyTarget();
    CurrentActor->Action.TargetKind = A::kAllAllies;
    return true;
  }
  if (item->Kind == data::TLcfItemItem::kSpecial) return ChooseSkillTarget(item->SkillID);
  return true;
}

bool TLcfBattleScene::ChooseItem() {
  TLcfgUnitActItem& a = CurrentActor->Action;
  ItemWindow.OpenItems(CurrentActor->ID);
  // The item list position is kept in the scene and shared by all actors, restored only when the
  // cursor was past the first entry.
  if (ItemCursor > 0) {
    ItemWindow.SetTopRow(ItemTopRow);
    ItemWindow.SetCursor(ItemCursor);
  }
  return ChoiceLoop(*this, ItemWindow, [&] {
    ItemTopRow = ItemWindow.TopRow;
    ItemCursor = ItemWindow.CursorIndex;
    a.Params[kItemId] = ItemWindow.SelectedItem();
    if (!CurrentActor->CanUseItem(a.Params[kItemId])) {
      PlaySystemSound(4);
      return -1;
    }
    PlaySystemSound(2);
    ItemWindow.ActivateCursor(false);
    if (ChooseItemTarget(a.Params[kItemId])) return 1;
    ItemWindow.ActivateCursor(true);
    return -1;
  });
}

// ---------------------------------------------------------------------------
// Escape and auto

void TLcfBattleScene::TryEscape() {
  // No member acts this turn, whether the escape works or not.
  for (int i = 0; i < PartySize(); ++i)
    if (TLcfgPlayerItem* m = Member(i)) m->Action.Kind = kNone;
  BattleMessageWindow.ClearLines();
  // The escape succeeds by chance, or always on a first strike. EndBattle throws, so the lines
  // below run only on failure, raising the next chance by 10 before the enemies act.
  if (platform::Random(100) < EscapeChance || PartyStrikesFirst) {
    BattleMessageWindow.SetLine(0, Vocabulary(3));
    BattleWait(10, 40);
    PlaySystemSound(6);
    EndBattle(BattleEscape);
  }
  BattleMessageWindow.SetLine(0, Vocabulary(4));
  BattleWait(10, 40);
  EscapeChance += 10;
  BeginActionPhase();
}

void TLcfBattleScene::AutoBattleAll() {
  for (int i = 0; i < PartySize(); ++i)
    if (TLcfgPlayerItem* m = Member(i)) m->Action.Kind = kAuto;
  BeginActionPhase();
}

// ---------------------------------------------------------------------------
// The action phase

void TLcfBattleScene::BeginActionPhase() {
  state::PartyInfo().NextTurn();
  // On a first strike the enemies are given no action; otherwise they choose theirs here.
  if (PartyStrikesFirst) {
    for (int i = 0; i < Enemies.Count(); ++i) Enemies.Items(i)->Action.Kind = kNone;
  } else {
    Enemies.ChooseActions();
  }
  StatusWindow.Hide();
  PartyCommandWindow.Hide();
  ActorCommandWindow.Hide();
  BattleMessageWindow.ClearLines();
  ActionOrder.clear();
  // Party members come first, then present enemies.
  for (int i = 0; i < PartySize(); ++i)
    if (TLcfgPlayerItem* m = Member(i)) ActionOrder.push_back(m);
  for (int i = 0; i < Enemies.Count(); ++i)
    if (Enemies.Items(i)->Present) ActionOrder.push_back(Enemies.Items(i));
  for (TLcfgUnitItem* b : ActionOrder)
    if (b->Action.Kind == kAuto) b->AutoChooseAction();
  for (TLcfgUnitItem* b : ActionOrder) b->RollBattleSpeed();
  // Higher speed acts earlier; stable_sort keeps ties in the order above, with the party before
  // enemies.
  std::stable_sort(ActionOrder.begin(), ActionOrder.end(),
                   [](const TLcfgUnitItem* x, const TLcfgUnitItem* y) { return x->BattleSpeed > y->BattleSpeed; });
  script::Battle().ClearPagesDone();
  Phase = 2;
}

void TLcfBattleScene::ActBattler(TLcfgUnitItem& b) {
  TLcfgUnitActItem& a = b.Action;
  // These checks drop an action that no longer applies: enemies on a first strike, a member who
  // left the party, a skill no longer usable, an item no longer held, an ally position past the
  // party, or an enemy skill that cannot touch its chosen enemy.
  if (PartyStrikesFirst && b.IsEnemy()) return;
  if (b.IsActor() && !state::PartyInfo().IsMember(b.ID)) return;
  if (a.Kind == kSkill && !b.CanUseSkill(a.SkillId)) return;
  if (a.Kind == kItem && state::PartyInfo().HeldCount(a.Params[kItemId]) <= 0) return;
  if (a.TargetKind == A::kOneAlly && a.TargetIndex >= PartySize()) return;
  if (b.IsEnemy() && a.Kind == kSkill && a.TargetKind == A::kOneEnemy) {
    const TLcfgMonsterItem* target = a.TargetIndex >= 0 ? Enemies.Items(a.TargetIndex) : nullptr;
    if (!target || !b.SkillTouches(a.SkillId, *target)) return;
  }
  // Auto actions, and units that attack at random, choose here, just before acting.
  if (a.Kind == kAuto || b.AttacksEnemiesAtRandom() || b.AttacksAlliesAtRandom()) b.AutoChooseAction();
  if (b.IsEnemy()) static_cast<TLcfgMonsterItem&>(b).StartFlash(31, 31, 31, 10, 10);
  // State turns tick before the action, so a unit may lose HP or recover before it acts.
  TickConditions(b);
  if (a.Kind != kNone) {
    BattleMessageWindow.ClearLines();
    BattleWait(4, 4);
    switch (a.Kind) {
      case kBasic:
        PerformBasic(b);
        break;
      case kSkill:
        UseSkill(b);
        break;
      case kTransform:
        PerformTransform(b);
        break;
      case kItem:
        UseItem(b);
        break;
      default:
        break;
    }
    // Switch parameters take effect only after an action that was carried out.
    if (a.Params[kSwitchOnId] > 0) state::GameSystem().SetSwitch(a.Params[kSwitchOnId], 1);
    if (a.Params[kSwitchOffId] > 0) state::GameSystem().SetSwitch(a.Params[kSwitchOffId], 0);
  }
  if (a.Kind == kNone && b.IsEnemy()) static_cast<TLcfgMonsterItem&>(b).StartFlash(0, 0, 0, 0, 0);
}

void TLcfBattleScene::TickConditions(TLcfgUnitItem& b) {
  const data::TLcfDataBase* db = Db();
  if (!db) return;
  // Only the top state, read before the tick, gets the recovery and affected messages.
  const int top = b.TopState();
  const int states = db->Status.Count();
  for (int i = 0; i < states; ++i) {
    const data::TLcfStatusItem& s = *db->Status.Items(i);
    const int turns = b.StateTurnsOf(s.ID);
    if (turns < 1) continue;
    // Past HoldTurns, each turn rolls AutoRecovery; a recovered state skips the per-turn loss.
    if (turns > s.HoldTurns && platform::Random(100) < s.AutoRecovery) {
      b.RemoveState(s.ID);
      if (s.ID == top) {
        BattleMessageWindow.ClearLines();
        BattleWait(4, 4);
        BattleMessageWindow.SetLine(0, b.GetName() + s.MessageRecovery);
        BattleWait(20, 60);
      }
      continue;
    }
    b.SetStateTurns(s.ID, std::min(turns + 1, 65535));
    // The per-turn loss is a percentage of the maximum plus fixed points: max HP 200 with 5 % and
    // 3 points loses 13.
    b.Damage(int64_t{b.MaxHp()} * s.HpTurnPercent / 100 + s.HpTurnPoints, false);
    b.LoseSp(int64_t{b.MaxSp()} * s.SpTurnPercent / 100 + s.SpTurnPoints);
  }
  if (top > 0 && b.HasState(top)) {
    const data::TLcfStatusItem* s = db->Status.Find(top);
    if (s && !s->MessageAffected.empty()) {
      BattleMessageWindow.ClearLines();
      BattleWait(4, 4);
      BattleMessageWindow.SetLine(0, b.GetName() + s->MessageAffected);
      BattleWait(20, 60);
    }
  }
}

// ---------------------------------------------------------------------------
// Battle events and the end

void TLcfBattleScene::RunBattleEvents() {
  // CheckBattleEnd can end the battle both before the events and after each page.
  CheckBattleEnd();
  BattleMessageWindow.ClearLines();
  TLcfgBattleScripter& interpreter = script::Battle();
  const data::TLcfDataBase* db = Db();
  const data::TLcfMonGroupItem* troop = db ? db->MonGroup.Find(Enemies.TroopId) : nullptr;
  for (;;) {
    while (interpreter.IsRunning()) {
      UpdateInput();
      StepFrame();
      if (interpreter.IsRunning()) DrawFrame();
    }
    if (state::GameSystem().Scene == SceneGameOver) throw ELcfBattleEnd();
    CheckBattleEnd();
    // Pages run one after another until no further page starts or the troop is not found.
    if (!troop || !interpreter.StartNextPage(*troop)) return;
  }
}

void TLcfBattleScene::CheckBattleEnd() {
  bool allDown = true;
  for (int i = 0; i < PartySize(); ++i) {
    const TLcfgPlayerItem* m = Member(i);
    if (m && !m->HasLastingStun()) allDown = false;
  }
  // Defeat is checked before victory. Both end the battle by throwing, so a wiped-out party with
  // no enemies left counts as a defeat.
  if (allDown) Defeat();
  if (Enemies.AliveCount() == 0) Victory();
}

void TLcfBattleScene::ShowPoolMessages() {
  windows::TLcfMessagePool& pool = Pool();
  windows::TLcfMessageWindow* message = MessageWindow();
  while (pool.Count() > 0) {
    // Face graphics are switched off for every message taken from the pool.
    state::GameSystem().FaceAllowed = 0;
    // Without a message window, the pool is dropped unseen.
    if (!message) {
      pool.Clear();
      break;
    }
    if (!message->TakeFromPool(pool)) continue;
    WaitForMessageWindow();
  }
  if (message) message->Hide();
}

void TLcfBattleScene::Victory() {
  TLcfgSystem& system = state::GameSystem();
  system.PlayMusic(system.SystemMusic(3));
  BattleMessageWindow.Hide();
  if (windows::TLcfMessageWindow* message = MessageWindow()) message->BeginMessage();
  const data::TLcfDataBase* db = Db();
  int64_t exp = 0, gold = 0;
  std::vector<int> drops;
  for (int i = 0; i < Enemies.Count(); ++i) {
    const TLcfgMonsterItem& enemy = *Enemies.Items(i);
    // Enemies with Present cleared, such as those that escaped or self-destructed, give no exp,
    // gold or drops.
    if (!enemy.Present) continue;
    const data::TLcfMonsterItem* r = enemy.Record();
    if (!r) continue;
    exp += r->Exp;
    gold += r->Gold;
    if (r->DropItem > 0 && r->DropChance >= platform::Random(100)) drops.push_back(r->DropItem);
  }
  // Sums are taken in 64 bits and held to what the party can carry.
  exp = std::clamp<int64_t>(exp, 0, TLcfgPlayerItem::kMaxExp);
  gold = std::clamp<int64_t>(gold, 0, TLcfgPartyInfo::kMaxGold);
  windows::TLcfMessagePool& pool = Pool();
  pool.Clear();
  pool.Add(Vocabulary(5) + "\\|");
  if (exp > 0) pool.Add(std::to_string(exp) + "\x01" + Vocabulary(7) + "\\.");
  if (gold > 0) pool.Add(Vocabulary(8) + "\x01" + std::to_string(gold) + Vocabulary(95) + Vocabulary(9) + "\\.");
  for (int item : drops) {
    const data::TLcfItemItem* it = db ? db->Item.Find(item) : nullptr;
    pool.Add((it ? it->Name : std::string()) + Vocabulary(10) + "\\.");
  }
  ShowPoolMessages();
  for (int i = 0; i < PartySize(); ++i)
    if (TLcfgPlayerItem* m = Member(i); m && m->Hp > 0) m->GainExp(exp, TAnnounce::Yes);
  state::PartyInfo().AddGold(gold);
  for (int item : drops) state::PartyInfo().AddItem(item, 1);
  ShowPoolMessages();
  BattleMessageWindow.ClearLines();
  EndBattle(BattleVictory);
}

void TLcfBattleScene::Defeat() {
  TLcfgSystem& system = state::GameSystem();
  system.PlayMusic(system.SystemMusic(8));
  BattleMessageWindow.Hide();
  if (windows::TLcfMessageWindow* message = MessageWindow()) {
    message->BeginMessage();
    message->AddLine(Vocabulary(6));
    WaitForMessageWindow();
    message->Hide();
  }
  BattleMessageWindow.ClearLines();
  EndBattle(BattleDefeat);
}

void TLcfBattleScene::Abort() { EndBattle(BattleAborted); }

void TLcfBattleScene::EndBattle(int outcome) {
  LastOutcome = outcome;
  // The outcome is written to the waiting event branch once, and the handle is cleared.
  if (OutcomeRef) script::WriteBranch(OutcomeRef, static_cast<uint8_t>(outcome));
  OutcomeRef = {};
  if (TLcfgPlayer* actors = state::Actors())
    for (int i = 0; i < actors->Count(); ++i) actors->Items(i)->ResetAfterBattle();
  TLcfgSystem& system = state::GameSystem();
  EraseScreen(static_cast<uint8_t>(system.Transition(5)));
  Reset();
  ScreenParts().SetFlash(0, 0, 0, 0, 0);
  // Battle test mode always ends in game over after a 30-frame pause; a defeat without
  // DefeatContinues does too.
  if (shell::Shell().BattleTestMode) {
    BattleWait(30, 30);
    system.Scene = SceneGameOver;
  } else if (outcome != BattleDefeat || DefeatContinues) {
    TLcfgPartyInfo& party = state::PartyInfo();
    party.CountBattle();
    if (outcome == BattleVictory)
      party.CountVictory();
    else if (outcome == BattleEscape)
      party.CountEscape();
    else if (outcome == BattleDefeat)
      party.CountDefeat();
    state::Links().RefreshMapEvents();
    system.Scene = SceneField;
    // The pre-battle music resumes without a fade-in.
    system.MusicBeforeBattle.FadeIn = 0;
    data::TLcfMusic music;
    music.Assign(system.MusicBeforeBattle);
    system.PlayMusic(music);
    if (TLcfFieldScene* field = scenes::Scenes().Field) {
      // The field is shown with transition 6 unless the battle began on a black screen; FadedIn is
      // set either way.
      if (!StartedOnBlack) field->ShowScreen(static_cast<uint8_t>(system.Transition(6)));
      field->FadedIn = true;
    }
  } else {
    system.Scene = SceneGameOver;
  }
  // EndBattle never returns to its caller.
  throw ELcfBattleEnd();
}

// ---------------------------------------------------------------------------
// Drawing

void TLcfBattleScene::Draw() {
  gfx::TLumenBoard& board = Lumen().Board;
  board.ClearBoard();
  // The background is tinted and shaken. Enemies, weather and windows are drawn over it in this
  // order, and the timer last.
  if (BackgroundSheet.Width() > 0) {
    ScreenParts().ApplyScreenTone(BackgroundSheet);
    int sx = 0, sy = 0;
    ScreenParts().ShakeOffsets(sx, sy);
    board.DrawSheet(sx, sy, BackgroundSheet, gfx::TRect{0, 0, 320, 160});
  }
  Enemies.Draw(board);
  ScreenParts().DrawWeather(board);
  StatusWindow.Draw();
  PartyCommandWindow.Draw();
  ActorCommandWindow.Draw();
  SkillWindow.Draw();
  ItemWindow.Draw();
  AllyTargetWindow.Draw();
  EnemyTargetWindow.Draw();
  BattleMessageWindow.Draw();
  if (windows::TLcfMessageWindow* message = MessageWindow()) message->Draw();
  if (state::State().SaveData) {
    const TLcfgPartyInfo& info = state::PartyInfo();
    if (info.TimerInBattle && info.TimerVisible)
      if (gamegfx::TLcfSystemGraphic* sys = windows::WindowGlobals().SystemGraphic)
        sys->DrawTimer(board, 4, 140, info.TimerFrames);
  }
}

// ---------------------------------------------------------------------------
// Starting a battle

namespace scenes {

void PrepareBattle(int troopId, const std::string& background, bool escapeAllowed, bool defeatContinues,
                   bool firstStrike, const script::TBranchHandle& outcome, bool startedOnBlack) {
  // Only stores the parameters, which BeginBattle reads on the scene's first Update; without a
  // battle scene, nothing happens.
  TLcfBattleScene* battle = Scenes().Battle;
  if (!battle) return;
  battle->TroopId = troopId;
  battle->BackgroundName = background;
  battle->EscapeAllowed = escapeAllowed;
  battle->DefeatContinues = defeatContinues;
  battle->PartyStrikesFirst = firstStrike;
  battle->OutcomeRef = outcome;
  battle->StartedOnBlack = startedOnBlack;
}

}  // namespace scenes

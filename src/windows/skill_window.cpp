/*
 * Lists an actor's skills in two columns, with a help window above that describes the skill under
 * the cursor. OpenSkills places the windows in one of two layouts. In the menu scene a status line
 * with name, level, condition, HP and SP sits between help and list; anywhere else the status
 * window is hidden and the list takes the bottom strip. The actor questions supply the skills,
 * what they cost and whether they can be used, and Update keeps the help text in step with the
 * cursor.
 */
#include "windows/skill_window.h"

#include <cstdio>

#include "data/database.h"
#include "gfx/lumen_draw.h"
#include "shell/globals.h"
#include "state/globals.h"
#include "state/save_data.h"
#include "state/system.h"
#include "windows/actor_questions.h"

namespace windows {

namespace {

const data::TLcfSkillItem* SkillRecord(int skillId) {
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  return db && skillId > 0 ? db->Skill.Find(skillId) : nullptr;
}

std::string Word(int chunk) {
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  return db ? db->Vocabulary.Text(chunk) : std::string();
}

std::string Format(const char* format, int value) {
  char text[24];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

void TLcfSkillWindow::OpenSkills(int actor) {
  UserActor = actor;
  Columns = 2;
  HelpWindow.LayoutAndRefresh(0, 0, 320, 32, false);
  // The menu layout needs both a loaded game and the menu scene; anything else gets the short
  // layout at the bottom.
  const bool menu = state::State().SaveData && state::GameSystem().Scene == SceneMenu;
  if (menu) {
    StatusWindow.LayoutAndRefresh(0, 32, 320, 32, false);
    DrawStatus();
    Layout(0, 64, 320, 176, false);
  } else {
    StatusWindow.Hide();
    Layout(0, 160, 320, 80, false);
  }
  ItemCount = Actors().SkillCount(actor);
  ActivateCursor(true);
  Refresh();
  // The help is set after Refresh so it describes the skill under the cursor as the list opens.
  UpdateHelp();
}

void TLcfSkillWindow::DrawStatus() {
  const TActorStatus s = Actors().Status(UserActor);
  TLcfWindow& w = StatusWindow;
  w.DrawText(8, 8, true, 0, s.Name);
  w.DrawText(88, 8, true, 1, Word(128));
  w.DrawText(100, 8, true, 0, Format("%2d", s.Level));
  // With no condition, the vocabulary word for a normal condition is drawn in its place.
  if (s.Condition.empty())
    w.DrawText(132, 8, true, 0, Word(126));
  else
    w.DrawText(132, 8, true, s.ConditionColor, s.Condition);
  w.DrawText(192, 8, true, 1, Word(129));
  w.DrawText(258, 8, true, 1, Word(130));
  // HP is colour 5 at zero and colour 4 at or below a quarter: with 100 maximum, 25 is coloured
  // and 26 is not.
  const int hpColour = s.Hp == 0 ? 5 : s.Hp <= s.MaxHp / 4 ? 4 : 0;
  // SP is coloured only when the actor has SP at all, so an actor with no SP is not marked low.
  const int spColour = s.MaxSp > 0 && s.Sp <= s.MaxSp / 4 ? 4 : 0;
  w.DrawText(204, 8, true, hpColour, Format("%3d", s.Hp));
  w.DrawText(270, 8, true, spColour, Format("%3d", s.Sp));
  w.DrawText(222, 8, true, 0, Format("/%3d", s.MaxHp));
  w.DrawText(288, 8, true, 0, Format("/%3d", s.MaxSp));
}

void TLcfSkillWindow::DrawItem(int x, int y, int index) {
  const TActorQuestions& actors = Actors();
  const int skillId = actors.SkillAt(UserActor, index);
  const data::TLcfSkillItem* skill = SkillRecord(skillId);
  int cost = skill ? skill->SpCost : 0;
  // Halving rounds up, so a cost of 5 becomes 3 and a cost of 1 stays 1.
  if (actors.HalvesSpCost(UserActor)) cost = (cost + 1) / 2;
  const int colour = actors.CanUseSkill(UserActor, skillId) ? 0 : 3;
  DrawText(x, y, false, colour, skill ? skill->Name : std::string());
  DrawText(x + 120, y, false, colour, Format("-%3d", cost));
}

int TLcfSkillWindow::SelectedSkill() const {
  // With no skills, or the cursor past the last one, this gives 0, and the help is then empty.
  return CursorIndex < ItemCount ? Actors().SkillAt(UserActor, CursorIndex) : 0;
}

void TLcfSkillWindow::SelectSkill(int skillId) {
  const TActorQuestions& actors = Actors();
  // Moves the cursor to the first place holding the skill; if the actor lacks it, the cursor stays
  // where it was.
  for (int i = 0; i < ItemCount; ++i)
    if (actors.SkillAt(UserActor, i) == skillId) {
      SetCursor(i);
      return;
    }
}

void TLcfSkillWindow::UpdateHelp() {
  const data::TLcfSkillItem* skill = SkillRecord(SelectedSkill());
  HelpWindow.SetHelp(skill ? skill->Description : std::string());
}

void TLcfSkillWindow::Update() {
  TLcfWindow::Update();
  // Updated every frame while the window takes input, so the help follows each cursor move.
  if (IsReady()) UpdateHelp();
}

void TLcfSkillWindow::Draw() {
  if (gfx::TLumenDraw* draw = shell::Shell().LumenDraw) DrawOn(draw->Board);
}

void TLcfSkillWindow::DrawOn(gfx::TLumenBoard& board) {
  TLcfWindow::DrawOn(board);
  // The help and status windows are drawn after the list, over it.
  HelpWindow.DrawOn(board);
  StatusWindow.DrawOn(board);
}

void TLcfSkillWindow::Hide() {
  HelpWindow.Hide();
  StatusWindow.Hide();
  TLcfWindow::Hide();
}

}  // namespace windows

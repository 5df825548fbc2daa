// The party and actor commands run in scripts through the interpreter, the
// actor values of set variables, the total-defeat check in the field, and
// the state they leave written as a save file.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "data/lcf_json.h"
#include "script_world.h"
#include "state/actor.h"
#include "state/actor_world.h"
#include "state/party_info.h"
#include "support/test_paths.h"

namespace {

using testsupport::TLine;
namespace db = testsupport::db;

/// The field's links, with the game-over checks counted.
class TGameOverLog : public testsupport::TFieldLog {
 public:
  // Counts the calls instead of ending the game, so tests can see when the field ran its defeat
  // check.
  void CheckGameOver() override { ++gameOvers; }
  int gameOvers = 0;
};

// Installs the actors and their pooled message lines, and sends field calls to the counting log.
struct ActorScriptWorld : testsupport::ScriptWorld {
  testsupport::TPoolLinks pool;
  TGameOverLog fieldLog;
  ActorScriptWorld() {
    testsupport::InstallActors(*this, pool);
    state::Field().Links = &fieldLog;
  }
  TLcfgPlayerItem& actor(int id) { return state::ActorById(id); }
  TLcfgPartyInfo& info() { return save->PartyInfo; }
  // Turns each TLine into a script line, closes the script with a line of code 0 and no
  // parameters, and runs it through the world's interpreter.
  void RunLines(const std::vector<TLine>& lines) {
    data::TLcfEventScriptList script;
    for (const TLine& l : lines) script.Add({l.Code, l.Indent, l.Text, l.Params});
    script.Add({0, 0, "", {}});
    Run(script);
  }
};

// name labels the instantiated case through CaseName. lines are run by RunLines, and check
// inspects the world afterwards.
struct TCommandCase {
  const char* name;
  std::vector<TLine> lines;
  std::function<void(ActorScriptWorld&)> check;
};

class ActorCommand : public ::testing::TestWithParam<TCommandCase> {};

// Every case runs in a fresh world, and the script must have reached its end before the case's
// check runs.
TEST_P(ActorCommand, ChangesTheActors) {
  ActorScriptWorld w;
  w.RunLines(GetParam().lines);
  EXPECT_FALSE(w.foreground->IsRunning()) << "the script ran to its end";
  GetParam().check(w);
}

// Alex (level 1, 80 HP, sword and shield) and Bea (level 5, 60 HP, dagger,
// sword and ring) are the party; Cid waits outside it. The default
// experience curve needs 30, 84, 172, 307 and 503 for levels 2-6.
INSTANTIATE_TEST_SUITE_P(Table, ActorCommand,
                         ::testing::Values(TCommandCase{"ExperienceForThePartyWithLines",
                                                        {{10410, 0, {0, 0, 0, 0, 100, 1}}},
                                                        [](ActorScriptWorld& w) {
                                                          // Alex's 100 experience passes 30 and 84 but not
                                                          // 172, so Alex reaches level 3. Bea goes from 307 to
                                                          // 407, short of 503, and stays level 5. The pool
                                                          // receives the level-up line, the learned skill and
                                                          // a closing empty line.
                                                          EXPECT_EQ(w.actor(db::kAlex).Level, 3);
                                                          EXPECT_EQ(w.actor(db::kAlex).Exp, 100);
                                                          EXPECT_EQ(w.actor(db::kBea).Exp, 407);
                                                          EXPECT_EQ(w.actor(db::kBea).Level, 5);
                                                          const std::vector<std::string> lines = {
                                                              "Alex\x82\xcdLv\x01"
                                                              "3\x01 up",
                                                              "Flame learned", ""};
                                                          EXPECT_EQ(w.pool.lines, lines);
                                                        }},
                                           TCommandCase{"ExperienceTakenFromOne",
                                                        {{10410, 0, {1, 2, 1, 0, 400, 1}}},
                                                        [](ActorScriptWorld& w) {
                                                          // Taking 400 from Bea's 307 stops at 0 and takes her
                                                          // back to level 1. A loss writes no message lines.
                                                          EXPECT_EQ(w.actor(db::kBea).Exp, 0);
                                                          EXPECT_EQ(w.actor(db::kBea).Level, 1);
                                                          EXPECT_TRUE(w.pool.lines.empty());
                                                        }},
                                           TCommandCase{"LevelsForTheActorAVariableNames",
                                                        {testsupport::SetVar(4, db::kAlex),
                                                         testsupport::SetVar(5, 2),
                                                         {10420, 0, {2, 4, 0, 1, 5, 0}}},
                                                        [](ActorScriptWorld& w) {
                                                          // Variable 4 names Alex and variable 5 holds 2, so
                                                          // Alex rises from level 1 to 3. His experience
                                                          // becomes the level-3 threshold, 84, and he learns
                                                          // Flame without message lines.
                                                          EXPECT_EQ(w.actor(db::kAlex).Level, 3);
                                                          EXPECT_EQ(w.actor(db::kAlex).Exp, 84);
                                                          EXPECT_TRUE(w.actor(db::kAlex).HasSkill(db::kFlame));
                                                          EXPECT_TRUE(w.pool.lines.empty());
                                                        }},
                                           TCommandCase{"LevelsLowered",
                                                        {{10420, 0, {1, 2, 1, 0, 3}}},
                                                        [](ActorScriptWorld& w) {
                                                          // Bea drops 3 levels, from 5 to 2, and her
                                                          // experience falls to the level-2 threshold, 30.
                                                          EXPECT_EQ(w.actor(db::kBea).Level, 2);
                                                          EXPECT_EQ(w.actor(db::kBea).Exp, 30);
                                                        }},
                                           TCommandCase{"ParametersAddedAndTaken",
                                                        {{10430, 0, {0, 0, 0, 0, 0, 50}},
                                                         {10430, 0, {1, 1, 1, 2, 0, 5}},
                                                         {10430, 0, {1, 1, 0, 9, 0, 5}}},
                                                        [](ActorScriptWorld& w) {
                                                          // The first line adds 50 to every member's HP bonus.
                                                          // The second takes 5 from Alex's attack bonus, and
                                                          // Attack() includes it, giving 35.
                                                          EXPECT_EQ(w.actor(db::kAlex).HpBonus, 50);
                                                          EXPECT_EQ(w.actor(db::kBea).HpBonus, 50);
                                                          EXPECT_EQ(w.actor(db::kAlex).AttackBonus, -5);
                                                          EXPECT_EQ(w.actor(db::kAlex).Attack(), 35);
                                                        }},
                                           TCommandCase{"SkillsLearnedAndForgotten",
                                                        {testsupport::SetVar(6, db::kRaise),
                                                         {10440, 0, {1, 3, 0, 1, 6}},
                                                         {10440, 0, {1, 1, 1, 0, db::kHeal}}},
                                                        [](ActorScriptWorld& w) {
                                                          // Variable 6 holds Raise, which Cid learns even
                                                          // though he is outside the party. Alex forgets Heal.
                                                          EXPECT_TRUE(w.actor(db::kCid).HasSkill(db::kRaise));
                                                          EXPECT_FALSE(w.actor(db::kAlex).HasSkill(db::kHeal));
                                                        }},
                                           TCommandCase{"EquippingAnItemNotHeld",
                                                        {{10450, 0, {1, 1, 0, 0, db::kGreatsword}}},
                                                        [](ActorScriptWorld& w) {
                                                          // The greatsword is equipped even though it is not
                                                          // held. Alex's sword and shield both go back to the
                                                          // inventory, and the shield slot ends empty.
                                                          EXPECT_EQ(w.actor(db::kAlex).EquipmentAt(0), db::kGreatsword);
                                                          EXPECT_EQ(w.actor(db::kAlex).EquipmentAt(1), 0);
                                                          EXPECT_EQ(w.info().HeldCount(db::kSword), 1);
                                                          EXPECT_EQ(w.info().HeldCount(db::kShield), 1);
                                                          EXPECT_EQ(w.info().HeldCount(db::kGreatsword), 0);
                                                        }},
                                           TCommandCase{
                                               "ASecondWeaponGoesToTheFreeHand",
                                               {{10450, 0, {1, 2, 1, 1}}, {10450, 0, {1, 2, 0, 0, db::kSword}}},
                                               [](ActorScriptWorld& w) {
                                                 // After the first line frees one of Bea's pieces,
                                                 // equipping a sword puts it in slot 1 beside the
                                                 // dagger. The sword comes out of the inventory,
                                                 // leaving none held.
                                                 EXPECT_EQ(w.actor(db::kBea).EquipmentAt(0), db::kDagger);
                                                 EXPECT_EQ(w.actor(db::kBea).EquipmentAt(1), db::kSword);
                                                 EXPECT_EQ(w.info().HeldCount(db::kSword), 0);
                                               }},
                                           TCommandCase{"UnequipEverything",
                                                        {{10450, 0, {1, 2, 1, 5}}},
                                                        [](ActorScriptWorld& w) {
                                                          // All five slots end empty, and the dagger and ring
                                                          // are back in the inventory, one each.
                                                          for (int slot = 0; slot < 5; ++slot)
                                                            EXPECT_EQ(w.actor(db::kBea).EquipmentAt(slot), 0);
                                                          EXPECT_EQ(w.info().HeldCount(db::kDagger), 1);
                                                          EXPECT_EQ(w.info().HeldCount(db::kRing), 1);
                                                        }},
                                           TCommandCase{"OnlyEquipmentIsEquipped",
                                                        {{10450, 0, {1, 1, 0, 0, db::kPotion}},
                                                         {10450, 0, {1, 1, 0, 0, 99}},
                                                         {10450, 0, {1, 1, 1, 7}}},
                                                        [](ActorScriptWorld& w) {
                                                          // A potion, a nonexistent item 99 and the unequip
                                                          // line with 7 all leave Alex holding his sword and
                                                          // shield.
                                                          EXPECT_EQ(w.actor(db::kAlex).EquipmentAt(0), db::kSword);
                                                          EXPECT_EQ(w.actor(db::kAlex).EquipmentAt(1), db::kShield);
                                                        }},
                                           TCommandCase{"DamageWithoutKillingLeavesOne",
                                                        {{10460, 0, {0, 0, 1, 0, 9999, 0}}},
                                                        [](ActorScriptWorld& w) {
                                                          // With the last parameter 0, even 9999 damage stops
                                                          // at 1 HP for each member.
                                                          EXPECT_EQ(w.actor(db::kAlex).Hp, 1);
                                                          EXPECT_EQ(w.actor(db::kBea).Hp, 1);
                                                        }},
                                           TCommandCase{"DamageThatKillsAndHealingTheLivingOnly",
                                                        {{10460, 0, {1, 1, 1, 0, 9999, 1}},
                                                         {10460, 0, {1, 2, 1, 0, 40, 0}},
                                                         {10460, 0, {0, 0, 0, 0, 30}}},
                                                        [](ActorScriptWorld& w) {
                                                          // With the last parameter 1, Alex falls to 0 HP and
                                                          // gains the death state. Bea goes from 60 to 20, and
                                                          // the party heal of 30 brings her to 50 while dead
                                                          // Alex stays at 0.
                                                          EXPECT_EQ(w.actor(db::kAlex).Hp, 0);
                                                          EXPECT_TRUE(w.actor(db::kAlex).HasState(db::kDeath));
                                                          EXPECT_EQ(w.actor(db::kBea).Hp, 50);
                                                        }},
                                           TCommandCase{"SkillPoints",
                                                        {{10470, 0, {1, 1, 1, 0, 500}},
                                                         {10470, 0, {1, 2, 1, 0, 500}},
                                                         {10470, 0, {1, 1, 0, 0, 7}}},
                                                        [](ActorScriptWorld& w) {
                                                          // Taking 500 stops at 0 for both. Adding 7
                                                          // afterwards gives Alex 7.
                                                          EXPECT_EQ(w.actor(db::kAlex).Sp, 7);
                                                          EXPECT_EQ(w.actor(db::kBea).Sp, 0);
                                                        }},
                                           TCommandCase{"ConditionsInflictedAndCured",
                                                        {{10480, 0, {0, 0, 0, db::kPoison}},
                                                         {10480, 0, {1, 2, 1, db::kPoison}},
                                                         {10480, 0, {1, 1, 0, 99}}},
                                                        [](ActorScriptWorld& w) {
                                                          // Poison is inflicted on the whole party, then cured
                                                          // from Bea alone. The line naming condition 99
                                                          // changes nothing checked here.
                                                          EXPECT_TRUE(w.actor(db::kAlex).HasState(db::kPoison));
                                                          EXPECT_FALSE(w.actor(db::kBea).HasState(db::kPoison));
                                                        }},
                                           TCommandCase{"FullRecovery",
                                                        {{10480, 0, {0, 0, 0, db::kPoison}},
                                                         {10460, 0, {0, 0, 1, 0, 30}},
                                                         {10490, 0, {0}}},
                                                        [](ActorScriptWorld& w) {
                                                          // Full recovery restores 80 and 60 HP and removes
                                                          // the poison.
                                                          EXPECT_EQ(w.actor(db::kAlex).Hp, 80);
                                                          EXPECT_EQ(w.actor(db::kBea).Hp, 60);
                                                          EXPECT_FALSE(w.actor(db::kAlex).HasState(db::kPoison));
                                                        }},
                                           // 100 − 400 × 38 ÷ 400 − 800 × 40 ÷ 800 = 22 (Alex: defense 38, spirit 40)
                                           TCommandCase{"InflictDamageStoresIt",
                                                        {{10500, 0, {1, 1, 100, 400, 800, 0, 1, 9}}},
                                                        [](ActorScriptWorld& w) {
                                                          // The 22 worked out above is stored in variable 9
                                                          // and taken from Alex's 80 HP, leaving 58.
                                                          EXPECT_EQ(w.var(9), 22);
                                                          EXPECT_EQ(w.actor(db::kAlex).Hp, 58);
                                                        }},
                                           TCommandCase{"InflictDamageNeverHeals",
                                                        {{10500, 0, {1, 1, 10, 4000, 0, 0, 1, 9}}},
                                                        [](ActorScriptWorld& w) {
                                                          // 10 − 4000 × 38 ÷ 400 = −370, which counts as 0.
                                                          // Nothing is stored above zero, and Alex keeps 80
                                                          // HP.
                                                          EXPECT_EQ(w.var(9), 0);
                                                          EXPECT_EQ(w.actor(db::kAlex).Hp, 80);
                                                        }},
                                           TCommandCase{"InflictDamageThatKills",
                                                        {{10500, 0, {0, 0, 9999, 0, 0, 0, 0, 9}}},
                                                        [](ActorScriptWorld& w) {
                                                          // 9999 kills both members. The variable flag is 0
                                                          // here, so variable 9 is left untouched.
                                                          EXPECT_TRUE(w.actor(db::kAlex).HasState(db::kDeath));
                                                          EXPECT_TRUE(w.actor(db::kBea).HasState(db::kDeath));
                                                          EXPECT_EQ(w.var(9), 0) << "not stored";
                                                        }},
                                           TCommandCase{"NameTitleSpriteAndFace",
                                                        {{10610, 0, {1}, "Zed"},
                                                         {10620, 0, {1}, "Squire"},
                                                         {10630, 0, {1, 4, 1}, "Witch"},
                                                         {10640, 0, {2, 5}, "F1"}},
                                                        [](ActorScriptWorld& w) {
                                                          // Alex becomes the leader's new sprite at index 4
                                                          // with the transparency flag on, which the party
                                                          // shows as Transparency 3. Bea's face is cell 5 of
                                                          // F1, loaded into the party's face sheet for slot 1.
                                                          EXPECT_EQ(w.actor(db::kAlex).GetName(), "Zed");
                                                          EXPECT_EQ(w.actor(db::kAlex).GetTitle(), "Squire");
                                                          EXPECT_EQ(w.party().CharSetName, "Witch")
                                                              << "the leader's new sprite";
                                                          EXPECT_EQ(w.party().CharSetIndex, 4);
                                                          EXPECT_EQ(w.party().Transparency, 3);
                                                          EXPECT_EQ(w.actor(db::kBea).FaceNameOf(), "F1");
                                                          // Cell 5's left half holds 11 in the test face sets.
                                                          EXPECT_EQ(w.info().FaceSheet(1).Row(0)[0], 11);
                                                        }},
                                           TCommandCase{"PartyMembersJoinAndLeave",
                                                        {{10330, 0, {0, 0, db::kCid}},
                                                         {10330, 0, {0, 0, 99}},
                                                         testsupport::SetVar(5, db::kAlex),
                                                         {10330, 0, {1, 1, 5}}},
                                                        [](ActorScriptWorld& w) {
                                                          // Cid joins, actor 99 is skipped, and variable 5
                                                          // names Alex, who leaves. That leaves Bea leading
                                                          // with Cid, shows Bea's sprite, and refreshes event
                                                          // 1 at least once.
                                                          ASSERT_EQ(w.info().MemberCount(), 2)
                                                              << "actor 99 does not exist";
                                                          EXPECT_EQ(w.info().MemberAt(0), db::kBea);
                                                          EXPECT_EQ(w.info().MemberAt(1), db::kCid);
                                                          EXPECT_EQ(w.party().CharSetName, "Girl")
                                                              << "the new leader's sprite";
                                                          EXPECT_GT(w.scriptEvent(1).refreshes, 0);
                                                        }}),
                         testsupport::CaseName<TCommandCase>);

// Each value 0 to 15 of Bea is read into variables 10 to 25, starting with level 5, experience
// 307, HP 44 and SP 12. Actor 77 does not exist and reads as 0.
TEST(ActorCommands, SetVariablesReadsEveryValueOfAnActor) {
  ActorScriptWorld w;
  TLcfgPlayerItem& bea = w.actor(db::kBea);
  bea.Hp = 44;
  bea.Sp = 12;
  std::vector<TLine> lines;
  for (int what = 0; what <= 15; ++what) lines.push_back({10220, 0, {0, 10 + what, 0, 0, 5, db::kBea, what}});
  lines.push_back({10220, 0, {0, 30, 0, 0, 5, 77, 0}});
  w.RunLines(lines);
  const std::vector<int> expected = {5,  307, 44,          12,         60, 60, 34,        20,
                                     31, 37,  db::kDagger, db::kSword, 0,  0,  db::kRing, 0};
  // The cast turns the int index into the vector's size_t index.
  for (int what = 0; what <= 15; ++what) EXPECT_EQ(w.var(10 + what), expected[static_cast<size_t>(what)]) << what;
  EXPECT_EQ(w.var(30), 0) << "no such actor";
}

// Damaging actor 42, which does not exist, throws ELookupError with the lookup message instead of
// doing nothing.
TEST(ActorCommands, ANamedActorThatDoesNotExistRaisesTheLookupMessage) {
  ActorScriptWorld w;
  try {
    w.RunLines({{10460, 0, {1, 42, 0, 0, 5}}});
    ADD_FAILURE() << "no error";
  } catch (const data::ELookupError& e) {
    EXPECT_STREQ(e.what(), "無効な主人公が指定されました。");
  }
}

// In the field, Alex's death alone triggers no check because Bea still stands, and Bea's death
// makes one. In the menu scene, nothing is checked.
TEST(ActorCommands, EveryMemberDownInTheFieldIsTheGameOver) {
  ActorScriptWorld w;
  w.RunLines({{10460, 0, {1, 1, 1, 0, 9999, 1}}});
  EXPECT_EQ(w.fieldLog.gameOvers, 0) << "Bea still stands";
  w.RunLines({{10460, 0, {1, 2, 1, 0, 9999, 1}}});
  EXPECT_EQ(w.fieldLog.gameOvers, 1);
  // Outside the field nothing is checked.
  w.system().Scene = SceneMenu;
  w.RunLines({{10490, 0, {1, 3}}});
  EXPECT_EQ(w.fieldLog.gameOvers, 1);
  // A fallen party left by its last standing member.
  w.system().Scene = SceneField;
  // Back in the field, Bea is recovered and then leaves, so dead Alex is the whole party and a
  // second game over is checked.
  w.RunLines({{10490, 0, {1, 2}}, {10330, 0, {1, 0, db::kBea}}});
  EXPECT_EQ(w.fieldLog.gameOvers, 2);
  // An empty party is no defeat.
  w.RunLines({{10330, 0, {1, 0, db::kAlex}}});
  EXPECT_EQ(w.info().MemberCount(), 0);
  EXPECT_EQ(w.fieldLog.gameOvers, 2);
}

// Alex's 200 experience reaches level 4 (172 ≤ 200 < 307). The save written to disk must hold
// that, Alex's mail, Bea's agility bonus, skill, poison and name, and Cid as the third member.
TEST(ActorCommands, TheStateTheyLeaveIsWrittenAsASaveFile) {
  ActorScriptWorld w;
  w.RunLines({{10410, 0, {1, 1, 0, 0, 200, 1}},
              {10430, 0, {1, 2, 0, 5, 0, 9}},
              {10440, 0, {1, 2, 0, 0, db::kCure}},
              {10450, 0, {1, 1, 0, 0, db::kMail}},
              {10480, 0, {1, 2, 0, db::kPoison}},
              {10610, 0, {2}, "Beatrix"},
              {10330, 0, {0, 0, db::kCid}}});
  testsupport::TempDir out;
  const std::string path = (out.path() / "state.lsd").string();
  state::SaveStateToFile(path);

  TLcfgSaveData saved;
  // State points at the freshly loaded save, so ActorById reads the loaded copy rather than the
  // world's.
  state::State().SaveData = &saved;
  saved.LoadFromFile(path);
  EXPECT_EQ(saved.PartyInfo.MemberCount(), 3);
  TLcfgPlayerItem& alex = state::ActorById(db::kAlex);
  TLcfgPlayerItem& bea = state::ActorById(db::kBea);
  EXPECT_EQ(alex.Level, 4);
  EXPECT_EQ(alex.Exp, 200);
  EXPECT_EQ(alex.EquipmentAt(2), db::kMail);
  EXPECT_EQ(bea.AgilityBonus, 9);
  EXPECT_TRUE(bea.HasSkill(db::kCure));
  EXPECT_TRUE(bea.HasState(db::kPoison));
  EXPECT_EQ(bea.GetName(), "Beatrix");
  EXPECT_EQ(saved.LeaderName(), "Alex");
  EXPECT_EQ(saved.LeaderLevel(), 4);
  // Points the state back at the world's own save once the checks are done.
  state::State().SaveData = w.save.get();
}

}  // namespace

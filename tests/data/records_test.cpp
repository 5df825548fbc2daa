/*
 * Tests the database record classes against a full fixture. Every chunk each class declares must
 * appear in the JSON, and the bytes must survive load, save and the dump-and-pack tool. The tests
 * also check defaults after construction, lookup error messages, trimming of rank and flag arrays,
 * equip slots and curves, cached animation decoding, and truncated input.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "data/database.h"
#include "data/lcf_json.h"
#include "data_test_util.h"

namespace {

using data::TLcfDataBase;
using datatest::Bytes;

// Packs full_database.json and loads it into a heap database.
std::unique_ptr<TLcfDataBase> FullDataBase() {
  auto db = std::make_unique<TLcfDataBase>();
  auto bytes = datatest::PackFixture("full_database.json");
  db->LoadFromBytes(bytes.data(), bytes.size());
  return db;
}

/// Every chunk a record class knows appears in some item of the fixture
/// (counts that the JSON derives from their blocks aside), recursively.
void ExpectEveryChunk(const std::vector<const data::TJson*>& objects, data::TCatalogBaseItem& proto, const std::string& path) {
  // Asks GetVarData for chunk ids 1 to 999 in reading mode. Ids with no kind, and counts that
  // belong to another block, are skipped. Each key is "id:name", and it passes if any of the given
  // objects holds it.
  data::TCatalogVarData v;
  for (int id = 1; id <= 999; ++id) {
    v.Reset();
    proto.GetVarData(id, v, true);
    if (v.Kind == data::TCatalogVarData::vkNone || v.CountOf) continue;
    std::string key = std::to_string(id) + ":" + v.Name;
    std::vector<const data::TJson*> values;
    for (const data::TJson* o : objects)
      if (const data::TJson* value = o->Get(key)) values.push_back(value);
    EXPECT_FALSE(values.empty()) << path << " lacks " << key;
    // A record recurses into the record object that the chunk points at, using the values found
    // for that key.
    if (v.Kind == data::TCatalogVarData::vkRecord) {
      ExpectEveryChunk(values, *static_cast<data::TCatalogBaseItem*>(v.Data), path + "." + key);
    } else if (v.Kind == data::TCatalogVarData::vkList) {
      // The items of every list found are pooled, so a chunk present in any one item counts.
      std::vector<const data::TJson*> items;
      for (const data::TJson* list : values)
        for (const data::TJson& item : list->Items()) items.push_back(&item);
      // A new item with id 1 serves as the prototype for the list's chunks.
      auto itemProto = static_cast<data::TCatalog*>(v.Data)->NewItem(1);
      ExpectEveryChunk(items, *itemProto, path + "." + key);
    }
  }
}

TEST(Records, FullFixtureSetsEveryChunkOfEveryClass) {
  // The JSON text is parsed directly, so keys are checked as written in the fixture.
  auto json = data::TJson::Parse(testsupport::ReadFile(testsupport::SourceDir() / "tests/data/fixtures/full_database.json"));
  TLcfDataBase proto;
  ExpectEveryChunk({&json}, proto, "database");
}

TEST(Records, FullFixtureRoundTripsThroughTheObjectsAndTheTool) {
  auto db = FullDataBase();
  auto first = db->SaveToBytes();
  // The dump-and-pack tool must give back this writer's bytes unchanged.
  EXPECT_EQ(data::PackLcf(data::DumpLcf(first)), first);
  // Rank arrays are cut to the list sizes first and to their last non-default
  // byte only on the next save; from then on the bytes stay the same.
  TLcfDataBase again;
  again.LoadFromBytes(first.data(), first.size());
  auto saved = again.SaveToBytes();
  again.LoadFromBytes(saved.data(), saved.size());
  // Saving raised the count stored in saved, so one is taken off to make the next save write the
  // same value.
  again.System.SaveCount -= 1;
  EXPECT_EQ(again.SaveToBytes(), saved);
  EXPECT_EQ(data::PackLcf(data::DumpLcf(saved)), saved);

  // A few values from every list.
  EXPECT_EQ(db->Player.Lookup(1).Curve(5, 50), 399);
  EXPECT_EQ(db->Player.Lookup(1).InitialEquipment(4), 5);
  EXPECT_EQ(db->Player.Lookup(1).Learning.Items(1)->SkillID, 1);
  EXPECT_EQ(db->Skill.Lookup(1).Sound.Name, "Fire");
  EXPECT_EQ(db->Item.Lookup(1).StateChance, 25);
  EXPECT_EQ(db->Monster.Lookup(1).Actions.Lookup(1).Rating, 9);
  EXPECT_EQ(db->MonGroup.Lookup(1).Pages.Lookup(1).Trigger.ActorHpMax, 60);
  EXPECT_EQ(db->MonGroup.Lookup(1).Pages.Lookup(1).Script().Count(), 3);
  EXPECT_EQ(db->Ground.Lookup(1).Damage, -2);
  EXPECT_EQ(db->Attrib.Lookup(1).RankPercent(4), 10);
  EXPECT_EQ(db->Status.Lookup(2).SpMapPoints, 2);
  EXPECT_EQ(db->Animation.Lookup(1).Frames.Lookup(1).Cells.Lookup(1).Transparency, 25);
  EXPECT_EQ(db->Animation.Lookup(1).Timings.Lookup(1).Sound.Tempo, 110);
  EXPECT_EQ(db->ChipSet.Lookup(1).UpperFlags(10005), 0);
  EXPECT_EQ(db->CommonEvent.CommonEventByIndex(0).Trigger, 4);
  // The shop's Sold text is the same string as vocabulary text 64.
  EXPECT_EQ(db->Vocabulary.Shop(1)->Sold, db->Vocabulary.Text(64));
}

TEST(Records, StateOneLosesTwoMessagesWhenLoaded) {
  auto db = FullDataBase();
  // Loading clears these two messages of state 1 but keeps its actor message. State 2's message is
  // left as loaded.
  EXPECT_EQ(db->Status.Lookup(1).MessageAlready, "");
  EXPECT_EQ(db->Status.Lookup(1).MessageAffected, "");
  EXPECT_NE(db->Status.Lookup(1).MessageActor, "");
  EXPECT_NE(db->Status.Lookup(2).MessageAffected, "");
}

TEST(Records, DefaultsAfterClear) {
  TLcfDataBase db;  // every list holds one default item with ID 1
  // A second state is added so that state 1's defaults can be compared with a later state's.
  db.Status.Obtain(2);
  const std::pair<const char*, std::function<bool()>> cases[] = {
      {"actor curves", [&] { auto& a = db.Player.Lookup(1); return a.Curve(0, 1) == 40 && a.Curve(0, 50) == 600 && a.Curve(2, 50) == 150 && a.Curve(5, 1) == 20 && a.Curve(0, 51) == 0 && a.Curve(6, 1) == 0; }},
      {"actor", [&] { auto& a = db.Player.Lookup(1); return a.MaxLevel == 50 && a.CanCritical == 1 && a.CriticalFrequency == 30 && a.ExpBase == 30 && a.UnarmedAnimation == 1 && a.StateRank(1) == 2; }},
      {"skill", [&] { auto& s = db.Skill.Lookup(1); return s.SpiritInfluence == 3 && s.Variance == 4 && s.SuccessRate == 100 && s.UsableOnMap == 1 && s.Sound.IsOff() && !s.HasState(1); }},
      {"item", [&] { auto& i = db.Item.Lookup(1); return i.Uses == 1 && i.HitRate == 90 && i.AnimationID == 1 && i.UsableBy(7) && i.EquipSlot() == -1; }},
      {"enemy", [&] { auto& m = db.Monster.Lookup(1); return m.MaxHp == 10 && m.Agility == 10 && m.DropChance == 100 && m.Actions.Count() == 1 && m.Actions.Items(0)->Rating == 50 && m.StateRank(3) == 1 && m.AttributeRank(3) == 2; }},
      {"troop", [&] { auto& g = db.MonGroup.Lookup(1); return g.Members.Count() == 0 && g.Pages.Count() == 1 && g.Pages.Items(0)->Trigger.ExhaustionMax == 100 && g.AllowsTerrain(5); }},
      {"terrain", [&] { auto& t = db.Ground.Lookup(1); return t.EncounterRate == 100 && t.AirshipPass == 1 && t.AirshipLand == 1 && t.Boat == 0; }},
      {"attribute", [&] { auto& a = db.Attrib.Lookup(1); return a.RankPercent(0) == 300 && a.RankPercent(3) == 50 && a.RankPercent(4) == 0 && a.RankPercent(5) == 0 && a.RankPercent(-1) == 0; }},
      {"state 1", [&] { auto& s = db.Status.Lookup(1); return s.Persists == 1 && s.Restriction == 1 && s.Priority == 100 && s.Color == 5; }},
      {"state 2", [&] { auto& s = db.Status.Lookup(2); return s.Persists == 0 && s.Restriction == 0 && s.Priority == 50 && s.Color == 6 && s.Chance[1] == 80 && s.HitRate == 100; }},
      {"animation", [&] { auto& a = db.Animation.Lookup(1); return a.Frames.Count() == 20 && a.Position == 2 && a.Timings.Count() == 0; }},
      {"animation parts", [] { data::TLcfAnimationTimingItem t(1); data::TLcfAnimationCellItem c(1); return t.Strength == 31 && t.Sound.IsOff() && c.Visible == 1 && c.Zoom == 100 && c.Transparency == 0; }},
      {"common event", [&] { auto& e = db.CommonEvent.Lookup(1); return e.Trigger == 5 && e.SwitchID == 1 && e.Script().Count() == 1 && e.Script().Lines(0).Code == 0; }},
      {"vocabulary and system", [&] { return db.Vocabulary.Text(1).empty() && db.System.PartyMember(0) == 1 && db.System.Unused1 == 1; }},
  };
  // The label names the failing group of defaults.
  for (const auto& [what, check] : cases) EXPECT_TRUE(check()) << what;
}

TEST(Records, LookupMessagesOfEveryList) {
  TLcfDataBase db;
  // A missing id, an id of 0 or -1, or an index out of range each raise ELookupError. The message
  // names the list.
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"無効な主人公が指定されました。", [&] { db.Player.Lookup(2); }},
      {"無効な特殊技能が指定されました。", [&] { db.Skill.Lookup(2); }},
      {"無効なアイテムが指定されました。", [&] { db.Item.Lookup(0); }},
      {"無効な敵キャラが指定されました。", [&] { db.Monster.Lookup(2); }},
      {"無効な敵グループが指定されました。", [&] { db.MonGroup.Lookup(2); }},
      {"無効な地形が指定されました。", [&] { db.Ground.Lookup(2); }},
      {"無効な属性が指定されました。", [&] { db.Attrib.Lookup(2); }},
      {"無効な状態が指定されました。", [&] { db.Status.Lookup(2); }},
      {"無効な戦闘アニメが指定されました。", [&] { db.Animation.Lookup(2); }},
      {"無効な戦闘アニメが指定されました。", [&] { db.Animation.AnimationByIndex(1); }},
      {"無効なチップセットが指定されました。", [&] { db.ChipSet.Lookup(2); }},
      {"無効なスイッチが指定されました。", [&] { db.Switch.Lookup(2); }},
      {"無効な変数が指定されました。", [&] { db.Variable.Lookup(2); }},
      {"無効な変数が指定されました。", [&] { db.Variable.Lookup(0); }},
      {"無効なチップセットが指定されました。", [&] { db.ChipSet.Lookup(-1); }},
      {"無効なコモンイベントが指定されました。", [&] { db.CommonEvent.Lookup(2); }},
      {"無効なコモンイベントが指定されました。", [&] { db.CommonEvent.CommonEventByIndex(-1); }},
  };
  for (const auto& [message, lookup] : cases) {
    try {
      lookup();
      ADD_FAILURE() << message;
    } catch (const data::ELookupError& e) {
      EXPECT_STREQ(e.what(), message);
    }
  }
}

TEST(Records, RankAndFlagArrays) {
  TLcfDataBase db;
  data::DataGlobals().DataBase = nullptr;
  db.Status.Obtain(2);
  db.Status.Obtain(3);  // three states

  // Actor state ranks 2, 0, 2: the trailing default is trimmed when saving.
  auto& actor = db.Player.Lookup(1);
  // The actor's default rank is 2, so in {2, 0, 2} the last 2 is trimmed. The count becomes 2, and
  // rank 3 then reads the default 2.
  actor.StateRanks.Bytes = {2, 0, 2};
  actor.StateRanks.Count = 3;
  auto saved = db.SaveToBytes();
  TLcfDataBase back;
  back.LoadFromBytes(saved.data(), saved.size());
  EXPECT_EQ(back.Player.Lookup(1).StateRanks.Count, 2);
  EXPECT_EQ(back.Player.Lookup(1).StateRank(2), 0);
  EXPECT_EQ(back.Player.Lookup(1).StateRank(3), 2);

  // Arrays longer than the database's list are cut to it.
  auto& skill = db.Skill.Lookup(1);
  skill.States.Bytes = {0, 0, 0, 1, 1};
  skill.States.Count = 5;
  saved = db.SaveToBytes();
  back.LoadFromBytes(saved.data(), saved.size());
  // Five flags against three states are cut to 3.
  EXPECT_EQ(back.Skill.Lookup(1).States.Count, 3);

  data::TLcfMonsterItem enemy(1);
  // Past the stored array, a monster reads its default rank 1 and an actor reads 2.
  EXPECT_EQ(enemy.StateRank(4), 1);
  EXPECT_EQ(actor.StateRank(4), 2);

  data::TLcfItemItem item(1);
  // Only id 2 reads false. Ids beyond the stored flags (5 and 99), and id 0, read true.
  datatest::Load(item, Bytes({61, 1, 4, 62, 4, 1, 0, 1, 1, 0}));
  const std::pair<int, bool> usable[] = {{1, true}, {2, false}, {3, true}, {4, true}, {5, true}, {99, true}, {0, true}};
  for (auto [id, expected] : usable) EXPECT_EQ(item.UsableBy(id), expected) << id;

  data::TLcfMonGroupItem troop(1);
  // Only terrain 1 is excluded, and the terrains after the stored flags are allowed.
  datatest::Load(troop, Bytes({4, 1, 2, 5, 2, 0, 1, 0}));
  EXPECT_FALSE(troop.AllowsTerrain(1));
  EXPECT_TRUE(troop.AllowsTerrain(2));
  EXPECT_TRUE(troop.AllowsTerrain(3));

  // A count larger than its block is limited to it; the default shows beyond.
  data::TLcfPlayerItem odd(1);
  // The count of 9 is limited to the one byte in the block. Rank 2 then reads the actor default 2.
  datatest::Load(odd, Bytes({71, 1, 9, 72, 1, 4, 0}));
  EXPECT_EQ(odd.StateRanks.Count, 1);
  EXPECT_EQ(odd.StateRank(1), 4);
  EXPECT_EQ(odd.StateRank(2), 2);
}

TEST(Records, ItemKindsAndEquipSlots) {
  data::TLcfItemItem item(1);
  // Kinds 1 to 5 give slots 0 to 4 and the rest give -1. Kinds 2 to 5 count as armour.
  const int slots[] = {-1, 0, 1, 2, 3, 4, -1, -1, -1, -1, -1};
  for (uint8_t kind = 0; kind <= 10; ++kind) {
    item.Kind = kind;
    EXPECT_EQ(item.EquipSlot(), slots[kind]) << int(kind);
    EXPECT_EQ(item.IsArmour(), kind >= 2 && kind <= 5);
  }
  item.Kind = 1;
  item.TwoHanded = 1;
  // TwoHanded takes effect for kind 1 and not for kind 2.
  EXPECT_TRUE(item.IsTwoHanded());
  item.Kind = 2;
  EXPECT_FALSE(item.IsTwoHanded());
}

TEST(Records, ActorCurvesAndShortFixedBlocks) {
  data::TLcfPlayerItem actor(1);
  // A curve block of the wrong size and a 9-byte equipment block keep their defaults.
  datatest::Load(actor, Bytes({31, 2, 1, 0, 51, 9, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0}));
  EXPECT_EQ(actor.Curve(0, 1), 40);
  EXPECT_EQ(actor.InitialEquipment(0), 0);
  actor.SetCurve(3, 50, 999);
  actor.SetCurve(3, 0, 1);
  EXPECT_EQ(actor.Curve(3, 50), 999);
  // Index 5 is past the equipment entries and reads 0.
  EXPECT_EQ(actor.InitialEquipment(5), 0);
}

// A decoded animation steps over its bytes when the same unchanged file is loaded again, so an
// edit to it survives. Until Invalidate it saves the bytes it was loaded from, not the edit.
TEST(Records, AnimationsAreDecodedOncePerUnchangedDatabase) {
  auto bytes = datatest::PackFixture("full_database.json");
  testsupport::TempDir dir;
  auto path = (dir.path() / "StoryRun.ldb").string();
  testsupport::WriteFile(path, std::string(bytes.begin(), bytes.end()));
  TLcfDataBase db;
  db.LoadFromFile(path);
  auto& animation = db.Animation.Lookup(1);
  EXPECT_TRUE(animation.Decoded());
  animation.Name = "changed";
  // Only one animation remains after the second load.
  db.LoadFromFile(path);  // unchanged file: the animation only steps over its bytes
  EXPECT_EQ(db.Animation.Lookup(1).Name, "changed");
  EXPECT_EQ(db.Animation.Count(), 1);
  EXPECT_EQ(db.Skill.Lookup(1).Name, db.Skill.Lookup(1).Name);

  // Its saved form is the copy of what was loaded.
  auto saved = db.SaveToBytes();
  TLcfDataBase fresh;
  fresh.LoadFromBytes(saved.data(), saved.size());
  EXPECT_EQ(fresh.Animation.Lookup(1).Name, "\x8e\x61\x82\xe9");  // 斬る, as in the file
  // After Invalidate, the edit is what gets saved.
  db.Animation.Lookup(1).Invalidate();
  saved = db.SaveToBytes();
  fresh.LoadFromBytes(saved.data(), saved.size());
  EXPECT_EQ(fresh.Animation.Lookup(1).Name, "changed");
}

TEST(Records, TruncatedFullDatabaseNeverCrashes) {
  auto bytes = datatest::PackFixture("full_database.json");
  int errors = 0;
  for (size_t n = 0; n < bytes.size(); ++n) {
    TLcfDataBase db;
    try {
      db.LoadFromBytes(bytes.data(), n);
    } catch (const data::EStreamRead& e) {
      EXPECT_STREQ(e.what(), "ストリームからの読み込みエラー");
      ++errors;
    }
  }
  // Nearly every prefix must fail, and with the fixed message.
  EXPECT_GT(errors, static_cast<int>(bytes.size()) - 20);  // only cuts between top-level chunks load
}

}  // namespace

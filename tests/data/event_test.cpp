/*
 * Tests event data: the byte form of script lines (code, indent, text, operands), event pages with
 * their script and route chunks, move route commands and their comparison, and the lookup errors
 * of event and page lists. Encode and Decode wrap TLcfEventScriptList's SaveToBytes and
 * LoadFromBytes on a memory stream so each case compares raw bytes.
 */
#include <gtest/gtest.h>

#include "data/event.h"
#include "data_test_util.h"

namespace {

using data::TLcfEventScriptLine;
using data::TMemoryStream;
using datatest::Bytes;

std::vector<uint8_t> Encode(const std::vector<TLcfEventScriptLine>& lines) {
  data::TLcfEventScriptList list;
  for (const auto& l : lines) list.Add(l);
  TMemoryStream s;
  list.SaveToBytes(s);
  return s.Bytes();
}

std::vector<TLcfEventScriptLine> Decode(const std::vector<uint8_t>& bytes) {
  data::TLcfEventScriptList list;
  TMemoryStream s(bytes);
  list.LoadFromBytes(s);
  return list.All();
}

bool EndsWith(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& tail) {
  // Compares the last tail.size() bytes; a tail longer than the bytes gives false before any
  // out-of-range read.
  return bytes.size() >= tail.size() && std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<long>(tail.size()));
}

TEST(Script, LineEncodingAndRoundTrip) {
  const std::string text = "Hello";
  // 10110 = 78 × 128 + 126, so the code is 0xCE 0x7E; then indent 0, text length 5 and its bytes,
  // one operand, and the operand 0.
  EXPECT_EQ(Encode({{10110, 0, text, {0}}}), Bytes({0xCE, 0x7E, 0x00, 0x05, 'H', 'e', 'l', 'l', 'o', 0x01, 0x00}));
  std::vector<TLcfEventScriptLine> lines = {{10110, 0, text, {0}}, {12010, 2, "", {-1, 2147483647, 5}}, {0, 0, "", {}}};
  auto bytes = Encode(lines);
  EXPECT_EQ(Decode(bytes), lines);
  // Four zero bytes are one line: code 0, indent 0, empty text, no operands.
  EXPECT_EQ(Decode(Bytes({0, 0, 0, 0})), (std::vector<TLcfEventScriptLine>{{0, 0, "", {}}}));
  EXPECT_EQ(lines[1].Param(0), -1);
  EXPECT_EQ(lines[1].Param(3), 0);  // beyond the count
  EXPECT_EQ(lines[1].Param(-1), 0);
}

TEST(Script, DamagedBlocksRaiseTheReadError) {
  const std::vector<uint8_t> cases[] = {
      Bytes({0xCE, 0x7E, 0x00}),                              // ends inside a line
      Bytes({1, 0, 5, 'a'}),                                  // text longer than the block
      Bytes({1, 0, 0, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2}),   // operand count far beyond the bytes
      Bytes({1, 0, 0, 3, 1, 2}),                              // one operand short
  };
  for (const auto& bytes : cases) EXPECT_THROW(Decode(bytes), data::EStreamRead);
}

TEST(EventPage, DefaultsAndScriptChunks) {
  data::TLcfEventPageItem page(1);
  datatest::Load(page, Bytes({0}));
  ASSERT_EQ(page.Script().Count(), 1);
  EXPECT_EQ(page.Script().Lines(0).Code, 0);
  EXPECT_EQ(page.Direction, 2);
  EXPECT_EQ(page.MoveFrequency, 3);
  EXPECT_EQ(page.Route().Repeat, 1);

  // The default page ends with its script: size 4 and four zero bytes.
  EXPECT_TRUE(EndsWith(datatest::Save(page), Bytes({51, 1, 4, 52, 4, 0, 0, 0, 0, 0})));

  page.Script().Clear();
  page.Script().Add({10110, 0, "Hi", {}});
  page.Script().Add({0, 0, "", {}});
  page.Condition().Flags = 5;
  page.Condition().ActorID = 0;  // not written, so it reads back as 1
  auto bytes = datatest::Save(page);
  data::TLcfEventPageItem back(1);
  datatest::Load(back, bytes);
  EXPECT_EQ(back.Script().All(), page.Script().All());
  EXPECT_EQ(back.Condition().Flags, 5);
  EXPECT_EQ(back.Condition().ActorID, 1);
}

TEST(EventPage, ScriptSizeLargerThanItsBlockIsHarmless) {
  // Size chunk says 200, the block holds the 4 bytes of one line.
  data::TLcfEventPageItem page(1);
  // 0x81 0x48 is BER for 200 (128 + 72); the line comes from block 52, and saving writes the true
  // size 4.
  datatest::Load(page, Bytes({51, 2, 0x81, 0x48, 52, 4, 0, 0, 0, 0, 0}));
  ASSERT_EQ(page.Script().Count(), 1);
  EXPECT_TRUE(EndsWith(datatest::Save(page), Bytes({51, 1, 4, 52, 4, 0, 0, 0, 0, 0})));
}

TEST(MoveRoute, CommandsDecodeAndRoundTrip) {
  // Code 0 with no operands, 32 with switch 7, 34 with a two-byte name 'AB' and index 3, 35 with
  // name 'S' then 100, 100 and 50: four commands.
  auto block = Bytes({0, 32, 7, 34, 2, 'A', 'B', 3, 35, 1, 'S', 100, 100, 50});
  data::TLcfMoveRoute route;
  route.SetCommands(block.data(), block.size());
  ASSERT_EQ(route.Count(), 4);
  EXPECT_EQ(route.Commands(1).SwitchID, 7);
  EXPECT_EQ(route.Commands(2).SpriteName, "AB");
  EXPECT_EQ(route.Commands(2).SpriteIndex, 3);
  EXPECT_EQ(route.Commands(3).SoundName, "S");
  EXPECT_EQ(route.Commands(3).Balance, 50);

  route.Repeat = 0;
  auto bytes = datatest::Save(route);
  data::TLcfMoveRoute back;
  datatest::Load(back, bytes);
  EXPECT_EQ(back.Count(), 4);
  EXPECT_EQ(back.Repeat, 0);
  EXPECT_EQ(datatest::Save(back), bytes);

  auto truncated = Bytes({0, 34, 2, 'A'});
  // Code 34 claims a two-byte name with only one byte left.
  EXPECT_THROW(route.SetCommands(truncated.data(), truncated.size()), data::EStreamRead);
}

TEST(MoveRoute, SameCodesComparesCodesOnly) {
  auto make = [](std::vector<uint8_t> block) {
    auto r = std::make_unique<data::TLcfMoveRoute>();
    r->SetCommands(block.data(), block.size());
    return r;
  };
  // Operands differ (5 and 9) but codes match; a different code or a different count of commands
  // gives false.
  EXPECT_TRUE(make(Bytes({0, 1, 32, 5}))->SameCodes(*make(Bytes({0, 1, 32, 9}))));
  EXPECT_FALSE(make(Bytes({0, 1}))->SameCodes(*make(Bytes({0, 2}))));
  EXPECT_FALSE(make(Bytes({0, 1}))->SameCodes(*make(Bytes({0}))));
}

TEST(Event, ClearLeavesOnePageAndLookupsRaiseTheirMessages) {
  data::TLcfEvent events;
  // Obtain makes event 3, which comes with one page of ID 1.
  events.Obtain(3).Name = "x";
  EXPECT_EQ(events.Lookup(3).Pages().Count(), 1);
  EXPECT_EQ(events.Lookup(3).Pages().PageByIndex(0).ID, 1);
  try {
    events.Lookup(1);
    ADD_FAILURE();
  } catch (const data::ELookupError& e) {
    EXPECT_STREQ(e.what(), "無効なイベントが指定されました。");
  }
  try {
    // EventByIndex(0) is event 3, the only one; its page list has no index 1.
    events.EventByIndex(0).Pages().PageByIndex(1);
    ADD_FAILURE();
  } catch (const data::ELookupError& e) {
    EXPECT_STREQ(e.what(), "無効なイベントページが指定されました。");
  }
}

}  // namespace

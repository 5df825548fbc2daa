// The interpreter's save record: a round trip with values away from the
// defaults, the one-byte key variable, the map-revision rule, and what a
// damaged record is read as.
#include <gtest/gtest.h>

#include "data/stream.h"
#include "script/script_data.h"
#include "script_world.h"

using namespace testsupport;

namespace {

/// The record of an interpreter as bytes.
std::vector<uint8_t> RecordBytes(TLcfgBaseScripter& s) {
  // Only this interpreter's record is written, so tests can compare records or load them with
  // LoadFromStream without a whole save.
  data::TMemoryStream out;
  s.SaveToStream(out);
  return out.Bytes();
}

/// Fills the foreground interpreter with values away from every default.
void FillForeground(TLcfgScripter& s) {
  // Owner event 2; MakeScript adds one line to those given, so this script has 4 lines, as checked
  // below.
  s.Start(2, MakeScript({SetVar(1, 1), {12010, 2, {0, 1, 0}}, {10110, 0, {}, "Hello"}}));
  TLcfgScriptData& bottom = s.TopFrame();
  bottom.Position = 2;
  bottom.KeyStarted = 1;
  // Writing branch 2 makes the frame hold three branch values.
  bottom.Branch(2) = 255;
  // The pushed frame's owner is event 3; it sits above the first frame.
  TLcfgScriptData& top = s.PushFrame(MakeScript({AddVar(4, 9), AddVar(4, 9)}), 3);
  top.Position = 1;
  top.Branch(0) = 1;
  s.WaitingForMessage = 1;
  s.EndOnEscape = 1;
  s.WaitingForMoves = 1;
  s.WaitingForKey = 1;
  // KeyVariable is not compared after the round trip: the next test shows only its low eight bits
  // come back.
  s.KeyVariable = 0x1234;
  s.KeyDirections = 1;
  s.KeyDecision = 1;
  s.KeyCancel = 1;
  s.WaitFrames = 77;
}

TEST(ScripterRecord, RoundTripsThroughTheSaveFile) {
  ScriptWorld w;
  FillForeground(*w.foreground);
  TLcfgScripter original;
  // A second interpreter filled the same way, outside the save, gives the record the loaded one
  // must match byte for byte.
  FillForeground(original);
  const std::vector<uint8_t> bytes = w.save->SaveToBytes();
  w.save->LoadFromBytes(bytes.data(), bytes.size());
  TLcfgScripter& s = script::Foreground();
  // The loaded foreground interpreter is the same object the save holds under ChunkScripter.
  ASSERT_EQ(&s, w.save->RecordAt(TLcfgSaveData::ChunkScripter));
  ASSERT_EQ(s.Frames.Count(), 2);
  const TLcfgScriptData& bottom = *s.Frames.Items(0);
  // Frames are numbered 1 and 2 from the bottom.
  EXPECT_EQ(bottom.ID, 1);
  EXPECT_EQ(bottom.Position, 2);
  EXPECT_EQ(bottom.EventId, 2);
  EXPECT_EQ(bottom.KeyStarted, 1);
  ASSERT_EQ(bottom.Branches.size(), 3u);
  EXPECT_EQ(bottom.Branches[2], 255);
  // Three lines given plus the one MakeScript adds make 4.
  ASSERT_EQ(bottom.Script.Count(), 4);
  EXPECT_EQ(bottom.Script.Lines(2).Text, "Hello");
  EXPECT_EQ(bottom.Script.Lines(1), (data::TLcfEventScriptLine{12010, 2, "", {0, 1, 0}}));
  const TLcfgScriptData& top = *s.Frames.Items(1);
  EXPECT_EQ(top.ID, 2);
  EXPECT_EQ(top.Position, 1);
  EXPECT_EQ(top.EventId, 3);
  EXPECT_EQ(top.Branches, std::vector<uint8_t>{1});
  EXPECT_EQ(s.WaitingForMessage, 1);
  EXPECT_EQ(s.EndOnEscape, 1);
  EXPECT_EQ(s.WaitingForMoves, 1);
  EXPECT_EQ(s.WaitingForKey, 1);
  // Each of the three key flags was 1, so their sum is 3.
  EXPECT_EQ(s.KeyDirections + s.KeyDecision + s.KeyCancel, 3);
  EXPECT_EQ(s.WaitFrames, 77);
  // The same state saves to the same record.
  EXPECT_EQ(RecordBytes(s), RecordBytes(original));
}

TEST(ScripterRecord, AKeyVariableAboveAByteComesBackAsItsLowEightBits) {
  ScriptWorld w;
  w.foreground->Start(0, MakeScript({}));
  w.foreground->WaitingForKey = 1;
  w.foreground->KeyVariable = 300;
  const std::vector<uint8_t> bytes = w.save->SaveToBytes();
  w.save->LoadFromBytes(bytes.data(), bytes.size());
  // 300 is 256 + 44, so only 44 survives the one-byte field, and the key wait itself stays on.
  EXPECT_EQ(script::Foreground().KeyVariable, 44);
  EXPECT_EQ(script::Foreground().WaitingForKey, 1);
}

TEST(ScripterRecord, AMapEditedSinceTheSaveStartsWithNoScript) {
  ScriptWorld w;
  FillForeground(*w.foreground);
  const std::vector<uint8_t> bytes = w.save->SaveToBytes();
  // Saving the map moves its save counter on, so the saved interpreter no longer matches the map
  // and loads with no script and no wait.
  w.SaveMapFile();  // the map's save counter moves on
  w.save->LoadFromBytes(bytes.data(), bytes.size());
  EXPECT_FALSE(script::Foreground().IsRunning());
  EXPECT_EQ(script::Foreground().WaitFrames, 0);
}

TEST(ScripterRecord, FramesAreRenumberedAndPositionsOutsideTheirScriptEndThem) {
  ScriptWorld w;
  TLcfgRegularScripter source;
  // One given line plus the added one: two lines, indices 0 and 1.
  source.Start(0, MakeScript({AddVar(1, 1)}));  // two lines
  source.PushFrame(MakeScript({AddVar(2, 1)}), 99);
  source.PushFrame(MakeScript({AddVar(3, 1)}), 1);
  source.PushFrame(MakeScript({AddVar(4, 1)}), 0);
  source.Frames.Items(0)->Position = 1;
  // Position 2 is past the last line, index 1, and position -1 is before the first; both of these
  // frames are dropped on loading.
  source.Frames.Items(1)->Position = 2;   // past its end line
  source.Frames.Items(2)->Position = -1;  // before its start
  source.Frames.Items(3)->Position = 0;
  // Stored IDs with gaps.
  source.Frames.Items(0)->SetID(5);
  source.Frames.Items(1)->SetID(9);
  source.Frames.Items(2)->SetID(12);
  source.Frames.Items(3)->SetID(40);
  std::vector<uint8_t> bytes = RecordBytes(source);
  TLcfgRegularScripter loaded;
  data::TMemoryStream in(bytes.data(), bytes.size());
  loaded.LoadFromStream(in);
  ASSERT_EQ(loaded.Frames.Count(), 2);
  EXPECT_EQ(loaded.Frames.Items(0)->ID, 1);
  EXPECT_EQ(loaded.Frames.Items(0)->Position, 1);
  EXPECT_EQ(loaded.Frames.Items(1)->ID, 2);
  // The second surviving frame is the fourth one saved, the script adding to variable 4.
  EXPECT_EQ(loaded.Frames.Items(1)->Script.Lines(0).Params[1], 4);
}

TEST(ScripterRecord, OwnersThatAreNotOnTheMapAreDropped) {
  ScriptWorld w;
  TLcfgRegularScripter source;
  source.Start(99, MakeScript({AddVar(1, 1)}));
  // Owners 99 and -4 are not events of the world's map and load as 0, while owner 3 is kept.
  source.PushFrame(MakeScript({}), -4);
  source.PushFrame(MakeScript({}), 3);
  std::vector<uint8_t> bytes = RecordBytes(source);
  TLcfgRegularScripter loaded;
  data::TMemoryStream in(bytes.data(), bytes.size());
  loaded.LoadFromStream(in);
  ASSERT_EQ(loaded.Frames.Count(), 3);
  EXPECT_EQ(loaded.Frames.Items(0)->EventId, 0);
  EXPECT_EQ(loaded.Frames.Items(1)->EventId, 0);
  EXPECT_EQ(loaded.Frames.Items(2)->EventId, 3);
}

TEST(ScripterRecord, ADamagedScriptBlockLeavesAnEmptyScriptThatEnds) {
  ScriptWorld w;
  TLcfgRegularScripter source;
  source.Start(0, MakeScript({{10110, 0, {1, 2, 3}, "text"}}));
  std::vector<uint8_t> bytes = RecordBytes(source);
  // Cut the script block short: find the frame's script bytes and claim a
  // line longer than the block. The block starts after chunk 2's length.
  TLcfgScriptData& frame = source.TopFrame();
  data::TMemoryStream script;
  // The script alone is saved so its bytes can be found inside the whole record.
  frame.Script.SaveToBytes(script);
  const auto& lines = script.Bytes();
  auto at = std::search(bytes.begin(), bytes.end(), lines.begin(), lines.end());
  ASSERT_NE(at, bytes.end());
  at[3] = 0x7F;  // the text's length (after a two-byte code and the indent), past the block
  TLcfgRegularScripter loaded;
  data::TMemoryStream in(bytes.data(), bytes.size());
  // The line claims more text than the block holds, so the script loads empty and position 0 ends
  // the frame.
  loaded.LoadFromStream(in);
  // Position 0 lies outside an empty script: the frame ends.
  EXPECT_FALSE(loaded.IsRunning());
}

TEST(ScripterRecord, ABranchBlockLongerThanAnyNestingIsCut) {
  ScriptWorld w;
  TLcfgRegularScripter source;
  source.Start(0, MakeScript({}));
  // 5000 branch values, far beyond any nesting the interpreter allows.
  source.TopFrame().Branches.assign(5000, 7);
  std::vector<uint8_t> bytes = RecordBytes(source);
  TLcfgRegularScripter loaded;
  data::TMemoryStream in(bytes.data(), bytes.size());
  loaded.LoadFromStream(in);
  ASSERT_TRUE(loaded.IsRunning());
  // The frame still runs but keeps only kMaxIndent + 1 branch values.
  EXPECT_EQ(loaded.TopFrame().Branches.size(), static_cast<size_t>(script::kMaxIndent) + 1);
}

TEST(BranchHandle, AWriteAfterTheFrameEndedGoesNowhere) {
  ScriptWorld w;
  w.foreground->Start(0, MakeScript({{12410, 0}}));
  // A handle to branch 3; writing through it grows the frame's branches to 4 entries.
  const script::TBranchHandle handle = w.foreground->TopFrame().BranchHandle(3);
  EXPECT_TRUE(script::WriteBranch(handle, 2));
  EXPECT_EQ(script::ReadBranch(handle), 2);
  EXPECT_EQ(w.foreground->TopFrame().Branches.size(), 4u);
  w.foreground->UpdateForeground();  // the script ends
  ASSERT_FALSE(w.foreground->IsRunning());
  // Once the frame ended, writing fails and reading gives -1.
  EXPECT_FALSE(script::WriteBranch(handle, 1));
  EXPECT_EQ(script::ReadBranch(handle), -1);
  // A new frame, perhaps at the same address, is another frame.
  w.foreground->Start(0, MakeScript({}));
  // A new frame, even at the same address, rejects the old handle and stays without branches.
  EXPECT_FALSE(script::WriteBranch(handle, 1));
  EXPECT_TRUE(w.foreground->TopFrame().Branches.empty());
  // A default handle and a handle to index 1001 both fail to write.
  EXPECT_FALSE(script::WriteBranch({}, 1));
  EXPECT_FALSE(script::WriteBranch(w.foreground->TopFrame().BranchHandle(1001), 1));
}

TEST(BranchHandle, AClearedFrameTakesANewSerial) {
  TLcfgScriptData frame(1);
  const script::TBranchHandle before = frame.BranchHandle(0);
  // Clear gives the frame a new serial, so handles taken before it fail while new ones work.
  frame.Clear();
  EXPECT_FALSE(script::WriteBranch(before, 1));
  EXPECT_TRUE(script::WriteBranch(frame.BranchHandle(0), 1));
}

}  // namespace

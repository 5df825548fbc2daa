// The game system state: switches and variables, overrides falling back to
// the database, music and sounds, the face, and its save record.
#include <gtest/gtest.h>

#include "gfx/image.h"
#include "state_world.h"
#include "support/test_paths.h"

namespace {

using testsupport::StateWorld;

struct Music : data::TLcfMusic {
  // Defaults of fade 0, volume 100, tempo 100 and balance 50, so Music("Battle1") differs from the
  // database's music only where a test sets more.
  explicit Music(const std::string& name, int fade = 0, int volume = 100, int tempo = 100, int balance = 50) {
    Name = name;
    FadeIn = fade;
    Volume = volume;
    Tempo = tempo;
    Balance = balance;
  }
};

// Writes the record to a memory stream and returns the bytes written.
std::vector<uint8_t> Encode(data::TCatalogBaseItem& record) {
  data::TMemoryStream s;
  record.SaveToStream(s);
  return s.Bytes();
}

TEST(GameSystem, SwitchesAndVariablesGrowOnDemandAndReadZeroOutside) {
  StateWorld w;
  TLcfgSystem& sys = w.system();
  EXPECT_EQ(sys.SwitchCount, 0);
  EXPECT_EQ(sys.VariableCount, 0);
  // Reading an id that was never set returns 0 and does not grow the storage, for negative, zero
  // and large ids alike.
  for (int id : {-1, 0, 1, 5, 1000}) {
    EXPECT_EQ(sys.Switch(id), 0) << id;
    EXPECT_EQ(sys.Variable(id), 0) << id;
  }
  // Setting id 5 grows the storage to 5, with switches 1 to 4 left at 0.
  sys.SetSwitch(5, 1);
  EXPECT_EQ(sys.SwitchCount, 5);
  EXPECT_EQ(sys.Switch(5), 1);
  EXPECT_EQ(sys.Switch(4), 0);
  sys.SetSwitch(2, 1);
  EXPECT_EQ(sys.SwitchCount, 5) << "a lower ID does not shrink the storage";

  sys.SetVariable(3, -123456789);
  sys.SetVariable(1, 2147483647);
  EXPECT_EQ(sys.VariableCount, 3);
  EXPECT_EQ(sys.Variable(3), -123456789);
  EXPECT_EQ(sys.Variable(1), 2147483647);
  EXPECT_EQ(sys.Variable(2), 0);

  // IDs below 1 or above the cap are ignored and the storage stays small.
  sys.SetSwitch(0, 1);
  sys.SetSwitch(-4, 1);
  sys.SetSwitch(kMaxSwitchVariableId + 1, 1);
  sys.SetVariable(2000000000, 7);
  EXPECT_EQ(sys.SwitchCount, 5);
  EXPECT_EQ(sys.VariableCount, 3);
  EXPECT_EQ(sys.Switch(kMaxSwitchVariableId + 1), 0);
  EXPECT_EQ(sys.Variable(2000000000), 0);
  // kMaxSwitchVariableId is the highest id accepted; one above it is ignored.
  sys.SetSwitch(kMaxSwitchVariableId, 1);
  EXPECT_EQ(sys.Switch(kMaxSwitchVariableId), 1) << "the cap itself is still usable";
}

TEST(GameSystem, SavedBlocksAreLittleEndianAndADamagedCountIsHeldToItsBlock) {
  StateWorld w;
  TLcfgSystem& sys = w.system();
  sys.SetSwitch(2, 1);
  sys.SetVariable(1, 300);
  std::vector<uint8_t> bytes = Encode(sys);
  // Chunk 31 holds the switch count 2, and chunk 32 holds one byte per switch, 0 then 1, so switch
  // 2 is on.
  const std::vector<uint8_t> switches = {31, 1, 2, 32, 2, 0, 1};
  // Chunk 33 holds the variable count 1, and chunk 34 holds 300 as four little-endian bytes: 0x2C
  // + 0x01 × 256 = 300.
  const std::vector<uint8_t> variables = {33, 1, 1, 34, 4, 0x2C, 0x01, 0, 0};
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), switches.begin(), switches.end()), bytes.end());
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), variables.begin(), variables.end()), bytes.end());

  // Counts of 10 switches and 3 variables over blocks of 2 bytes and 5 bytes.
  const uint8_t damaged[] = {31, 1, 10, 32, 2, 1, 1, 33, 1, 3, 34, 5, 7, 0, 0, 0, 9, 0};
  data::TMemoryStream s(damaged, sizeof damaged);
  sys.LoadFromStream(s);
  EXPECT_EQ(sys.SwitchCount, 2);
  EXPECT_EQ(sys.Switch(2), 1);
  EXPECT_EQ(sys.Switch(3), 0);
  EXPECT_EQ(sys.VariableCount, 1);
  EXPECT_EQ(sys.Variable(1), 7);
  // Growing from the held count of 2 gives exactly 4 entries, with no leftover from the damaged
  // count of 10.
  sys.SetSwitch(4, 1);  // grows cleanly from the held count
  EXPECT_EQ(sys.Switches.size(), 4u);
}

TEST(GameSystem, ClearedRecordCarriesOnlyTheAlwaysWrittenChunks) {
  StateWorld w;
  TLcfgSystem& sys = w.system();
  data::TMemoryStream s;
  sys.SaveToStream(s);
  // Walk the chunk ids: scene, the two blocks (empty), the twelve musics,
  // twelve sounds and six transitions.
  std::vector<int> ids;
  data::TMemoryStream r(s.Bytes());
  for (;;) {
    // Each chunk is a BER id, then a BER length, then that many bytes; id 0 ends the record.
    uint32_t id = data::ReadBerInt(r);
    if (id == 0) break;
    ids.push_back(static_cast<int>(id));
    r.Skip(data::ReadBerLength(r));
  }
  // The count chunks 31 and 33 are left out when the counts are zero, while their blocks 32 and 34
  // are still written empty.
  std::vector<int> expected = {1, 32, 34};
  for (int id = 71; id <= 82; ++id) expected.push_back(id);
  for (int id = 91; id <= 102; ++id) expected.push_back(id);
  for (int id = 111; id <= 116; ++id) expected.push_back(id);
  EXPECT_EQ(ids, expected);
  EXPECT_TRUE(r.AtEnd());
}

TEST(GameSystem, OverridesEqualToTheDatabaseAreNotKept) {
  StateWorld w;
  data::TLcfSystem& db = w.database.System;
  db.Music[1].Name = "Battle1";
  db.Sound[4].Name = "Encounter";
  db.Transition[2] = 7;
  db.SystemGraphic = "System1";
  db.WindowTiled = 1;
  TLcfgSystem& sys = w.system();

  EXPECT_EQ(sys.SystemMusic(2).Name, "Battle1");
  // Music slot 2 reads database entry Music[1]: slots count from 1, and the arrays from 0.
  sys.SetSystemMusic(2, Music("Boss", 0, 90));
  EXPECT_EQ(sys.SystemMusic(2).Name, "Boss");
  EXPECT_EQ(sys.SystemMusic(2).Volume, 90);
  // Setting the database's own music clears the override to an empty name, so the database shows
  // through again.
  sys.SetSystemMusic(2, Music("Battle1"));
  EXPECT_EQ(sys.SystemMusicOverride[1].Name, "");
  db.Music[1].Name = "Battle2";  // a later database edit shows through
  EXPECT_EQ(sys.SystemMusic(2).Name, "Battle2");
  // A music equal in name only is a real override.
  sys.SetSystemMusic(2, Music("Battle2", 0, 100, 110));
  EXPECT_EQ(sys.SystemMusicOverride[1].Name, "Battle2");

  data::TLcfSound s;
  s.Name = "Encounter";
  // Sound slot 5 equals database Sound[4] with default settings, so no override is kept; a
  // different volume keeps one.
  sys.SetSystemSound(5, s);
  EXPECT_EQ(sys.SystemSoundOverride[4].Name, "");
  s.Volume = 80;
  sys.SetSystemSound(5, s);
  EXPECT_EQ(sys.SystemSound(5).Volume, 80);

  EXPECT_EQ(sys.Transition(3), 7);
  sys.SetTransition(3, 12);
  EXPECT_EQ(sys.Transition(3), 12);
  sys.SetTransition(3, 7);
  // A transition equal to the database's leaves 255 in the override slot.
  EXPECT_EQ(sys.TransitionOverride[2], 255);

  // Slots outside the tables are silent and have no transition.
  EXPECT_TRUE(sys.SystemMusic(0).IsOff());
  EXPECT_TRUE(sys.SystemSound(13).IsOff());
  EXPECT_EQ(sys.Transition(7), 20);
  // Slot 9 of music and transition slot 0 have no expectation; the sets must simply not fault.
  sys.SetSystemMusic(9, Music("X"));
  sys.SetTransition(0, 3);

  // The system graphic: the database's values clear the override.
  w.links.graphics.clear();
  sys.SetSystemGraphic("Blue", 0, 1);
  EXPECT_EQ(sys.ResolvedSystemGraphicName(), "Blue");
  EXPECT_EQ(sys.ResolvedWindowBackgroundMode(), 0);
  EXPECT_EQ(sys.ResolvedFontKind(), 1);
  // Name, mode and font equal to the database's clear the stored name, and each set is reported to
  // the links as name/mode/font.
  sys.SetSystemGraphic("System1", 1, 0);
  EXPECT_EQ(sys.SystemGraphicName, "");
  EXPECT_EQ(sys.ResolvedWindowBackgroundMode(), 1);
  EXPECT_EQ(w.links.graphics, (std::vector<std::string>{"Blue/0/1", "System1/1/0"}));
}

TEST(GameSystem, ASoundOverrideOfAnInterfaceSlotMovesItsReservation) {
  StateWorld w;
  w.database.System.Sound[0].Name = "Cursor1";
  // Clear reserves the slot-1 sound, the only one of slots 1 to 4 with a name.
  w.system().Clear();
  EXPECT_EQ(w.audio.calls, std::vector<std::string>{"reserve Cursor1"}) << "(OFF) sounds are not reserved";
  w.audio.calls.clear();
  data::TLcfSound s;
  s.Name = "Cursor2";
  // Changing slot 1 cancels the old reservation before reserving the new sound.
  w.system().SetSystemSound(1, s);
  EXPECT_EQ(w.audio.calls, (std::vector<std::string>{"cancel Cursor1", "reserve Cursor2"}));
  w.audio.calls.clear();
  w.system().SetSystemSound(6, s);
  EXPECT_TRUE(w.audio.calls.empty()) << "only slots 1-4 are kept ready";
}

TEST(GameSystem, PlayMusicRestartsOnlyANewOrStoppedPiece) {
  StateWorld w;
  TLcfgSystem& sys = w.system();
  auto& calls = w.audio.calls;
  // A new piece plays, then applies fade-in, volume, tempo and balance, then resets the timing.
  sys.PlayMusic(Music("Town", 1000, 80, 90, 40));
  EXPECT_EQ(calls, (std::vector<std::string>{"play Town", "fadein 1000", "volume 80", "tempo 90", "balance 40",
                                             "reset-timing"}));
  EXPECT_EQ(sys.CurrentMusic.Name, "Town");
  EXPECT_EQ(sys.CurrentMusic.FadeIn, 1000);

  calls.clear();
  // The same name again does not restart: only volume, tempo and balance are applied, followed by
  // reset-timing, and the fade-in is not applied.
  sys.PlayMusic(Music("Town", 0, 60));
  EXPECT_EQ(calls, (std::vector<std::string>{"volume 60", "tempo 100", "balance 50", "reset-timing"}));
  calls.clear();
  sys.PlayMusic(Music("Town"), TMusicForce::Yes);
  EXPECT_EQ(calls.front(), "play Town");

  // Faded out once only; then the same piece starts again.
  calls.clear();
  // The second fade-out makes no call, because MusicStopped is already 1.
  sys.FadeOutMusic(500);
  sys.FadeOutMusic(500);
  EXPECT_EQ(calls, std::vector<std::string>{"fadeout 500"});
  EXPECT_EQ(sys.MusicStopped, 1);
  calls.clear();
  sys.PlayMusic(Music("Town"));
  EXPECT_EQ(calls.front(), "play Town");
  EXPECT_EQ(sys.MusicStopped, 0);

  // "(OFF)" stops the music and still becomes the current music.
  calls.clear();
  sys.PlayMusic(Music("(OFF)"));
  EXPECT_EQ(calls.front(), "stop");
  EXPECT_EQ(sys.CurrentMusic.Name, "(OFF)");
  EXPECT_EQ(sys.MusicStopped, 0);

  // Playing the current music object itself is safe.
  calls.clear();
  sys.StopMusic();
  sys.PlayMusic(sys.CurrentMusic);
  // calls[0] comes from StopMusic itself; calls[1] comes from playing a reference to the very
  // field that PlayMusic assigns.
  EXPECT_EQ(calls[1], "stop");
}

TEST(GameSystem, SoundsNamedOffAreSilent) {
  StateWorld w;
  data::TLcfSound s;
  // A default-constructed sound makes no call to the sound module.
  w.system().PlaySound(s);
  EXPECT_TRUE(w.audio.calls.empty());
  s.Name = "Door";
  s.Volume = 70;
  s.Tempo = 120;
  s.Balance = 20;
  w.system().PlaySound(s);
  // Arguments go through in the order volume, tempo, balance.
  EXPECT_EQ(w.audio.calls, std::vector<std::string>{"sound Door 70 120 20"});
}

TEST(GameSystem, FaceCellsComeFromTheFaceSet) {
  StateWorld w;
  TLcfgSystem& sys = w.system();

  struct Case {
    int index;
    bool flipped;
    int left, right;
  } cases[] = {{0, false, 1, 2}, {5, false, 11, 12}, {5, true, 12, 11}, {3, false, 7, 8}};
  for (const Case& c : cases) {
    sys.FaceSetName = "Hero";
    sys.FaceIndex = c.index;
    sys.FaceFlipped = c.flipped;
    sys.RefreshFace();
    const gfx::TLumenSheet& face = sys.FaceSheet();
    ASSERT_EQ(face.Width(), 48);
    ASSERT_EQ(face.Height(), 48);
    // Row 10 column 0 lies in the left half of the cell, and row 47 column 47 lies in the right
    // half.
    EXPECT_EQ(face.Row(10)[0], c.left) << c.index;
    EXPECT_EQ(face.Row(47)[47], c.right) << c.index;
    EXPECT_TRUE(face.Transparent());
  }
  // A cell below the image comes out empty; no face clears the sheet.
  sys.FaceIndex = 12;
  sys.RefreshFace();
  EXPECT_TRUE(sys.FaceSheet().RectAllTransparent(sys.FaceSheet().BoundsRect()));
  sys.FaceSetName.clear();
  sys.RefreshFace();
  EXPECT_TRUE(sys.FaceSheet().RectAllTransparent(sys.FaceSheet().BoundsRect()));
  // A face shows only with a face-set name and FaceAllowed set.
  EXPECT_FALSE(sys.FaceVisible());
  sys.FaceSetName = "Hero";
  sys.FaceAllowed = 1;
  EXPECT_TRUE(sys.FaceVisible());

  sys.FaceSetName = "Nobody";
  // Refreshing directly with a missing face set throws; only a load turns this into a warning, as
  // the next test shows.
  EXPECT_ANY_THROW(sys.RefreshFace());
}

TEST(GameSystem, ASavedFaceTheGameLacksKeepsTheSaveReadable) {
  // A save made while a message showed a face the game no longer carries (or one read where
  // the game is not, as tools and tests read it) still loads: the face is not drawn, a
  // warning says so, and the save is written back as it was.
  StateWorld w;
  w.system().FaceSetName = "Nobody";
  w.system().FaceIndex = 2;
  const std::vector<uint8_t> file = w.save->EncodeFile();
  std::vector<std::string> warnings;
  state::State().Warning = [&](const std::string& line) { warnings.push_back(line); };
  EXPECT_NO_THROW(w.save->LoadFromBytes(file.data(), file.size()));
  // Clears the handler before the local vector it writes to goes out of scope.
  state::State().Warning = nullptr;
  EXPECT_EQ(w.system().FaceSetName, "Nobody");
  EXPECT_TRUE(w.system().FaceSheet().RectAllTransparent(w.system().FaceSheet().BoundsRect()));
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_EQ(w.save->EncodeFile(), file);
}

TEST(GameSystem, RecordRoundTripKeepsEveryField) {
  StateWorld w;
  TLcfgSystem& a = w.system();
  a.Scene = SceneSaveLoad;
  // A frame count near the top of 32 bits survives the round trip.
  a.FrameCount = 0xFFFFFFF0u;
  a.SystemGraphicName = "Blue";
  a.WindowBackgroundMode = 1;
  a.FontKind = 1;
  a.SetSwitch(3, 1);
  a.SetVariable(4, -9);
  a.MessageTransparent = 1;
  a.MessagePosition = 0;
  a.MessageAutoMove = 0;
  a.MessageEventsContinue = 1;
  a.FaceIndex = 6;
  a.FaceRight = 1;
  a.FaceFlipped = 1;
  a.FaceAllowed = 1;
  a.MusicStopped = 1;
  a.CurrentMusic.Name = "Now";
  a.MusicBeforeVehicle.Name = "Vehicle";
  a.MusicBeforeBattle.Name = "Battle";
  a.MemorizedMusic.Name = "Kept";
  a.MemorizedMusic.Tempo = 120;
  for (int i = 0; i < 8; ++i) a.SystemMusicOverride[static_cast<size_t>(i)].Name = "M" + std::to_string(i);
  for (int i = 0; i < 12; ++i) a.SystemSoundOverride[static_cast<size_t>(i)].Name = "S" + std::to_string(i);
  for (int i = 0; i < 6; ++i) a.TransitionOverride[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  a.TeleportAllowed = 0;
  a.EscapeAllowed = 0;
  a.SaveAllowed = 0;
  a.MenuAllowed = 0;
  a.BattleBackground = "Desert";
  a.SaveCount = 12;
  a.LastSaveSlot = 9;
  std::vector<uint8_t> bytes = Encode(a);

  TLcfgSystem b;
  data::TMemoryStream s(bytes);
  b.LoadFromStream(s);
  // Re-encoding the loaded record gives the same bytes.
  EXPECT_EQ(Encode(b), bytes);
  EXPECT_EQ(b.Scene, SceneSaveLoad);
  EXPECT_EQ(b.FrameCount, 0xFFFFFFF0u);
  EXPECT_EQ(b.Variable(4), -9);
  EXPECT_EQ(b.SystemMusicOverride[4].Name, "M4") << "music slot 5 sits at chunk 79";
  EXPECT_EQ(b.MemorizedMusic.Tempo, 120);
  EXPECT_EQ(b.LastSaveSlot, 9);
  EXPECT_EQ(w.links.graphics.back(), "Blue/1/1") << "loading hands the graphic its resolved choice";
}

}  // namespace

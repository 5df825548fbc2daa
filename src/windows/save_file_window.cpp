/*
 * Fills one slot of the save and load screen from that slot's header and draws the party's faces
 * beside it. Fill reads the header into a separate save object, marks the slot empty, damaged or
 * used, and draws its text. The four face sheets are loaded in Fill, drawn over the window frame
 * in DrawOn and cleared again in Fill and Hide.
 */
#include "windows/save_file_window.h"

#include <cstdio>
#include <filesystem>

#include "data/database.h"
#include "gfx/lumen_draw.h"
#include "shell/globals.h"
#include "state/face.h"
#include "state/globals.h"
#include "state/save_data.h"

namespace windows {

namespace {

// Vocabulary chunks for the slot label, the level word and the hit-point word.
constexpr int kSlotWord = 148, kLevelWord = 128, kHpWord = 129;
/// "データが壊れています": shown in a slot whose file cannot be read.
constexpr const char* kDamagedText = "\x83\x66\x81\x5b\x83\x5e\x82\xaa\x89\xf3\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb7";

std::string Vocabulary(int chunk) {
  const data::TLcfDataBase* db = data::DataGlobals().DataBase;
  // With no database loaded, every word is empty.
  return db ? db->Vocabulary.Text(chunk) : std::string();
}

std::string Format(const char* format, int value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

/// Whether the slot has a file at all (found in any letter case).
bool SlotFileExists(const TLcfgSaveData& save, int slot) {
  try {
    std::error_code ec;
    // The error_code form reports filesystem errors through ec; the catch turns any other
    // exception from building the path into "no file".
    return std::filesystem::is_regular_file(save.SavePath(slot), ec);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

TLcfSaveFileWindow::TLcfSaveFileWindow() {
  for (auto& face : Faces) face = state::NewFaceSheet();
}

void TLcfSaveFileWindow::Fill(int slot, TSaveScreenMode mode) {
  Slot = slot;
  Layout(0, 0, 320, 64, false);
  ItemCount = 1;
  const std::string word = Vocabulary(kSlotWord);
  // The cursor covers the label: a four-byte word gives 6 * 4 + 15 = 39 pixels.
  CursorWidth = 6 * static_cast<int>(word.size()) + 15;

  // A header is read into a probe, so the game state stays as it is.
  TLcfgSaveData probe;
  const bool read = probe.LoadHeader(slot);
  SavedAt = read ? probe.SavedAt() : 0;
  Damaged = !read && SlotFileExists(probe, slot);
  // A zero, negative or NaN save time counts as an empty slot, so each later test only needs
  // SavedAt > 0.
  if (!(SavedAt > 0)) SavedAt = 0;

  // An unused slot is drawn in colour 3 only when loading; when saving, every slot looks open to
  // choose.
  const int labelColour = SavedAt > 0 || mode == TSaveScreenMode::Save ? 0 : 3;
  DrawText(8, 8, true, labelColour, word + "\x01" + Format("%2d", slot));
  // Faces are cleared before the header is checked, so a damaged or empty slot never keeps the
  // faces of the slot shown before it.
  for (auto& face : Faces) face.ClearSheet();
  if (Damaged) DrawText(8, 24, true, 3, kDamagedText);
  if (SavedAt <= 0) return;

  DrawText(8, 24, true, 0, probe.LeaderName());
  DrawText(8, 40, true, 1, Vocabulary(kLevelWord));
  DrawText(20, 40, true, 0, Format("%2d", probe.LeaderLevel()));
  DrawText(50, 40, true, 1, Vocabulary(kHpWord));
  DrawText(62, 40, true, 0, Format("%3d", probe.LeaderHp()));
  for (int m = 0; m < 4; ++m) {
    const state::TFace face = probe.FaceOf(m);
    // A party place with no face name stays blank.
    if (face.Name.empty()) continue;
    try {
      state::LoadFaceCell(Faces[size_t(m)], face.Name, face.Index, false);
    } catch (const std::exception&) {
      // A missing or unreadable face picture leaves the place empty.
      Faces[size_t(m)].ClearSheet();
    }
  }
}

void TLcfSaveFileWindow::Draw() {
  if (gfx::TLumenDraw* draw = shell::Shell().LumenDraw) DrawOn(draw->Board);
}

void TLcfSaveFileWindow::DrawOn(gfx::TLumenBoard& board) {
  TLcfWindow::DrawOn(board);
  if (!IsOpen()) return;
  for (int m = 0; m < 4; ++m) {
    gfx::TLumenSheet& face = Faces[size_t(m)];
    // Faces are drawn after the frame so they lie on top of it, 56 pixels apart starting 96 pixels
    // from the window's left edge.
    if (face.Width() > 0) board.DrawSheet(X + 96 + 56 * m, Y + 8, face, face.BoundsRect());
  }
}

void TLcfSaveFileWindow::Hide() {
  TLcfWindow::Hide();
  for (auto& face : Faces) face.ClearSheet();
}

}  // namespace windows

/*
 * Caches character-set pictures by name in three parallel vectors, names, sheets and used marks,
 * sharing one slot index, and draws single character frames from them. AcquireCharSet returns an
 * existing slot or loads the picture into a new one, marking it used either way. ClearUsedMarks,
 * then acquisitions, then TrimCache lets unused sheets drop out once the cache is large. Because
 * TrimCache erases entries, slot numbers held from before a trim can point at a different sheet
 * afterwards.
 */
#include "gamegfx/charset_graphic.h"

#include <cstdlib>
#include <stdexcept>

#include "shell/file_lookup.h"

namespace gamegfx {

int TLcfCharSetGraphic::FindCharSet(const std::string& name) const {
  for (size_t i = 0; i < Names_.size(); ++i)
    if (Names_[i] == name) return int(i);
  return -1;
}

int TLcfCharSetGraphic::AcquireCharSet(const std::string& name) {
  int slot = FindCharSet(name);
  if (slot >= 0) {
    Used_[size_t(slot)] = 1;
    return slot;
  }
  auto sheet = std::make_unique<gfx::TLumenSheet>(kSheetWidth, kSheetHeight);
  // A load failure throws before anything is pushed, keeping the three vectors the same length.
  sheet->LoadFromFile(shell::FindMediaFile(name, "CharSet", shell::MediaKind::Image), gfx::TRaise::Yes);
  Names_.push_back(name);
  Sheets_.push_back(std::move(sheet));
  Used_.push_back(1);
  return int(Names_.size()) - 1;
}

gfx::TLumenSheet& TLcfCharSetGraphic::CharSetSheet(int slot) {
  if (slot < 0 || size_t(slot) >= Sheets_.size()) throw std::out_of_range("character set slot");
  return *Sheets_[size_t(slot)];
}

void TLcfCharSetGraphic::DrawCharacter(gfx::TLumenBoard& board, int x, int y, int slot, int c, int d, int p,
                                       int bushMode) {
  if (slot < 0 || size_t(slot) >= Sheets_.size()) return;
  if (bushMode < 0 || bushMode > 3) return;
  gfx::TLumenSheet& sheet = *Sheets_[size_t(slot)];
  // Wraps the character index into 0..7: 11 becomes 3 and -3 becomes 3.
  c = std::abs(c % 8);
  if (d < 0 || d > 3) d = 0;
  if (p == 3) p = 1;
  if (p < 0 || p > 2) p = 0;
  // Eight characters sit four across and two down, each a 72 × 128 block: c = 5 gives left 72 +
  // kFrameWidth × p and top 128 + kFrameHeight × d.
  const int left = (c % 4) * 72 + kFrameWidth * p;
  const int top = (c / 4) * 128 + kFrameHeight * d;

  sheet.SetTransparent(Transparent);
  sheet.LocalColor.SetColor(100, 100, 100, Gray ? 0 : 100, FlashRed, FlashGreen, FlashBlue, FlashStrength);
  // Each step of Translucency lowers opacity by 30: 2 gives 195, with half at 97.
  const int full = 255 - 30 * Translucency;
  const int half = full / 2;
  const int dx = x - 12;
  auto part = [&](int firstRow, int rows, int opacity) {
    sheet.SetOpacity(opacity);
    // Drawn upward from y - 32 and sideways from x - 12.
    board.DrawSheet(dx, y - 32 + firstRow, sheet, gfx::Bounds(left, top + firstRow, kFrameWidth, rows));
  };
  // Bush modes draw the lower 11 or 16 rows, or the whole frame in mode 3, at half opacity.
  switch (bushMode) {
    case 0:
      part(0, 32, full);
      break;
    case 1:
      part(0, 21, full);
      part(21, 11, half);
      break;
    case 2:
      part(0, 16, full);
      part(16, 16, half);
      break;
    case 3:
      part(0, 32, half);
      break;
  }
  // Restores full opacity so later draws of the shared sheet are not left translucent.
  sheet.SetOpacity(255);
}

void TLcfCharSetGraphic::ClearUsedMarks() {
  for (uint8_t& u : Used_) u = 0;
}

void TLcfCharSetGraphic::TrimCache() {
  size_t i = 0;
  // The last entry is never removed; after an erase, i stays put and checks the next entry.
  while (i + 1 < Names_.size()) {
    if (Used_[i]) {
      ++i;
      continue;
    }
    // Trimming stops once the cache has fewer than kKeepCount entries.
    if (Names_.size() < size_t(kKeepCount)) return;
    Names_.erase(Names_.begin() + std::ptrdiff_t(i));
    Sheets_.erase(Sheets_.begin() + std::ptrdiff_t(i));
    Used_.erase(Used_.begin() + std::ptrdiff_t(i));
  }
}

void TLcfCharSetGraphic::ClearCache() {
  Names_.clear();
  Sheets_.clear();
  Used_.clear();
  // Besides the sheets, every draw setting returns to its start value.
  Transparent = false;
  Translucency = 0;
  Gray = false;
  FlashRed = FlashGreen = FlashBlue = FlashStrength = 0;
}

}  // namespace gamegfx

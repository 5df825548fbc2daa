/*
 * Implements the colour controls and the palette sheets. Each colour-control setter writes into
 * the eight-value array through Assign, which does nothing for unchanged values and otherwise asks
 * the owning sheet to rebuild. A sheet keeps 8-bit indices and a 256-entry RGB palette;
 * RebuildPalette turns that palette, both controls and the brightness into 16-bit display entries
 * with red in bits 11-15, green in 5-10 and blue in 0-4. Every load clears the sheet, decodes into
 * a bitmap and goes through CopyFromBitmap, which copies pixels, takes the palette and rebuilds.
 * Region queries and blits cut their rectangles to BoundsRect before reading rows.
 */
#include "gfx/sheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "gfx/clip.h"
#include "gfx/image.h"

namespace gfx {

// ---- TLumenColorControl ----

void TLumenColorControl::Assign(int first, std::span<const int> values, TRebuild rebuild) {
  // Returning before the copy means re-sending the current setting never triggers a palette
  // rebuild.
  if (std::equal(values.begin(), values.end(), Values_.begin() + first)) return;
  std::copy(values.begin(), values.end(), Values_.begin() + first);
  // A control with no owner still stores its values but rebuilds nothing.
  if (rebuild == TRebuild::Yes && Owner_ != nullptr) Owner_->RebuildPalette();
}

void TLumenColorControl::ResetColor(TRebuild rebuild) {
  const int v[8] = {100, 100, 100, 100, 0, 0, 0, 0};
  Assign(0, v, rebuild);
}

void TLumenColorControl::SetTone(int red, int green, int blue, int saturation, TRebuild rebuild) {
  const int v[4] = {red, green, blue, saturation};
  Assign(0, v, rebuild);
}

void TLumenColorControl::SetFlash(int red, int green, int blue, int strength, TRebuild rebuild) {
  const int v[4] = {red, green, blue, strength};
  // Writes only slots 4-7, so the tone set earlier is kept.
  Assign(4, v, rebuild);
}

void TLumenColorControl::SetColor(int red, int green, int blue, int saturation, int flashRed,
                                  int flashGreen, int flashBlue, int flashStrength,
                                  TRebuild rebuild) {
  const int v[8] = {red, green, blue, saturation, flashRed, flashGreen, flashBlue, flashStrength};
  Assign(0, v, rebuild);
}

// ---- TLumenSheet ----

TLumenSheet::TLumenSheet() = default;

TLumenSheet::TLumenSheet(int w, int h) { SetSize(w, h); }

// The colour controls are already bound to this sheet by their member initializers; the assignment
// copies their values, not their owner.
TLumenSheet::TLumenSheet(const TLumenSheet& other) { *this = other; }

TLumenSheet& TLumenSheet::operator=(const TLumenSheet& other) {
  if (this == &other) return *this;
  Width_ = other.Width_;
  Height_ = other.Height_;
  Pixels_ = other.Pixels_;
  CopyAttributes(other);
  return *this;
}

// Moving copies the colour values from the other sheet; each control's owner stays the sheet it
// belongs to.
TLumenSheet::TLumenSheet(TLumenSheet&& other) noexcept { *this = std::move(other); }

TLumenSheet& TLumenSheet::operator=(TLumenSheet&& other) noexcept {
  if (this == &other) return *this;
  Width_ = other.Width_;
  Height_ = other.Height_;
  Pixels_ = std::move(other.Pixels_);
  // The source is left as a consistent 0×0 sheet, so its Row and size still agree.
  other.Width_ = other.Height_ = 0;
  other.Pixels_.clear();
  CopyAttributes(other);
  return *this;
}

void TLumenSheet::CopyAttributes(const TLumenSheet& other) {
  Palette_ = other.Palette_;
  DisplayPalette_ = other.DisplayPalette_;
  Transparent_ = other.Transparent_;
  Opacity_ = other.Opacity_;
  AutoSize_ = other.AutoSize_;
  Brightness_ = other.Brightness_;
  LocalColor = other.LocalColor;
  ScreenColor = other.ScreenColor;
}

void TLumenSheet::SetPaletteEntry(int i, uint8_t red, uint8_t green, uint8_t blue) {
  // Indices outside 0-255 are ignored.
  if (i < 0 || i > 255) return;
  Palette_[i] = TPaletteEntry{red, green, blue};
}

void TLumenSheet::SetOpacity(int opacity) { Opacity_ = std::clamp(opacity, 0, 255); }

void TLumenSheet::SetBrightness(int b) { Brightness_ = std::clamp(b, 0, 200); }

void TLumenSheet::SetSize(int w, int h) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  // Same size keeps the existing pixels, which are not zeroed.
  if (w == Width_ && h == Height_) return;
  // Swapping with an empty vector releases the old buffer before the new one is allocated.
  std::vector<uint8_t>().swap(Pixels_);
  Pixels_.assign(size_t(w) * size_t(h), 0);
  Width_ = w;
  Height_ = h;
}

void TLumenSheet::ClearSheet() {
  std::fill(Pixels_.begin(), Pixels_.end(), uint8_t(0));
  Palette_.fill(TPaletteEntry{});
  DisplayPalette_.fill(0);
}

void TLumenSheet::FreePixels() {
  std::vector<uint8_t>().swap(Pixels_);
  Width_ = 0;
  Height_ = 0;
}

namespace {

// Raises a channel towards its top value by percent − 100, or scales it down by percent.
int Level(int c, int percent, int top) {
  // With c 20 and top 31, percent 150 gives 20 + 50·11/100 = 25 and percent 50 gives 10.
  if (percent > 100) return c + (percent - 100) * (top - c) / 100;
  if (percent < 100) return percent * c / 100;
  return c;
}

}  // namespace

void TLumenSheet::RebuildPalette() {
  // Combined tone: the object's and the screen's levels add around 100. The clamp keeps any
  // value a script stores from pushing a channel out of its bit field.
  auto combine = [](int local, int screen) {
    // Local 120 with screen 90 gives 110; the 64-bit sum cannot overflow for any stored values.
    return int(std::clamp<int64_t>(int64_t(local) + screen - 100, 0, 200));
  };
  const int lr = combine(LocalColor.Red(), ScreenColor.Red());
  const int lg = combine(LocalColor.Green(), ScreenColor.Green());
  const int lb = combine(LocalColor.Blue(), ScreenColor.Blue());
  const int ls = combine(LocalColor.Saturation(), ScreenColor.Saturation());
  struct TFlash {
    int r, g, b, s;
  };
  auto flashOf = [](const TLumenColorControl& c) {
    return TFlash{std::clamp(c.FlashRed(), 0, 31), std::clamp(c.FlashGreen(), 0, 31),
                  std::clamp(c.FlashBlue(), 0, 31), std::clamp(c.FlashStrength(), 0, 32)};
  };
  const TFlash flashes[2] = {flashOf(LocalColor), flashOf(ScreenColor)};
  const int bright = std::clamp(Brightness_, 0, 200);

  // After the saturation every step works on each channel alone: the tone, both flashes and
  // the brightness are worked out once per channel value, and each entry is three lookups.
  auto channel = [&](int c, int tone, int top, int flashScale, int TFlash::*field) {
    c = Level(c, tone, top);
    for (const TFlash& f : flashes) {
      if (f.s <= 0) continue;
      // Strength s takes s/32 of the flash colour and the rest from the channel; green's flash is
      // doubled because its field is 0-63. For c 10, flash 31, s 16 on red: (16·31 + 16·10)/32 =
      // 20. The local flash is applied before the screen's.
      c = (f.s * flashScale * (f.*field) + (32 - f.s) * c) / 32;
    }
    // Brightness is applied last, after both flashes, and the clamp keeps the value in its field.
    return std::clamp(Level(c, bright, top), 0, top);
  };
  std::array<uint16_t, 32> reds, blues;
  std::array<uint16_t, 64> greens;
  for (int c = 0; c < 32; ++c) {
    // Red lands in bits 11-15 and blue in bits 0-4; the three table entries never overlap.
    reds[size_t(c)] = uint16_t(channel(c, lr, 31, 1, &TFlash::r) << 11);
    blues[size_t(c)] = uint16_t(channel(c, lb, 31, 1, &TFlash::b));
  }
  for (int c = 0; c < 64; ++c) greens[size_t(c)] = uint16_t(channel(c, lg, 63, 2, &TFlash::g) << 5);

  // The saturation mixes the channels; it keeps each within its field, so the lookups
  // stay inside the tables.
  for (int i = 0; i < 256; ++i) {
    // Reduces the 8-bit channels to the 5-6-5 field widths that index the tables.
    int r = Palette_[i].Red / 8, g = Palette_[i].Green / 4, b = Palette_[i].Blue / 8;
    if (ls < 100) {
      // y is on the 5-bit scale; green uses 2·y because its field is twice as wide. At ls 0 every
      // entry becomes r = y, g = 2y, b = y, and any ls below 100 mixes between gray and the
      // original, which stays inside each field.
      const int y = (3 * r + 3 * g + b) / 10;
      r = (y * (100 - ls) + ls * r) / 100;
      g = ((100 - ls) * 2 * y + ls * g) / 100;
      b = (y * (100 - ls) + ls * b) / 100;
    } else if (ls > 100) {
      const int y = (3 * r + 3 * g + b) / 10;
      // h weights the original, l weights a push away from gray (3r − 2y); at ls 200 red becomes
      // 3r − 2y, clamped to its field.
      const int h = 200 - ls, l = ls - 100;
      r = std::clamp((h * r + l * (3 * r - 2 * y)) / 100, 0, 31);
      g = std::clamp((h * g + l * (3 * g - 4 * y)) / 100, 0, 63);
      b = std::clamp((h * b + l * (3 * b - 2 * y)) / 100, 0, 31);
    }
    DisplayPalette_[i] = uint16_t(reds[size_t(r)] | greens[size_t(g)] | blues[size_t(b)]);
  }
}

namespace {

// Hexcone model: hue 0-360 degrees, saturation and value 0-255.
void RgbToHsv(const TPaletteEntry& e, double& hue, int& sat, int& val) {
  const int mx = std::max({e.Red, e.Green, e.Blue});
  const int mn = std::min({e.Red, e.Green, e.Blue});
  val = mx;
  // For (200, 100, 50): sat = 150·255/200 = 191.
  sat = mx == 0 ? 0 : (mx - mn) * 255 / mx;
  hue = 0;
  if (mx == mn) return;
  const double d = mx - mn;
  if (mx == e.Red) hue = 60.0 * (e.Green - e.Blue) / d;
  else if (mx == e.Green) hue = 120.0 + 60.0 * (e.Blue - e.Red) / d;
  else hue = 240.0 + 60.0 * (e.Red - e.Green) / d;
  // A red maximum with blue above green gives a negative angle, moved into 0-360 here.
  if (hue < 0) hue += 360;
}

uint8_t RoundChannel(double v) { return uint8_t(std::clamp(std::nearbyint(v), 0.0, 255.0)); }

TPaletteEntry HsvToRgb(int hue, int sat, int val) {
  // Zero saturation is gray: all three channels equal the value.
  if (sat == 0) return TPaletteEntry{uint8_t(val), uint8_t(val), uint8_t(val)};
  const double s = sat / 255.0, v = val;
  // Hue is 0-359 here; the sector picks the 60-degree slice and f the position inside it.
  const int sector = (hue / 60) % 6;
  const double f = (hue % 60) / 60.0;
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (sector) {
    case 0: return TPaletteEntry{RoundChannel(v), RoundChannel(t), RoundChannel(p)};
    case 1: return TPaletteEntry{RoundChannel(q), RoundChannel(v), RoundChannel(p)};
    case 2: return TPaletteEntry{RoundChannel(p), RoundChannel(v), RoundChannel(t)};
    case 3: return TPaletteEntry{RoundChannel(p), RoundChannel(q), RoundChannel(v)};
    case 4: return TPaletteEntry{RoundChannel(t), RoundChannel(p), RoundChannel(v)};
    default: return TPaletteEntry{RoundChannel(v), RoundChannel(p), RoundChannel(q)};
  }
}

}  // namespace

void TLumenSheet::ShiftHue(int degrees) {
  if (degrees != 0) {
    // Index 0 is the transparent colour of most sheets and keeps its exact value.
    for (int i = 1; i < 256; ++i) {
      double hue;
      int sat, val;
      RgbToHsv(Palette_[i], hue, sat, val);
      // Rounded to whole degrees because HsvToRgb takes an int hue.
      const double turned = std::nearbyint(hue + degrees);
      int h = int(std::fmod(turned, 360.0));
      // fmod keeps the sign: hue 10 turned by −400 gives −30, moved to 330; hue 350 turned by 30
      // gives 20.
      if (h < 0) h += 360;
      Palette_[i] = HsvToRgb(h, sat, val);
    }
  }
  // Rebuilds even for zero degrees, so the display palette is refreshed either way.
  RebuildPalette();
}

void TLumenSheet::CopyFromBitmap(const TLumenBitmap& bitmap, int x, int y) {
  if (bitmap.BitsPerPixel() != 8) throw EInvalidGraphic("画像フォーマットが不正です");
  // Without AutoSize the sheet keeps its size and the copy is cut to it.
  if (AutoSize_) SetSize(bitmap.Width(), bitmap.Height());
  // The part of the source left of or above the image does not exist; cut it away and move
  // the destination along, as every blit does.
  int dx = 0, dy = 0;
  if (x < 0) {
    // x = −5 gives dx = 5: source column 0 goes to sheet column 5. Bounding dx by the width keeps
    // Width_ − dx from going negative.
    dx = int(std::min<int64_t>(-int64_t(x), Width_));
    x = 0;
  }
  if (y < 0) {
    dy = int(std::min<int64_t>(-int64_t(y), Height_));
    y = 0;
  }
  // Either count can be zero or negative, in which case nothing is copied; 64-bit arithmetic
  // avoids overflow near the int limits.
  const int64_t w = std::min<int64_t>(Width_ - dx, int64_t(bitmap.Width()) - x);
  const int64_t h = std::min<int64_t>(Height_ - dy, int64_t(bitmap.Height()) - y);
  for (int64_t j = 0; j < h && w > 0; ++j) {
    std::memcpy(Row(int(dy + j)) + dx, bitmap.Row(int(y + j)) + x, size_t(w));
  }
  // The palette is taken even when no pixel was copied.
  Palette_ = bitmap.Palette();
  RebuildPalette();
}

void TLumenSheet::LoadBitmap(const TLumenBitmap& bitmap) { CopyFromBitmap(bitmap, 0, 0); }

namespace {

/// Runs a load into a cleared sheet; any failure leaves the sheet cleared and
/// passes on only when the caller asked for it.
template <typename Load>
void LoadClearedOnFailure(TLumenSheet& sheet, TRaise raise, Load load) {
  // Pixels outside the copied area and unset palette slots stay zero after a successful load.
  sheet.ClearSheet();
  try {
    load();
  } catch (...) {
    // Wipes whatever a failed load already wrote.
    sheet.ClearSheet();
    if (raise == TRaise::Yes) throw;
  }
}

}  // namespace

void TLumenSheet::LoadFromFile(const std::string& path, TRaise raise) {
  // An empty path only clears the sheet and raises nothing, even with TRaise::Yes.
  if (path.empty()) {
    ClearSheet();
    return;
  }
  LoadClearedOnFailure(*this, raise, [&] {
    TLumenBitmap bitmap;
    LoadImageFile(bitmap, path);
    LoadBitmap(bitmap);
  });
}

void TLumenSheet::LoadFromMemory(std::span<const uint8_t> bytes, TRaise raise) {
  LoadClearedOnFailure(*this, raise, [&] {
    TLumenBitmap bitmap;
    LoadImageBytes(bitmap, bytes);
    LoadBitmap(bitmap);
  });
}

void TLumenSheet::LoadFromXyzMemory(std::span<const uint8_t> bytes, TRaise raise) {
  LoadClearedOnFailure(*this, raise, [&] {
    TLumenBitmap bitmap;
    DecodeXyz(bitmap, bytes);
    LoadBitmap(bitmap);
  });
}

void TLumenSheet::MirrorHorizontally() {
  for (int y = 0; y < Height_; ++y) std::reverse(Row(y), Row(y) + Width_);
}

bool TLumenSheet::RectsEqual(const TRect& r1, const TRect& r2) const {
  // Width and Height saturate, so even inverted or huge rectangles compare without overflow.
  if (r1.Width() != r2.Width() || r1.Height() != r2.Height()) return false;
  // Two empty rectangles of equal size match wherever they lie.
  if (r1.IsEmpty()) return true;
  const TRect b = BoundsRect();
  // Intersect returns a rectangle unchanged only when it lies wholly inside the sheet.
  if (Intersect(r1, b) != r1 || Intersect(r2, b) != r2) return false;
  for (int j = 0; j < r1.Height(); ++j) {
    if (std::memcmp(Row(r1.Top + j) + r1.Left, Row(r2.Top + j) + r2.Left, size_t(r1.Width())) != 0)
      return false;
  }
  return true;
}

bool TLumenSheet::RectAllTransparent(const TRect& r) const {
  // A rectangle outside the sheet intersects to {0, 0, 0, 0}, so no row is checked and the answer
  // is true.
  const TRect c = Intersect(r, BoundsRect());
  for (int y = c.Top; y < c.Bottom; ++y)
    if (std::any_of(Row(y) + c.Left, Row(y) + c.Right, [](uint8_t p) { return p != 0; }))
      return false;
  return true;
}

bool TLumenSheet::RectAllOpaque(const TRect& r) const {
  const TRect c = Intersect(r, BoundsRect());
  for (int y = c.Top; y < c.Bottom; ++y)
    if (std::find(Row(y) + c.Left, Row(y) + c.Right, uint8_t(0)) != Row(y) + c.Right) return false;
  return true;
}

void TLumenSheet::FillIndex(const TRect& r, uint8_t index) {
  const TRect c = Intersect(r, BoundsRect());
  for (int y = c.Top; y < c.Bottom; ++y) std::fill(Row(y) + c.Left, Row(y) + c.Right, index);
}

void TLumenSheet::DrawSheet(int x, int y, const TLumenSheet& source, const TRect& r) {
  // c.Source is the part of r read from the source and (c.X, c.Y) the matching target corner, both
  // cut to the two sheets.
  const TClippedCopy c = ClipCopy(x, y, r, source.BoundsRect(), BoundsRect());
  if (c.IsEmpty()) return;
  const int w = c.Source.Width();
  // Drawing a sheet onto itself reads from a copy, so overlapping rectangles work.
  TLumenSheet copy;
  const TLumenSheet* from = &source;
  if (&source == this) {
    // Copies the whole sheet, so rows written earlier in the loop are never read back as source.
    copy = source;
    from = &copy;
  }
  for (int j = 0; j < c.Source.Height(); ++j) {
    const uint8_t* in = from->Row(c.Source.Top + j) + c.Source.Left;
    uint8_t* out = Row(c.Y + j) + c.X;
    // Transparency is the source's setting; skipped index-0 pixels leave the destination
    // unchanged.
    if (!source.Transparent()) {
      std::memcpy(out, in, size_t(w));
    } else {
      for (int i = 0; i < w; ++i)
        if (in[i] != 0) out[i] = in[i];
    }
  }
}

}  // namespace gfx

// Small pictures of our own for the game-graphics and window tests, a game folder to put
// them in, and the golden-picture comparison. Header-only: the window tests use it too.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "gfx/board.h"
#include "gfx/image.h"
#include "pixtext.h"
#include "platform/png_writer.h"
#include "shell/globals.h"
#include "support/test_paths.h"

namespace gfxtest {

/// Hands out palette indices for colours, so procedural pictures can name colours directly.
class TPaletteBuilder {
 public:
  explicit TPaletteBuilder(gfx::TLumenBitmap& b) : B_(b) {}
  uint8_t operator()(uint8_t r, uint8_t g, uint8_t b) {
    uint32_t key = uint32_t(r) << 16 | uint32_t(g) << 8 | b;
    auto it = Map_.find(key);
    if (it != Map_.end()) return it->second;
    if (Next_ > 255) throw std::runtime_error("fixture palette full");
    B_.Palette()[size_t(Next_)] = gfx::TPaletteEntry{r, g, b};
    return Map_[key] = uint8_t(Next_++);
  }

 private:
  gfx::TLumenBitmap& B_;
  std::map<uint32_t, uint8_t> Map_;
  int Next_ = 1;  // index 0 stays black: the transparent colour
};

/// The test system graphic, drawn from its picture text.
inline gfx::TLumenBitmap SystemBitmap() {
  return pixtool::ParsePixText(testsupport::ReadFile(testsupport::SourceDir() / "tests/gamegfx/fixtures/system.txt"));
}

/// Paints a 16×16 piece: `fill` inside, `edge` on the marked sides (3 pixels wide), and
/// notches of `edge` in the four corners when `notches` is set. `wave` moves a highlight.
inline void PaintPiece(gfx::TLumenBitmap& b, int x0, int y0, uint8_t fill, uint8_t edge, uint8_t light, bool left,
                       bool right, bool top, bool bottom, bool notches, int wave) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      bool e = (left && x < 3) || (right && x > 12) || (top && y < 3) || (bottom && y > 12);
      bool n = notches && (x < 3 || x > 12) && (y < 3 || y > 12);
      uint8_t c = fill;
      if ((x + 2 * y + 4 * wave) % 11 == 0) c = light;
      b.Row(y0 + y)[x0 + x] = (e || n) ? edge : c;
    }
}

/// A 480×256 chipset: water of three kinds with three animation steps, three animated
/// tiles, twelve auto-tile blocks, plain lower tiles and upper tiles. Plain lower tile 0 and
/// upper tile 0 are entirely index 0.
inline gfx::TLumenBitmap ChipSetBitmap() {
  gfx::TLumenBitmap b;
  b.Reset(8, 480, 256, "fixture");
  TPaletteBuilder P(b);
  // Water: three steps side by side, 16 pixels apart.
  for (int type = 0; type < 2; ++type)
    for (int s = 0; s < 3; ++s) {
      const int x = 48 * type + 16 * s;
      const uint8_t water = P(40, 90, 200), light = P(170, 210, 255);
      const uint8_t shore = type == 0 ? P(220, 200, 120) : P(60, 150, 60);
      PaintPiece(b, x, 0, water, shore, light, true, true, true, true, false, s);
      PaintPiece(b, x, 16, water, shore, light, true, true, false, false, false, s);
      PaintPiece(b, x, 32, water, shore, light, false, false, true, true, false, s);
      PaintPiece(b, x, 48, water, shore, light, false, false, false, false, true, s);
    }
  for (int s = 0; s < 3; ++s) {
    const int x = 16 * s;
    PaintPiece(b, x, 64, P(40, 90, 200), 0, P(170, 210, 255), false, false, false, false, false, s);
    // Edge set: shallow water whose corners meet deep water.
    PaintPiece(b, x, 80, P(40, 90, 200), P(10, 30, 110), P(170, 210, 255), false, false, false, false, true, s);
    PaintPiece(b, x, 96, P(10, 30, 110), P(40, 90, 200), P(90, 120, 220), true, true, true, true, false, s);
    PaintPiece(b, x, 112, P(10, 30, 110), 0, P(90, 120, 220), false, false, false, false, false, s);
  }
  // Animated tiles: four frames, a bar that moves down.
  for (int k = 0; k < 3; ++k)
    for (int f = 0; f < 4; ++f) {
      const int x = 48 + 16 * k, y = 64 + 16 * f;
      const uint8_t back = P(uint8_t(120 + 40 * k), 60, 60), bar = P(250, 250, uint8_t(80 * k));
      for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) b.Row(y + j)[x + i] = (j / 4 == f) ? bar : back;
    }
  // Auto-tiles: sample, inner corners and a 48×48 island per block.
  const int blocks[12][2] = {{0, 128}, {48, 128}, {0, 192},   {48, 192},  {96, 0},    {144, 0},
                             {96, 64}, {144, 64}, {96, 128}, {144, 128}, {96, 192}, {144, 192}};
  for (int k = 0; k < 12; ++k) {
    const int bx = blocks[k][0], by = blocks[k][1];
    const uint8_t fill = P(uint8_t(60 + 15 * k), uint8_t(200 - 10 * k), uint8_t(40 + 12 * k));
    const uint8_t edge = P(uint8_t(20 + 5 * k), 40, 20), light = P(240, 240, uint8_t(100 + 10 * k));
    PaintPiece(b, bx, by, fill, edge, light, true, true, true, true, false, 0);
    PaintPiece(b, bx + 16, by, fill, edge, light, false, false, false, false, false, 0);
    PaintPiece(b, bx + 32, by, fill, edge, light, false, false, false, false, true, 0);
    for (int j = 0; j < 48; ++j)
      for (int i = 0; i < 48; ++i) {
        bool e = i < 3 || i > 44 || j < 3 || j > 44;
        b.Row(by + 16 + j)[bx + i] = e ? edge : ((i + 2 * j) % 11 == 0 ? light : fill);
      }
  }
  // Plain lower tiles: a coloured square with a darker border and a diagonal mark.
  for (int k = 1; k < 144; ++k) {
    const int g = k / 96, col = k % 6, row = (k % 96) / 6;
    const int x = 192 + 96 * g + 16 * col, y = 16 * row;
    const int h = k % 48;
    const uint8_t fill = P(uint8_t(80 + (h * 37) % 170), uint8_t(80 + (h * 53) % 170), uint8_t(80 + (h * 91) % 170));
    const uint8_t dark = P(30, 30, 30);
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i) {
        bool border = i == 0 || j == 0 || i == 15 || j == 15;
        // Tile 1 has a see-through corner.
        if (k == 1 && i < 6 && j < 6) continue;
        b.Row(y + j)[x + i] = (border || i == j) ? dark : fill;
      }
  }
  // Upper tiles: a diamond on nothing.
  for (int k = 1; k < 144; ++k) {
    const int m = k + 48, g = m / 96;
    const int x = 288 + 96 * g + 16 * (k % 6), y = 16 * ((m % 96) / 6);
    const int h = k % 40;
    const uint8_t c = P(uint8_t(250 - (h * 29) % 150), uint8_t(100 + (h * 17) % 150), uint8_t(200));
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i)
        if (std::abs(i - 8) + std::abs(j - 8) < 6) b.Row(y + j)[x + i] = c;
  }
  return b;
}

/// A 288×256 character set: eight figures, three walking patterns, four directions.
inline gfx::TLumenBitmap CharSetBitmap() {
  gfx::TLumenBitmap b;
  b.Reset(8, 288, 256, "fixture");
  TPaletteBuilder P(b);
  const uint8_t skin = P(250, 210, 170), eye = P(20, 20, 20), hair = P(90, 50, 20), leg = P(40, 40, 90);
  for (int c = 0; c < 8; ++c) {
    const uint8_t body = P(uint8_t(60 + 25 * c), uint8_t(220 - 20 * c), uint8_t(90 + 18 * c));
    for (int d = 0; d < 4; ++d)
      for (int p = 0; p < 3; ++p) {
        const int x0 = (c % 4) * 72 + 24 * p, y0 = (c / 4) * 128 + 32 * d;
        auto put = [&](int x, int y, uint8_t v) { b.Row(y0 + y)[x0 + x] = v; };
        for (int y = 3; y < 14; ++y)
          for (int x = 7; x < 17; ++x) put(x, y, (d == 0 || y < 6) ? hair : skin);
        if (d == 2) { put(9, 8, eye); put(14, 8, eye); }
        if (d == 1) put(15, 8, eye);
        if (d == 3) put(8, 8, eye);
        for (int y = 14; y < 26; ++y)
          for (int x = 5; x < 19; ++x) put(x, y, body);
        // Legs: pattern 0 steps with the left, 2 with the right, 1 stands.
        const int lShift = p == 0 ? -2 : 0, rShift = p == 2 ? 2 : 0;
        for (int y = 26; y < 32; ++y) {
          for (int x = 7; x < 11; ++x) put(x + (y > 28 ? lShift : 0), y, leg);
          for (int x = 13; x < 17; ++x) put(x + (y > 28 ? rShift : 0), y, leg);
        }
      }
  }
  return b;
}

/// A game folder in a scratch directory, set as the shell's game folder while it lives.
struct TGameFolder {
  testsupport::TempDir Dir;
  TGameFolder() {
    shell::ResetShellGlobals();
    shell::Shell().GameFolder = Dir.str();
  }
  ~TGameFolder() { shell::ResetShellGlobals(); }
  void Put(const std::string& folder, const std::string& name, const gfx::TLumenBitmap& bitmap) {
    std::vector<uint8_t> bytes = gfx::EncodeBmp(bitmap);
    testsupport::WriteFile(Dir.path() / folder / (name + ".bmp"), std::string(bytes.begin(), bytes.end()));
  }
};

/// Compares a board with tests/<area>/golden/<name>.png pixel for pixel. With
/// STORYLOOM_UPDATE_GOLDEN=1 the picture is written instead (look at it before committing).
inline void ExpectGolden(const gfx::TLumenBoard& board, const std::string& area, const std::string& name) {
  const auto path = testsupport::SourceDir() / "tests" / area / "golden" / (name + ".png");
  const char* update = std::getenv("STORYLOOM_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(platform::WritePng565(path.string(), board.Pixels(), board.Width(), board.Height(), board.Pitch()));
    return;
  }
  const auto actualPath = testsupport::BinaryDir() / "golden_actual" / area / (name + ".png");
  auto keepActual = [&] {
    std::filesystem::create_directories(actualPath.parent_path());
    platform::WritePng565(actualPath.string(), board.Pixels(), board.Width(), board.Height(), board.Pitch());
  };
  if (!std::filesystem::exists(path)) {
    keepActual();
    FAIL() << "no golden picture " << path << " (run with STORYLOOM_UPDATE_GOLDEN=1); this run's is " << actualPath;
  }
  std::string bytes = testsupport::ReadFile(path);
  gfx::TLumenBitmap golden;
  gfx::DecodePng(golden, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  ASSERT_EQ(golden.Width(), board.Width());
  ASSERT_EQ(golden.Height(), board.Height());
  int differ = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < board.Height(); ++y)
    for (int x = 0; x < board.Width(); ++x) {
      const uint16_t p = board.Row(y)[x];
      const gfx::TPaletteEntry g = golden.ColorAt(x, y);
      if (gfx::Rgb565(g.Red, g.Green, g.Blue) != p) {
        if (differ++ == 0) firstX = x, firstY = y;
      }
    }
  if (differ) {
    keepActual();
    ADD_FAILURE() << name << ": " << differ << " pixels differ, first at (" << firstX << ", " << firstY
                  << "); this run's picture is " << actualPath;
  }
}

}  // namespace gfxtest

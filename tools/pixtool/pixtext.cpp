// pixtool picture text, line by line:
//
//   # a comment (outside pixel blocks); blank lines are ignored
//   size W H                 picture size, 1-4096 each; must come before any drawing
//   color C I #RRGGBB        symbol C (one printable character, not a space) paints palette
//                            index I (0-255), whose colour becomes RRGGBB; several symbols may
//                            share an index, the last colour given wins
//   index I #RRGGBB          sets palette entry I without a symbol
//   fill C                   paints the whole picture with symbol C
//   rect X Y W H C           paints a rectangle (cut to the picture)
//   frame X Y W H C          paints the one-pixel outline of a rectangle
//   pixels X Y               starts a pixel block whose top-left corner is (X, Y): every
//                            following line is one row of symbols, until a line "end";
//                            inside a block "#" is an ordinary symbol and blank lines are
//                            rows of nothing; pixels outside the picture are an error
//   copy SX SY W H DX DY     copies a rectangle of the picture drawn so far
//   mirror SX SY W H DX DY   the same, reversed left to right
//   flip SX SY W H DX DY     the same, upside down
//
// Every pixel starts as index 0; palette entries never given are black.
#include "pixtext.h"

#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

namespace pixtool {

namespace {

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

class TParser {
 public:
  gfx::TLumenBitmap Run(std::string_view text) {
    size_t pos = 0;
    while (pos <= text.size()) {
      size_t end = text.find('\n', pos);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(pos, end - pos);
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
      ++LineNo_;
      Line(line);
      if (end == text.size()) break;
      pos = end + 1;
    }
    if (InBlock_) Fail("pixel block without \"end\"");
    if (Bitmap_.IsEmpty()) Fail("no \"size\" line");
    return std::move(Bitmap_);
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw EPixTextError("line " + std::to_string(LineNo_) + ": " + what);
  }

  int Number(std::string_view w, int low, int high) const {
    int v = 0;
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || p != w.data() + w.size()) Fail("not a number: " + std::string(w));
    if (v < low || v > high) Fail("number out of range: " + std::string(w));
    return v;
  }

  gfx::TPaletteEntry Colour(std::string_view w) const {
    if (w.size() != 7 || w[0] != '#') Fail("a colour is written #RRGGBB");
    unsigned v = 0;
    auto [p, ec] = std::from_chars(w.data() + 1, w.data() + 7, v, 16);
    if (ec != std::errc() || p != w.data() + 7) Fail("a colour is written #RRGGBB");
    return gfx::TPaletteEntry{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  }

  uint8_t Symbol(std::string_view w) const {
    if (w.size() != 1) Fail("a symbol is one character");
    return Symbol(w[0]);
  }
  uint8_t Symbol(char c) const {
    auto s = Symbols_[uint8_t(c)];
    if (!s) Fail(std::string("symbol without a colour: '") + c + "'");
    return *s;
  }

  void NeedPicture() const {
    if (Bitmap_.IsEmpty()) Fail("\"size\" must come first");
  }

  void Paint(int x, int y, uint8_t index) {
    if (x >= 0 && y >= 0 && x < Bitmap_.Width() && y < Bitmap_.Height()) Bitmap_.Row(y)[x] = index;
  }

  void Args(const std::vector<std::string_view>& w, size_t n) const {
    if (w.size() != n + 1) Fail("\"" + std::string(w[0]) + "\" takes " + std::to_string(n) + " values");
  }

  void Line(std::string_view line) {
    if (InBlock_) {
      if (line == "end") {
        InBlock_ = false;
        return;
      }
      int y = BlockY_ + BlockRow_++;
      for (size_t i = 0; i < line.size(); ++i) {
        int x = BlockX_ + int(i);
        if (x >= Bitmap_.Width() || y >= Bitmap_.Height()) Fail("pixel outside the picture");
        Bitmap_.Row(y)[x] = Symbol(line[i]);
      }
      return;
    }
    std::vector<std::string_view> w = Words(line);
    if (w.empty() || w[0][0] == '#') return;
    const int side = kMaxSide;
    if (w[0] == "size") {
      Args(w, 2);
      if (!Bitmap_.IsEmpty()) Fail("\"size\" given twice");
      Bitmap_.Reset(8, Number(w[1], 1, side), Number(w[2], 1, side), "picture too large");
    } else if (w[0] == "color") {
      Args(w, 3);
      if (w[1].size() != 1 || uint8_t(w[1][0]) <= ' ' || uint8_t(w[1][0]) >= 0x7F) Fail("a symbol is one printable character");
      int index = Number(w[2], 0, 255);
      Bitmap_.Palette()[size_t(index)] = Colour(w[3]);
      Symbols_[uint8_t(w[1][0])] = uint8_t(index);
    } else if (w[0] == "index") {
      Args(w, 2);
      Bitmap_.Palette()[size_t(Number(w[1], 0, 255))] = Colour(w[2]);
    } else if (w[0] == "fill") {
      Args(w, 1);
      NeedPicture();
      uint8_t s = Symbol(w[1]);
      std::fill(Bitmap_.Pixels().begin(), Bitmap_.Pixels().end(), s);
    } else if (w[0] == "rect" || w[0] == "frame") {
      Args(w, 5);
      NeedPicture();
      int x = Number(w[1], -side, side), y = Number(w[2], -side, side);
      int wd = Number(w[3], 0, side), ht = Number(w[4], 0, side);
      uint8_t s = Symbol(w[5]);
      bool outline = w[0] == "frame";
      for (int j = 0; j < ht; ++j)
        for (int i = 0; i < wd; ++i)
          if (!outline || i == 0 || j == 0 || i == wd - 1 || j == ht - 1) Paint(x + i, y + j, s);
    } else if (w[0] == "pixels") {
      Args(w, 2);
      NeedPicture();
      BlockX_ = Number(w[1], 0, side);
      BlockY_ = Number(w[2], 0, side);
      BlockRow_ = 0;
      InBlock_ = true;
    } else if (w[0] == "copy" || w[0] == "mirror" || w[0] == "flip") {
      Args(w, 6);
      NeedPicture();
      int sx = Number(w[1], 0, side), sy = Number(w[2], 0, side);
      int wd = Number(w[3], 0, side), ht = Number(w[4], 0, side);
      int dx = Number(w[5], -side, side), dy = Number(w[6], -side, side);
      if (sx + wd > Bitmap_.Width() || sy + ht > Bitmap_.Height()) Fail("source rectangle outside the picture");
      // Through a buffer, so overlapping rectangles copy what was there before.
      std::vector<uint8_t> buf(size_t(wd) * size_t(ht));
      for (int j = 0; j < ht; ++j)
        for (int i = 0; i < wd; ++i) buf[size_t(j) * size_t(wd) + size_t(i)] = Bitmap_.Row(sy + j)[sx + i];
      for (int j = 0; j < ht; ++j)
        for (int i = 0; i < wd; ++i) {
          int si = w[0] == "mirror" ? wd - 1 - i : i;
          int sj = w[0] == "flip" ? ht - 1 - j : j;
          Paint(dx + i, dy + j, buf[size_t(sj) * size_t(wd) + size_t(si)]);
        }
    } else {
      Fail("unknown word: " + std::string(w[0]));
    }
  }

  gfx::TLumenBitmap Bitmap_;
  std::array<std::optional<uint8_t>, 256> Symbols_{};
  int LineNo_ = 0;
  bool InBlock_ = false;
  int BlockX_ = 0, BlockY_ = 0, BlockRow_ = 0;
};

}  // namespace

gfx::TLumenBitmap ParsePixText(std::string_view text) {
  try {
    return TParser().Run(text);
  } catch (const gfx::EInvalidGraphic& e) {
    throw EPixTextError(e.what());
  }
}

}  // namespace pixtool

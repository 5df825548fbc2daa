// The sheet blits of the board: 1:1, stretched, zoomed, rotated and rippled.
#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "gfx/board.h"
#include "gfx/clip.h"
#include "gfx/sheet.h"
#include "gfx/simd.h"
#include "gfx/sine.h"
#include "gfx/stretch.h"

namespace gfx {
namespace {

/// Blends a sheet colour over a board pixel with weights h = opacity + 1 and 257 − h, each
/// colour field on its own so no field carries into its neighbour.
inline uint16_t Blend(uint16_t s, uint16_t d, uint32_t h) {
  const uint32_t k = 257 - h;
  const uint32_t r = (h * (s >> 11) + k * (d >> 11)) >> 8;
  const uint32_t g = (h * ((s >> 5) & 63) + k * ((d >> 5) & 63)) >> 8;
  const uint32_t b = (h * (s & 31) + k * (d & 31)) >> 8;
  return uint16_t((r << 11) | (g << 5) | b);
}

/// How one sheet is put down: its display palette, transparency and opacity.
struct TInk {
  const uint16_t* Palette;
  bool Transparent;
  uint32_t Weight;  ///< opacity + 1; 256 means opaque
  bool Opaque() const { return Weight >= 256; }

  inline void Put(uint16_t* out, uint8_t c) const {
    if (Transparent && c == 0) return;
    *out = Opaque() ? Palette[c] : Blend(Palette[c], *out, Weight);
  }
};

TInk PrepareInk(const TLumenBoard& board, TLumenSheet& sheet) {
  if (sheet.Brightness() != board.Brightness()) {
    sheet.SetBrightness(board.Brightness());
    sheet.RebuildPalette();
  }
  return TInk{sheet.DisplayPalette().data(), sheet.Transparent(), uint32_t(sheet.Opacity()) + 1};
}

// The packed writes below put the first pixel in the low bits of each word.
static_assert(std::endian::native == std::endian::little, "board writes assume little-endian");

// Four palette lookups packed into one 64-bit word of board pixels.
inline uint64_t LookUp4(const uint16_t* pal, uint32_t idx) {
  return uint64_t(pal[idx & 255]) | uint64_t(pal[(idx >> 8) & 255]) << 16 |
         uint64_t(pal[(idx >> 16) & 255]) << 32 | uint64_t(pal[idx >> 24]) << 48;
}

// True when any of the eight bytes of v is zero.
inline bool HasZeroByte(uint64_t v) {
  return ((v - 0x0101010101010101ull) & ~v & 0x8080808080808080ull) != 0;
}

// Opaque pixels, eight at a time: one 8-byte read of indices and two 8-byte writes instead of
// eight of each. With transparency, groups without index 0 take the same path.
void DrawOpaqueRun(uint16_t* out, const uint8_t* in, int n, const uint16_t* pal,
                   bool transparent) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t idx;
    std::memcpy(&idx, in + i, 8);
    if (transparent && HasZeroByte(idx)) {
      if (idx == 0) continue;
      for (int k = 0; k < 8; ++k)
        if (in[i + k] != 0) out[i + k] = pal[in[i + k]];
      continue;
    }
    const uint64_t lo = LookUp4(pal, uint32_t(idx)), hi = LookUp4(pal, uint32_t(idx >> 32));
    std::memcpy(out + i, &lo, 8);
    std::memcpy(out + i + 4, &hi, 8);
  }
  for (; i < n; ++i)
    if (!transparent || in[i] != 0) out[i] = pal[in[i]];
}

#if defined(__x86_64__) || defined(__i386__)
#define STORYLOOM_GFX_AVX2 1

TVectorLevel ProcessorLevel() {
  static const TVectorLevel level = [] {
    if (__builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512f"))
      return TVectorLevel::Avx512Vbmi;
    if (__builtin_cpu_supports("avx2")) return TVectorLevel::Avx2;
    return TVectorLevel::Scalar;
  }();
  return level;
}
#else
TVectorLevel ProcessorLevel() { return TVectorLevel::Scalar; }
#endif

#ifdef STORYLOOM_GFX_AVX2

/// The display palette as the vector runs read it: widened to 32 bits for gathers, and split
/// into low and high bytes for byte permutes.
struct TWidePalette {
  alignas(64) uint32_t Entries[256];
  alignas(64) uint8_t Low[256];
  alignas(64) uint8_t High[256];
  explicit TWidePalette(const uint16_t* pal) {
    for (int i = 0; i < 256; ++i) {
      Entries[i] = pal[i];
      Low[i] = uint8_t(pal[i]);
      High[i] = uint8_t(pal[i] >> 8);
    }
  }
};

/// The opacity blend of 32 pixels, per colour field in 16-bit lanes.
__attribute__((target("avx512f,avx512bw"))) inline __m512i Blend32(__m512i s, __m512i d,
                                                                   __m512i h, __m512i k) {
  const __m512i mask5 = _mm512_set1_epi16(31), mask6 = _mm512_set1_epi16(63);
  const __m512i r = _mm512_srli_epi16(
      _mm512_add_epi16(_mm512_mullo_epi16(h, _mm512_srli_epi16(s, 11)),
                       _mm512_mullo_epi16(k, _mm512_srli_epi16(d, 11))), 8);
  const __m512i g = _mm512_srli_epi16(
      _mm512_add_epi16(_mm512_mullo_epi16(h, _mm512_and_si512(_mm512_srli_epi16(s, 5), mask6)),
                       _mm512_mullo_epi16(k, _mm512_and_si512(_mm512_srli_epi16(d, 5), mask6))), 8);
  const __m512i b = _mm512_srli_epi16(
      _mm512_add_epi16(_mm512_mullo_epi16(h, _mm512_and_si512(s, mask5)),
                       _mm512_mullo_epi16(k, _mm512_and_si512(d, mask5))), 8);
  return _mm512_or_si512(_mm512_or_si512(_mm512_slli_epi16(r, 11), _mm512_slli_epi16(g, 5)), b);
}

/// The palette as four 64-byte tables of low bytes and four of high bytes, for byte permutes.
struct TVbmiTables {
  __m512i Low[4], High[4];
};

__attribute__((target("avx512f,avx512bw"), always_inline)) inline TVbmiTables TablesFromWide(
    const TWidePalette& wide) {
  TVbmiTables t;
  for (int q = 0; q < 4; ++q) {
    t.Low[q] = _mm512_load_si512(wide.Low + 64 * q);
    t.High[q] = _mm512_load_si512(wide.High + 64 * q);
  }
  return t;
}

/// Byte positions of the low (even) and the high (odd) bytes of 64 words held in two registers.
struct TByteSplit {
  alignas(64) uint8_t Even[64];
  alignas(64) uint8_t Odd[64];
  constexpr TByteSplit() : Even{}, Odd{} {
    for (int i = 0; i < 64; ++i) Even[i] = uint8_t(2 * i), Odd[i] = uint8_t(2 * i + 1);
  }
};
constexpr TByteSplit kByteSplit;

/// The same tables straight from the 16-bit palette: one two-register byte permute each.
__attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) inline TVbmiTables TablesFromPalette(
    const uint16_t* pal) {
  const __m512i even = _mm512_load_si512(kByteSplit.Even), odd = _mm512_load_si512(kByteSplit.Odd);
  TVbmiTables t;
  for (int q = 0; q < 4; ++q) {
    const __m512i a = _mm512_loadu_si512(pal + 64 * q), b = _mm512_loadu_si512(pal + 64 * q + 32);
    t.Low[q] = _mm512_permutex2var_epi8(a, even, b);
    t.High[q] = _mm512_permutex2var_epi8(a, odd, b);
  }
  return t;
}

/// Up to sixty-four pixels of a run, the ones in `live`: bit 7 of each index picks the half of
/// the palette, one byte permute each reads the low and the high byte. Index 0 is kept out
/// with masked stores; opacity blends per field in 16-bit lanes. Nothing outside `live` is
/// read or written.
__attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) inline void Put64(
    uint16_t* out, const uint8_t* in, __mmask64 live, const TVbmiTables& t, bool transparent,
    bool opaque, __m512i h, __m512i k) {
  const __m512i idx = _mm512_maskz_loadu_epi8(live, in);
  const __mmask64 draw = transparent ? _mm512_mask_test_epi8_mask(live, idx, idx) : live;
  if (draw == 0) return;
  // After unpacking, 128-bit lanes hold pixels 0-7, 16-23, 32-39, 48-55 (low unpack) and
  // 8-15, 24-31, 40-47, 56-63 (high unpack); these put them back in order.
  const __m512i first = _mm512_set_epi64(11, 10, 3, 2, 9, 8, 1, 0);
  const __m512i second = _mm512_set_epi64(15, 14, 7, 6, 13, 12, 5, 4);
  const __mmask64 top = _mm512_movepi8_mask(idx);
  const __m512i l = _mm512_mask_blend_epi8(top, _mm512_permutex2var_epi8(t.Low[0], idx, t.Low[1]),
                                           _mm512_permutex2var_epi8(t.Low[2], idx, t.Low[3]));
  const __m512i hb = _mm512_mask_blend_epi8(top, _mm512_permutex2var_epi8(t.High[0], idx, t.High[1]),
                                            _mm512_permutex2var_epi8(t.High[2], idx, t.High[3]));
  const __m512i a = _mm512_unpacklo_epi8(l, hb), b = _mm512_unpackhi_epi8(l, hb);
  __m512i p0 = _mm512_permutex2var_epi64(a, first, b);
  __m512i p1 = _mm512_permutex2var_epi64(a, second, b);
  if (!opaque) {
    p0 = Blend32(p0, _mm512_maskz_loadu_epi16(__mmask32(live), out), h, k);
    p1 = Blend32(p1, _mm512_maskz_loadu_epi16(__mmask32(live >> 32), out + 32), h, k);
  }
  _mm512_mask_storeu_epi16(out, __mmask32(draw), p0);
  _mm512_mask_storeu_epi16(out + 32, __mmask32(draw >> 32), p1);
}

__attribute__((target("avx512f,avx512bw,avx512vbmi"), always_inline)) inline void RunVbmi(
    uint16_t* out, const uint8_t* in, int n, const TVbmiTables& t, bool transparent, uint32_t weight) {
  const bool opaque = weight >= 256;
  const __m512i h = _mm512_set1_epi16(int16_t(weight)), k = _mm512_set1_epi16(int16_t(257 - weight));
  int i = 0;
  for (; i + 64 <= n; i += 64) Put64(out + i, in + i, ~__mmask64(0), t, transparent, opaque, h, k);
  if (i < n) Put64(out + i, in + i, (__mmask64(1) << (n - i)) - 1, t, transparent, opaque, h, k);
}

/// A whole run, any length, sixty-four pixels at a time.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) int DrawRunVbmi(uint16_t* out, const uint8_t* in, int n,
                                                                      const TWidePalette& wide,
                                                                      bool transparent, uint32_t weight) {
  RunVbmi(out, in, n, TablesFromWide(wide), transparent, weight);
  return n;
}

/// A rectangle of rows, the tables built once from the palette.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void DrawRectVbmi(uint16_t* out, ptrdiff_t outPitch,
                                                                        const uint8_t* in, ptrdiff_t inPitch,
                                                                        int w, int h, const uint16_t* pal,
                                                                        bool transparent, uint32_t weight) {
  const TVbmiTables t = TablesFromPalette(pal);
  for (int j = 0; j < h; ++j, out += outPitch, in += inPitch) RunVbmi(out, in, w, t, transparent, weight);
}

/// Sixteen pixels at a time: two gathers of eight palette entries, packed back to 16 bits;
/// index 0 kept out by a blend with the board when transparent, and the opacity blend done
/// per colour field in 16-bit lanes. The last few pixels of a row go the scalar way.
__attribute__((target("avx2"))) int DrawRunAvx2(uint16_t* out, const uint8_t* in, int n,
                                                const TWidePalette& wide, bool transparent,
                                                uint32_t weight) {
  const int* table = reinterpret_cast<const int*>(wide.Entries);
  const bool opaque = weight >= 256;
  const __m256i h = _mm256_set1_epi16(int16_t(weight)), k = _mm256_set1_epi16(int16_t(257 - weight));
  const __m256i mask5 = _mm256_set1_epi16(31), mask6 = _mm256_set1_epi16(63);
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i idx = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const __m128i zero = _mm_cmpeq_epi8(idx, _mm_setzero_si128());
    const int zeroBits = transparent ? _mm_movemask_epi8(zero) : 0;
    if (zeroBits == 0xFFFF) continue;
    const __m256i a = _mm256_i32gather_epi32(table, _mm256_cvtepu8_epi32(idx), 4);
    const __m256i b = _mm256_i32gather_epi32(table, _mm256_cvtepu8_epi32(_mm_srli_si128(idx, 8)), 4);
    __m256i pixels = _mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), 0xD8);
    __m256i* dst = reinterpret_cast<__m256i*>(out + i);
    if (!opaque || zeroBits != 0) {
      const __m256i under = _mm256_loadu_si256(dst);
      if (!opaque) {
        const __m256i r = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(h, _mm256_srli_epi16(pixels, 11)),
                             _mm256_mullo_epi16(k, _mm256_srli_epi16(under, 11))), 8);
        const __m256i g = _mm256_srli_epi16(
            _mm256_add_epi16(
                _mm256_mullo_epi16(h, _mm256_and_si256(_mm256_srli_epi16(pixels, 5), mask6)),
                _mm256_mullo_epi16(k, _mm256_and_si256(_mm256_srli_epi16(under, 5), mask6))), 8);
        const __m256i bl = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(h, _mm256_and_si256(pixels, mask5)),
                             _mm256_mullo_epi16(k, _mm256_and_si256(under, mask5))), 8);
        pixels = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(r, 11), _mm256_slli_epi16(g, 5)), bl);
      }
      if (zeroBits != 0) pixels = _mm256_blendv_epi8(pixels, under, _mm256_cvtepi8_epi16(zero));
    }
    _mm256_storeu_si256(dst, pixels);
  }
  return i;
}
#endif

// A run of consecutive source pixels.
void DrawRun(uint16_t* out, const uint8_t* in, int n, const TInk& ink) {
  const uint16_t* pal = ink.Palette;
  if (ink.Opaque()) {
    DrawOpaqueRun(out, in, n, pal, ink.Transparent);
  } else {
    const uint32_t h = ink.Weight;
    if (!ink.Transparent) {
      for (int i = 0; i < n; ++i) out[i] = Blend(pal[in[i]], out[i], h);
    } else {
      for (int i = 0; i < n; ++i)
        if (in[i] != 0) out[i] = Blend(pal[in[i]], out[i], h);
    }
  }
}

// A run whose source columns come from a stretch map.
void DrawMappedRun(uint16_t* out, const uint8_t* inRow, const int* columns, int n,
                   const TInk& ink) {
  const uint16_t* pal = ink.Palette;
  if (ink.Opaque() && !ink.Transparent) {
    for (int i = 0; i < n; ++i) out[i] = pal[inRow[columns[i]]];
  } else if (ink.Opaque()) {
    for (int i = 0; i < n; ++i) {
      const uint8_t c = inRow[columns[i]];
      if (c != 0) out[i] = pal[c];
    }
  } else {
    for (int i = 0; i < n; ++i) ink.Put(out + i, inRow[columns[i]]);
  }
}

/// Puts runs of palette indices down with one ink. In a large drawing, runs go the way the
/// blits use on this machine; small drawings do not pay for widening the palette. Every way
/// draws the same pixels.
class TRunPainter {
 public:
  TRunPainter(const TInk& ink, int64_t pixels) : Ink_(ink) {
#ifdef STORYLOOM_GFX_AVX2
    Level_ = VectorLevel();
    if (pixels >= 4096 && Level_ != TVectorLevel::Scalar) Wide_ = std::make_unique<TWidePalette>(ink.Palette);
#else
    (void)pixels;
#endif
  }

  void Paint(uint16_t* out, const uint8_t* in, int n) const {
    int done = 0;
#ifdef STORYLOOM_GFX_AVX2
    if (Wide_ && Level_ == TVectorLevel::Avx512Vbmi) {
      DrawRunVbmi(out, in, n, *Wide_, Ink_.Transparent, Ink_.Weight);
      return;
    }
    if (Wide_ && n >= 16) done = DrawRunAvx2(out, in, n, *Wide_, Ink_.Transparent, Ink_.Weight);
#endif
    DrawRun(out + done, in + done, n - done, Ink_);
  }

 private:
  TInk Ink_;
#ifdef STORYLOOM_GFX_AVX2
  TVectorLevel Level_ = TVectorLevel::Scalar;
  std::unique_ptr<TWidePalette> Wide_;
#endif
};

/// A rectangle of w × h pixels from rows of indices to rows of the board, the given way.
void PaintRect(TVectorLevel level, uint16_t* out, ptrdiff_t outPitch, const uint8_t* in, ptrdiff_t inPitch, int w,
               int h, const TInk& ink) {
#ifdef STORYLOOM_GFX_AVX2
  // The byte-permute way builds its tables in a few instructions and takes any width: it
  // pays from a character's size on. The gather way widens the palette first and goes
  // sixteen pixels at a time, so it waits for wide pictures.
  const int64_t area = int64_t(w) * h;
  if (level == TVectorLevel::Avx512Vbmi && area >= 256) {
    DrawRectVbmi(out, outPitch, in, inPitch, w, h, ink.Palette, ink.Transparent, ink.Weight);
    return;
  }
  if (level != TVectorLevel::Scalar && w >= 64 && area >= 4096) {
    const TWidePalette wide(ink.Palette);
    for (int j = 0; j < h; ++j, out += outPitch, in += inPitch) {
      const int done = DrawRunAvx2(out, in, w, wide, ink.Transparent, ink.Weight);
      DrawRun(out + done, in + done, w - done, ink);
    }
    return;
  }
#else
  (void)level;
#endif
  for (int j = 0; j < h; ++j, out += outPitch, in += inPitch) DrawRun(out, in, w, ink);
}

std::optional<TVectorLevel> gVectorHold;

/// The fastest level on this machine, timed once: each level the processor has puts a
/// picture with transparent specks over a board, opaque and half-blended, a few times; the
/// best time of each counts.
TVectorLevel MeasuredLevel() {
  static const TVectorLevel level = [] {
    const TVectorLevel top = ProcessorLevel();
    if (top == TVectorLevel::Scalar) return top;
    constexpr int kW = 320, kH = 48;
    std::vector<uint8_t> in(size_t(kW) * kH);
    uint32_t v = 1;
    for (uint8_t& c : in) {
      v = v * 1664525u + 1013904223u;
      c = (v >> 29) == 0 ? 0 : uint8_t(v >> 24);
    }
    std::array<uint16_t, 256> pal{};
    for (int i = 0; i < 256; ++i) pal[size_t(i)] = uint16_t(i * 2654435761u >> 16);
    std::vector<uint16_t> out(size_t(kW) * kH);
    TVectorLevel best = TVectorLevel::Scalar;
    double bestTime = 0;
    for (int l = int(TVectorLevel::Scalar); l <= int(top); ++l) {
      double fastest = 1e30;
      for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (uint32_t weight : {256u, 129u})
          PaintRect(TVectorLevel(l), out.data(), kW, in.data(), kW, kW, kH, TInk{pal.data(), true, weight});
        fastest = std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      }
      if (l == int(TVectorLevel::Scalar) || fastest < bestTime) best = TVectorLevel(l), bestTime = fastest;
    }
    return best;
  }();
  return level;
}

/// Narrows [k0, k1) to the steps k with lo ≤ start + k·step < hi.
void StepsInside(int64_t start, int64_t step, int64_t lo, int64_t hi, int64_t& k0, int64_t& k1) {
  // floor and ceiling of a / b for b > 0
  auto floorDiv = [](__int128 a, __int128 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  auto ceilDiv = [&](__int128 a, __int128 b) { return -floorDiv(-a, b); };
  __int128 first, last;  // the steps inside run from first to last, both included
  if (step == 0) {
    if (start < lo || start >= hi) k1 = k0;
    return;
  }
  if (step > 0) {
    first = ceilDiv(__int128(lo) - start, step);
    last = ceilDiv(__int128(hi) - start, step) - 1;
  } else {
    first = floorDiv(__int128(start) - hi, -__int128(step)) + 1;
    last = floorDiv(__int128(start) - lo, -__int128(step));
  }
  k0 = int64_t(std::max<__int128>(k0, first));
  k1 = int64_t(std::min<__int128>(k1, last + 1));
}

/// Rounds to the nearest integer (ties to even), kept well inside the int range; NaN
/// (from infinite inputs) counts as 0.
int RoundClamped(double v) {
  if (std::isnan(v)) return 0;
  return int(std::clamp(std::nearbyint(v), -1073741824.0, 1073741823.0));
}
int TruncClamped(double v) {
  if (std::isnan(v)) return 0;
  return int(std::clamp(std::trunc(v), -1073741824.0, 1073741823.0));
}

}  // namespace

TVectorLevel ProcessorVectorLevel() { return ProcessorLevel(); }

TVectorLevel VectorLevel() { return gVectorHold ? std::min(ProcessorLevel(), *gVectorHold) : MeasuredLevel(); }

void LimitVectorLevel(std::optional<TVectorLevel> level) { gVectorHold = level; }

void TLumenBoard::DrawSheet(int x, int y, TLumenSheet& sheet, const TRect& r) {
  const TClippedCopy c = ClipCopy(x, y, r, sheet.BoundsRect(), BoundsRect());
  if (c.IsEmpty()) return;
  const TInk ink = PrepareInk(*this, sheet);
  PaintRect(VectorLevel(), Row(c.Y) + c.X, Width(), sheet.Row(c.Source.Top) + c.Source.Left, sheet.Width(),
            c.Source.Width(), c.Source.Height(), ink);
}

void TLumenBoard::DrawSheetStretched(const TRect& dest, TLumenSheet& sheet, const TRect& r) {
  if (dest.Width() == r.Width() && dest.Height() == r.Height()) {
    if (!dest.IsEmpty()) DrawSheet(dest.Left, dest.Top, sheet, r);
    return;
  }
  TStretchMap map;
  if (!map.Build(dest, r, BoundsRect(), sheet.BoundsRect())) return;
  const TInk ink = PrepareInk(*this, sheet);
  const int n = int(map.Columns.size());
  if (n < 16) {
    for (const auto& row : map.Rows)
      DrawMappedRun(Row(row.Dest) + map.FirstColumn, sheet.Row(row.Source), map.Columns.data(), n, ink);
    return;
  }
  const TRunPainter painter(ink, int64_t(n) * int64_t(map.Rows.size()));
  // Each source row is picked apart once into the stretched row of indices, which repeated
  // rows reuse, and then painted as one run.
  std::vector<uint8_t> indices(static_cast<size_t>(n));
  int picked = -1;
  for (const auto& row : map.Rows) {
    if (row.Source != picked) {
      const uint8_t* in = sheet.Row(row.Source);
      for (int i = 0; i < n; ++i) indices[size_t(i)] = in[map.Columns[size_t(i)]];
      picked = row.Source;
    }
    painter.Paint(Row(row.Dest) + map.FirstColumn, indices.data(), n);
  }
}

void TLumenBoard::DrawSheetZoomed(double cx, double cy, TLumenSheet& sheet, const TRect& r,
                                  double halfW, double halfH, double scale) {
  if (!std::isfinite(scale) || !std::isfinite(cx) || !std::isfinite(cy) ||
      !std::isfinite(halfW) || !std::isfinite(halfH))
    return;
  if (scale == 1.0) {
    DrawSheet(RoundClamped(cx - halfW), RoundClamped(cy - halfH), sheet, r);
    return;
  }
  const TRect dest{RoundClamped(cx - scale * halfW), RoundClamped(cy - scale * halfH),
                   RoundClamped(cx + scale * halfW), RoundClamped(cy + scale * halfH)};
  DrawSheetStretched(dest, sheet, r);
}

void TLumenBoard::DrawSheetRotated(int x, int y, TLumenSheet& sheet, const TRect& r, double ax,
                                   double ay, int angle, double scale) {
  if (!(scale > 0) || !std::isfinite(scale) || !std::isfinite(ax) || !std::isfinite(ay)) return;
  const TRect inside = Intersect(r, sheet.BoundsRect());
  if (inside.IsEmpty()) return;
  const double s = Sin256(angle), c = Cos256(angle), e = scale;
  const double w = r.Width(), h = r.Height();

  // The four corners of the turned rectangle; their bounding box, cut to the board, is
  // scanned and every board pixel is mapped back into the sheet.
  const double x0 = std::trunc(x - e * (ax * c - ay * s));
  const double y0 = std::trunc(y - e * (ax * s + ay * c));
  const double xs[4] = {x0, x0 + e * w * c, x0 - e * h * s, x0 + e * w * c - e * h * s};
  const double ys[4] = {y0, y0 + e * w * s, y0 + e * h * c, y0 + e * w * s + e * h * c};
  const double minX = *std::min_element(xs, xs + 4), maxX = *std::max_element(xs, xs + 4);
  const double minY = *std::min_element(ys, ys + 4), maxY = *std::max_element(ys, ys + 4);
  const int left = int(std::clamp(std::floor(minX), 0.0, double(Width())));
  const int right = int(std::clamp(std::ceil(maxX) + 1, 0.0, double(Width())));
  const int top = int(std::clamp(std::floor(minY), 0.0, double(Height())));
  const int bottom = int(std::clamp(std::ceil(maxY) + 1, 0.0, double(Height())));
  if (left >= right || top >= bottom) return;

  const TInk ink = PrepareInk(*this, sheet);
  // The source point is stepped in 16.16 fixed point: per board column by (c/e, −s/e), per
  // board row by (s/e, c/e). Working from the fixed steps alone keeps the quarter turns exact
  // (cos 64 is a hair above zero and must not pull a point into the previous column).
  constexpr double kOne = 65536.0;
  constexpr double kStepLimit = 1073741824.0;  // 2^30: any larger step leaves the sheet at once
  auto fixedStep = [&](double v) { return int64_t(std::clamp(v * kOne, -kStepLimit, kStepLimit)); };
  const int64_t C = fixedStep(c / e), S = fixedStep(s / e);
  auto fixedBase = [&](double v) { return __int128(std::trunc(std::clamp(v * kOne, -1e30, 1e30))); };
  const __int128 baseU = fixedBase(ax + r.Left), baseV = fixedBase(ay + r.Top);
  const int64_t uLo = int64_t(inside.Left) << 16, uHi = int64_t(inside.Right) << 16;
  const int64_t vLo = int64_t(inside.Top) << 16, vHi = int64_t(inside.Bottom) << 16;
  // Row starts are worked out in 128 bits and pulled into a range where 64-bit stepping
  // across the board cannot overflow; such points are far outside the sheet either way.
  constexpr __int128 kStartLimit = __int128(1) << 61;
  auto limit = [&](__int128 v) { return int64_t(std::clamp(v, -kStartLimit, kStartLimit)); };
  const TRunPainter painter(ink, int64_t(right - left) * (bottom - top));
  // The pixels of a row that fall inside the sheet are one run; their indices are collected
  // and painted at once.
  std::vector<uint8_t> indices(static_cast<size_t>(right - left));
  const uint8_t* pixels = sheet.Row(0);
  const size_t pitch = size_t(sheet.Width());
  const int64_t columns = right - left;
  for (int Y = top; Y < bottom; ++Y) {
    const __int128 fx = __int128(left) - x, fy = __int128(Y) - y;
    const int64_t u0 = limit(fx * C + fy * S + baseU);
    const int64_t v0 = limit(-fx * S + fy * C + baseV);
    // Along a row the source point moves in exact steps, so the columns that fall inside
    // the sheet form one run: those k with uLo ≤ u0 + k·C < uHi and vLo ≤ v0 − k·S < vHi.
    int64_t k0 = 0, k1 = columns;
    StepsInside(u0, C, uLo, uHi, k0, k1);
    StepsInside(v0, -S, vLo, vHi, k0, k1);
    if (k0 >= k1) continue;
    int64_t u = u0 + k0 * C, v = v0 - k0 * S;
    const int n = int(k1 - k0);
    for (int i = 0; i < n; ++i, u += C, v -= S) indices[size_t(i)] = pixels[size_t(v >> 16) * pitch + size_t(u >> 16)];
    painter.Paint(Row(Y) + left + k0, indices.data(), n);
  }
}

void TLumenBoard::DrawSheetRippled(int cx, int cy, TLumenSheet& sheet, const TRect& r, int halfW,
                                   int halfH, int amplitude, int period, int phase,
                                   double scale) {
  if (period <= 0 || !std::isfinite(scale)) return;
  const int64_t w = r.Width(), h = r.Height();
  const int64_t dw = TruncClamped(scale * double(w)), dh = TruncClamped(scale * double(h));
  if (w <= 0 || h <= 0 || dw <= 0 || dh <= 0) return;
  const int64_t left = int64_t(cx) - TruncClamped(halfW * scale);
  const int64_t top = int64_t(cy) - TruncClamped(halfH * scale);
  const TRect inside = sheet.BoundsRect();
  const int64_t j0 = std::max<int64_t>(0, -top), j1 = std::min<int64_t>(dh, Height() - top);
  if (j0 >= j1) return;
  const TInk ink = PrepareInk(*this, sheet);
  const double wave = scale * amplitude;
  // Source column r.Left + i·w div dw grows with i, so the columns inside the sheet are one
  // run [firstIn, endIn) of i.
  auto firstAtLeast = [&](int64_t sx) {  // the first i whose source column is sx or more
    const __int128 t = __int128(sx) - r.Left;
    return t <= 0 ? int64_t(0) : int64_t(std::min<__int128>(dw, (t * dw + w - 1) / w));
  };
  const int64_t firstIn = firstAtLeast(inside.Left), endIn = firstAtLeast(inside.Right);
  if (firstIn >= endIn) return;
  // At scale 1 a row's indices are the sheet's own; otherwise, when the columns any row can
  // show are few, they are looked up once instead of dividing for every pixel.
  const bool direct = dw == w;
  const int64_t reach = int64_t(std::min(std::fabs(wave), 1e9)) + 1;
  const int64_t c0 = std::max<int64_t>(firstIn, -left - reach);
  const int64_t c1 = std::min<int64_t>(endIn, int64_t(Width()) - left + reach);
  std::vector<int> columns;
  if (!direct && c1 > c0 && c1 - c0 <= 8 * int64_t(Width()) + 64) {
    columns.resize(size_t(c1 - c0));
    for (int64_t i = c0; i < c1; ++i) columns[size_t(i - c0)] = int(r.Left + i * w / dw);
  }
  const TRunPainter painter(ink, std::min<int64_t>(dw, Width()) * (j1 - j0));
  std::vector<uint8_t> indices(direct ? 0 : static_cast<size_t>(Width()));
  for (int64_t j = j0; j < j1; ++j) {
    const int64_t sy = r.Top + j * h / dh;
    if (sy < inside.Top || sy >= inside.Bottom) continue;
    // Only the step's place in the turn matters; huge pictures would overflow 64 bits.
    const int64_t step = int64_t(__int128(h) * j * 256 / dh / period % 256);
    const int shift = TruncClamped(wave * Sin256(int((int64_t(phase) + step) & 255)));
    const int64_t rowLeft = left + shift;
    const int64_t i0 = std::max<int64_t>(firstIn, -rowLeft);
    const int64_t i1 = std::min<int64_t>(endIn, Width() - rowLeft);
    if (i0 >= i1) continue;
    const uint8_t* in = sheet.Row(int(sy));
    uint16_t* out = Row(int(top + j)) + (rowLeft + i0);
    const int n = int(i1 - i0);
    if (direct) {
      painter.Paint(out, in + (r.Left + i0), n);
      continue;
    }
    // Rows whose columns all lie in the table read it straight; others work each column out.
    if (!columns.empty() && i0 >= c0 && i1 <= c1) {
      const int* column = columns.data() + (i0 - c0);
      for (int k = 0; k < n; ++k) indices[size_t(k)] = in[column[k]];
    } else {
      for (int k = 0; k < n; ++k) indices[size_t(k)] = in[r.Left + (i0 + k) * w / dw];
    }
    painter.Paint(out, indices.data(), n);
  }
}

}  // namespace gfx

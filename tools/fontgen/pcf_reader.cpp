/*
 * Decodes X11 PCF bitmap fonts into glyphs keyed by encoding, after optionally inflating gzip
 * input. ReadPcf reads the table of contents, then the accelerator, metrics, bitmap and encoding
 * tables in that order: the bitmaps need the metrics' count and box sizes, and the encodings copy
 * each glyph's metrics and rows into the font. TReader confines each table to its own bytes and
 * throws EPcfError on any read past them. Limits on heights, widths and total copies stop damaged
 * files before they allocate much. RenderCell packs one glyph into 16-bit row words.
 */
#include "pcf_reader.h"

#include <zlib.h>

#include <algorithm>
#include <string>

namespace fontgen {

namespace {

// Table type bits as the PCF table of contents stores them; find matches a type exactly.
constexpr uint32_t kProperties = 1u << 0;
constexpr uint32_t kAccelerators = 1u << 1;
constexpr uint32_t kMetrics = 1u << 2;
constexpr uint32_t kBitmaps = 1u << 3;
constexpr uint32_t kEncodings = 1u << 5;
constexpr uint32_t kBdfAccelerators = 1u << 8;

// The format word's upper 24 bits pick the table layout, 0x100 meaning compressed metrics; the low
// byte holds padding, byte order, bit order and scan unit.
constexpr uint32_t kCompressedMetrics = 0x100;
constexpr uint32_t kFormatMask = 0xFFFFFF00u;

[[noreturn]] void Fail(const std::string& what) { throw EPcfError("PCF: " + what); }

/// A bounded reader over one table; every read checks the remaining bytes.
class TReader {
 public:
  TReader(std::span<const uint8_t> bytes, size_t pos) : Bytes_(bytes), Pos_(pos) {
    // Keeping Pos_ within the bytes means the subtraction in Need never wraps.
    if (pos > bytes.size()) Fail("table offset past the end");
  }
  void SetBigEndian(bool big) { Big_ = big; }
  size_t Pos() const { return Pos_; }
  void Need(size_t n) const {
    // Written as a subtraction so a huge n cannot overflow Pos_ + n.
    if (n > Bytes_.size() - Pos_) Fail("table runs past the end");
  }
  uint8_t U8() {
    Need(1);
    return Bytes_[Pos_++];
  }
  uint32_t U32() {
    Need(4);
    const uint8_t* p = Bytes_.data() + Pos_;
    Pos_ += 4;
    // Bytes 01 02 03 04 read as 0x01020304 big-endian and 0x04030201 little-endian.
    if (Big_) return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  }
  int32_t I32() { return int32_t(U32()); }
  int16_t I16() {
    Need(2);
    const uint8_t* p = Bytes_.data() + Pos_;
    Pos_ += 2;
    return Big_ ? int16_t(uint16_t(p[0] << 8 | p[1])) : int16_t(uint16_t(p[1] << 8 | p[0]));
  }
  /// The table's format word, always little-endian; sets the byte order of what follows.
  uint32_t Format() {
    Big_ = false;
    uint32_t f = U32();
    // Format bit 2 (value 4) set means big-endian fields after the format word.
    Big_ = (f & 4) != 0;
    return f;
  }
  std::span<const uint8_t> Take(size_t n) {
    Need(n);
    auto s = Bytes_.subspan(Pos_, n);
    Pos_ += n;
    return s;
  }

 private:
  std::span<const uint8_t> Bytes_;
  size_t Pos_;
  bool Big_ = false;
};

struct TTable {
  uint32_t Type = 0, Format = 0, Size = 0, Offset = 0;
};

struct TMetric {
  int Left = 0, Right = 0, Advance = 0, Ascent = 0, Descent = 0;
};

TMetric ReadMetric(TReader& r, bool compressed) {
  TMetric m;
  // Compressed metrics are five bytes biased by 0x80, so 0x85 is 5 and 0x7E is -2. Full metrics
  // are six 16-bit fields, or 12 bytes.
  if (compressed) {
    m.Left = int(r.U8()) - 0x80;
    m.Right = int(r.U8()) - 0x80;
    m.Advance = int(r.U8()) - 0x80;
    m.Ascent = int(r.U8()) - 0x80;
    m.Descent = int(r.U8()) - 0x80;
  } else {
    m.Left = r.I16();
    m.Right = r.I16();
    m.Advance = r.I16();
    m.Ascent = r.I16();
    m.Descent = r.I16();
    r.I16();  // attributes
  }
  return m;
}

// Mirrors a byte by swapping nibbles, then bit pairs, then neighbours: 0x01 becomes 0x80, and 0xC0
// becomes 0x03.
uint8_t ReverseBits(uint8_t b) {
  b = uint8_t((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = uint8_t((b & 0xCC) >> 2 | (b & 0x33) << 2);
  return uint8_t((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

}  // namespace

std::vector<uint8_t> MaybeGunzip(std::span<const uint8_t> bytes, size_t maxBytes) {
  // Input without the two-byte gzip magic is copied back unchanged.
  if (bytes.size() < 2 || bytes[0] != 0x1F || bytes[1] != 0x8B) return {bytes.begin(), bytes.end()};
  z_stream z{};
  // Window bits of 16 + MAX_WBITS make zlib expect a gzip header and trailer.
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) Fail("cannot start inflating");
  std::vector<uint8_t> out;
  uint8_t buffer[65536];
  z.next_in = const_cast<Bytef*>(bytes.data());
  z.avail_in = uInt(std::min<size_t>(bytes.size(), 0x7FFFFFFF));
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    z.next_out = buffer;
    z.avail_out = sizeof buffer;
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      inflateEnd(&z);
      Fail("damaged gzip data");
    }
    size_t got = sizeof buffer - z.avail_out;
    // Checked before appending, so the output never exceeds maxBytes.
    if (out.size() + got > maxBytes) {
      inflateEnd(&z);
      Fail("font too large");
    }
    out.insert(out.end(), buffer, buffer + got);
    // A call that consumed all input and wrote nothing, without reaching the end, means the stream
    // stops early.
    if (rc == Z_OK && got == 0 && z.avail_in == 0) {
      inflateEnd(&z);
      Fail("truncated gzip data");
    }
  }
  inflateEnd(&z);
  return out;
}

TPcfFont ReadPcf(std::span<const uint8_t> bytes) {
  // A PCF file starts with 1, 'f', 'c', 'p', then a 32-bit little-endian table count; eight bytes
  // cover both.
  if (bytes.size() < 8 || bytes[0] != 1 || bytes[1] != 'f' || bytes[2] != 'c' || bytes[3] != 'p')
    Fail("not a PCF font");
  TReader head(bytes, 4);
  uint32_t count = head.U32();
  // The cap bounds the table list that a damaged count could ask for.
  if (count > 64) Fail("too many tables");
  std::vector<TTable> tables;
  for (uint32_t i = 0; i < count; ++i) {
    TTable t;
    // Each entry is four 32-bit words: type, format, size and offset.
    t.Type = head.U32();
    t.Format = head.U32();
    t.Size = head.U32();
    t.Offset = head.U32();
    if (t.Offset > bytes.size()) Fail("table outside the file");
    // Writers round the last table's size up past the end of the file; what is missing
    // is padding, and the readers below check every field against what is really there.
    t.Size = uint32_t(std::min<size_t>(t.Size, bytes.size() - t.Offset));
    tables.push_back(t);
  }
  // Returns the first table of that type, or null.
  auto find = [&](uint32_t type) -> const TTable* {
    for (const TTable& t : tables)
      if (t.Type == type) return &t;
    return nullptr;
  };
  // Each table reads only inside its own bytes.
  auto reader = [&](const TTable& t) { return TReader(bytes.subspan(t.Offset, t.Size), 0); };

  TPcfFont font;
  // BDF accelerators are used when both accelerator tables exist.
  const TTable* accel = find(kBdfAccelerators);
  if (!accel) accel = find(kAccelerators);
  if (!accel) Fail("no accelerator table");
  {
    TReader r = reader(*accel);
    r.Format();
    // Skips the eight bytes of flags in front of the ascent.
    r.Take(8);
    font.FontAscent = r.I32();
    font.FontDescent = r.I32();
    if (font.FontAscent < 0 || font.FontDescent < 0 || font.FontAscent > 256 || font.FontDescent > 256)
      Fail("implausible font height");
  }

  const TTable* metricsTable = find(kMetrics);
  if (!metricsTable) Fail("no metrics table");
  std::vector<TMetric> metrics;
  {
    TReader r = reader(*metricsTable);
    uint32_t f = r.Format();
    bool compressed = (f & kFormatMask) == kCompressedMetrics;
    // Compressed tables store the glyph count in 16 bits, full ones in 32.
    size_t n = compressed ? size_t(uint16_t(r.I16())) : size_t(r.U32());
    size_t each = compressed ? 5 : 12;
    // Checks the whole array up front, so a huge count fails before reserve allocates.
    r.Need(n * each);
    metrics.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      TMetric m = ReadMetric(r, compressed);
      // Width Right - Left and height Ascent + Descent must each lie in 0 to 256.
      if (m.Right < m.Left || m.Ascent + m.Descent < 0 || m.Right - m.Left > 256 || m.Ascent + m.Descent > 256)
        Fail("implausible glyph metrics");
      metrics.push_back(m);
    }
  }

  const TTable* bitmapTable = find(kBitmaps);
  if (!bitmapTable) Fail("no bitmap table");
  std::vector<std::vector<uint8_t>> rows(metrics.size());
  std::vector<int> strides(metrics.size());
  {
    TReader r = reader(*bitmapTable);
    uint32_t f = r.Format();
    uint32_t n = r.U32();
    if (n != metrics.size()) Fail("glyph counts disagree");
    r.Need(size_t(n) * 4);
    std::vector<uint32_t> offsets(n);
    for (uint32_t i = 0; i < n; ++i) offsets[i] = r.U32();
    uint32_t sizes[4];
    for (uint32_t& s : sizes) s = r.U32();
    // Four data sizes follow, one per row padding; the format's low two bits pick the one this
    // data uses.
    size_t dataSize = sizes[f & 3];
    std::span<const uint8_t> data = r.Take(dataSize);
    // Padding and scan unit are each 1, 2, 4 or 8 bytes, from format bits 0-1 and 4-5.
    const int pad = 1 << (f & 3);
    const int unit = 1 << ((f >> 4) & 3);
    const bool msbBit = (f & 8) != 0, msbByte = (f & 4) != 0;
    for (uint32_t i = 0; i < n; ++i) {
      const TMetric& m = metrics[i];
      int w = m.Right - m.Left, h = m.Ascent + m.Descent;
      // Rows round the width in bits up to whole pads: 10 pixels with 4-byte padding give (10 +
      // 31) / 32 × 4 = 4 bytes.
      int stride = (w + pad * 8 - 1) / (pad * 8) * pad;
      size_t need = size_t(stride) * size_t(h);
      if (offsets[i] > data.size() || need > data.size() - offsets[i]) Fail("glyph bitmap outside the table");
      std::vector<uint8_t> g(data.begin() + offsets[i], data.begin() + offsets[i] + need);
      // Rows become MSB-first so TPcfGlyph::Bit can read bit 7 as the leftmost pixel.
      if (!msbBit)
        for (uint8_t& b : g) b = ReverseBits(b);
      // Bytes within each scan unit are reversed when the file's bit and byte orders differ, and
      // only when the stride holds whole units.
      if (msbBit != msbByte && unit > 1 && stride % unit == 0)
        for (size_t k = 0; k + size_t(unit) <= g.size(); k += size_t(unit)) std::reverse(g.begin() + k, g.begin() + k + unit);
      rows[i] = std::move(g);
      strides[i] = stride;
    }
  }

  const TTable* encTable = find(kEncodings);
  if (!encTable) Fail("no encoding table");
  {
    TReader r = reader(*encTable);
    r.Format();
    // Byte2 and byte1 ranges; the indices that follow run byte1-major, one 16-bit index per code
    // in both ranges.
    int min2 = r.I16(), max2 = r.I16(), min1 = r.I16(), max1 = r.I16();
    r.I16();  // default character
    if (min2 < 0 || max2 > 255 || min1 < 0 || max1 > 255 || min2 > max2 || min1 > max1) Fail("bad encoding range");
    size_t copied = 0;
    for (int b1 = min1; b1 <= max1; ++b1) {
      for (int b2 = min2; b2 <= max2; ++b2) {
        uint16_t index = uint16_t(r.I16());
        // 0xFFFF marks a code without a glyph.
        if (index == 0xFFFF) continue;
        if (index >= metrics.size()) Fail("encoding names a missing glyph");
        const TMetric& m = metrics[index];
        // Many codes may share one glyph; keep the copies within reason.
        copied += rows[index].size();
        if (copied > (size_t(64) << 20)) Fail("font too large");
        TPcfGlyph g;
        g.LeftBearing = m.Left;
        g.RightBearing = m.Right;
        g.Advance = m.Advance;
        g.Ascent = m.Ascent;
        g.Descent = m.Descent;
        g.Stride = strides[index];
        g.Rows = rows[index];
        // Key byte1 × 256 + byte2: byte1 0 with byte2 0x41 gives 65.
        font.Glyphs[uint32_t(b1) * 256 + uint32_t(b2)] = std::move(g);
      }
    }
  }
  (void)kProperties;
  return font;
}

std::vector<uint16_t> RenderCell(const TPcfFont& font, const TPcfGlyph& glyph, int width, int height) {
  // A negative height gives an empty cell instead of a negative size.
  std::vector<uint16_t> cell(size_t(std::max(height, 0)), 0);
  for (int y = 0; y < height; ++y) {
    // Glyph row 0 sits FontAscent - Ascent rows down: font ascent 12 and glyph ascent 9 put it on
    // cell row 3.
    int gy = y - (font.FontAscent - glyph.Ascent);
    // A row word holds 16 pixels, so columns past 15 are dropped; Bit returns false outside the
    // ink box, which clips the rest.
    for (int x = 0; x < width && x < 16; ++x) {
      // Cell column LeftBearing is glyph column 0, so ink keeps its offset from the origin.
      int gx = x - glyph.LeftBearing;
      // Column 0 maps to bit 15 (0x8000), column 15 to bit 0.
      if (glyph.Bit(gx, gy)) cell[size_t(y)] |= uint16_t(0x8000u >> x);
    }
  }
  return cell;
}

}  // namespace fontgen

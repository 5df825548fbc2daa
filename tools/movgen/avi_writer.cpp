/*
 * Serialises a TAviMovie into an in-memory RIFF AVI file. After checking sizes, it writes the hdrl
 * header list: the main header, one video stream and, only when samples are given, one audio
 * stream. It then writes a movi list in which each picture's chunk is followed by that picture's
 * slice of the sound, and finally an idx1 index of every chunk. TBytes appends little-endian
 * values. Open writes a tag and a zero size placeholder and returns where that size goes; CloseAt
 * patches the size in after the chunk's last byte, so chunks are closed innermost first.
 */
#include "avi_writer.h"

#include <algorithm>
#include <stdexcept>

namespace movgen {

namespace {

// Growing byte buffer that writes every number low byte first: U32(0x01020304) appends 04 03 02
// 01.
class TBytes {
 public:
  std::vector<uint8_t> data;
  void U8(uint8_t v) { data.push_back(v); }
  void U16(uint32_t v) {
    U8(uint8_t(v));
    U8(uint8_t(v >> 8));
  }
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void Tag(const char* four) { data.insert(data.end(), four, four + 4); }
  size_t Size() const { return data.size(); }
  /// Starts a chunk ("RIFF"/"LIST" with its kind, or a plain chunk) and
  /// returns where its size goes.
  size_t Open(const char* tag, const char* kind = nullptr) {
    Tag(tag);
    size_t at = Size();
    U32(0);
    if (kind != nullptr) Tag(kind);
    return at;
  }
  void CloseAt(size_t at) {
    // The size counts the bytes after the 4-byte size field, so it excludes the tag and size but
    // includes a LIST's kind.
    uint32_t size = uint32_t(Size() - at - 4);
    for (int k = 0; k < 4; ++k) data[at + size_t(k)] = uint8_t(size >> (8 * k));
    // Chunks start on even offsets, so an odd payload gets one pad byte; this chunk's size leaves
    // it out, but any enclosing chunk closed later counts it.
    if (size % 2 != 0) U8(0);
  }
};

}  // namespace

std::vector<uint8_t> WriteAvi(const TAviMovie& m) {
  if (m.width < 1 || m.height < 1 || m.width > 1024 || m.height > 1024)
    throw std::invalid_argument("picture size out of range");
  if (m.framesPerSecond < 1 || m.framesPerSecond > 60) throw std::invalid_argument("frame rate out of range");
  if (m.pictures.empty()) throw std::invalid_argument("a movie needs at least one picture");
  const bool sound = !m.samples.empty();
  if (sound && (m.channels < 1 || m.channels > 2 || m.sampleRate < 8000 || m.sampleRate > 96000))
    throw std::invalid_argument("sound format out of range");
  // Input pictures are tightly packed RGB rows: 160x120 needs 57600 bytes.
  const size_t inPicture = size_t(m.width) * size_t(m.height) * 3;
  for (const auto& p : m.pictures)
    if (p.size() != inPicture) throw std::invalid_argument("a picture has the wrong size");

  // Rows in the file are padded to a multiple of 4 bytes: width 5 gives 15 bytes, rounded up to
  // 16.
  const uint32_t rowBytes = (uint32_t(m.width) * 3 + 3) & ~3u;
  const uint32_t pictureBytes = rowBytes * uint32_t(m.height);
  const uint32_t frames = uint32_t(m.pictures.size());
  const uint32_t block = uint32_t(m.channels) * 2;
  // Counts sample frames of one value per channel; a trailing partial frame is dropped.
  const uint32_t soundFrames = uint32_t(m.samples.size() / size_t(m.channels));

  TBytes b;
  size_t riff = b.Open("RIFF", "AVI ");
  size_t hdrl = b.Open("LIST", "hdrl");
  size_t avih = b.Open("avih");
  // Microseconds per frame: 10 frames per second gives 100000.
  b.U32(1000000u / uint32_t(m.framesPerSecond));
  // Bytes per second: picture bytes times the frame rate, plus the PCM byte rate when there is
  // sound.
  b.U32(pictureBytes * uint32_t(m.framesPerSecond) + (sound ? uint32_t(m.sampleRate) * block : 0));
  b.U32(0);
  b.U32(0x10);  // has an index
  b.U32(frames);
  b.U32(0);
  b.U32(sound ? 2 : 1);
  b.U32(pictureBytes);
  b.U32(uint32_t(m.width));
  b.U32(uint32_t(m.height));
  for (int k = 0; k < 4; ++k) b.U32(0);
  b.CloseAt(avih);

  size_t strl = b.Open("LIST", "strl");
  size_t strh = b.Open("strh");
  b.Tag("vids");
  b.Tag("DIB ");
  b.U32(0);
  b.U16(0);
  b.U16(0);
  b.U32(0);
  // Scale 1 and rate framesPerSecond, so rate divided by scale is pictures per second.
  b.U32(1);
  b.U32(uint32_t(m.framesPerSecond));
  b.U32(0);
  b.U32(frames);
  b.U32(pictureBytes);
  b.U32(0xFFFFFFFFu);
  b.U32(0);
  b.U16(0);
  b.U16(0);
  b.U16(uint32_t(m.width));
  b.U16(uint32_t(m.height));
  b.CloseAt(strh);
  size_t strf = b.Open("strf");
  b.U32(40);
  b.U32(uint32_t(m.width));
  b.U32(uint32_t(m.height));  // positive: rows bottom to top
  b.U16(1);
  b.U16(24);
  b.U32(0);
  b.U32(pictureBytes);
  for (int k = 0; k < 4; ++k) b.U32(0);
  b.CloseAt(strf);
  b.CloseAt(strl);

  if (sound) {
    size_t astrl = b.Open("LIST", "strl");
    size_t ah = b.Open("strh");
    b.Tag("auds");
    b.U32(0);
    b.U32(0);
    b.U16(0);
    b.U16(0);
    b.U32(0);
    // For sound, scale is the block size and rate is bytes per second, so their ratio is sample
    // frames per second; the length counts sample frames.
    b.U32(block);
    b.U32(uint32_t(m.sampleRate) * block);
    b.U32(0);
    b.U32(soundFrames);
    b.U32(uint32_t(m.sampleRate) * block);
    b.U32(0xFFFFFFFFu);
    b.U32(block);
    for (int k = 0; k < 4; ++k) b.U16(0);
    b.CloseAt(ah);
    size_t af = b.Open("strf");
    b.U16(1);  // PCM
    b.U16(uint32_t(m.channels));
    b.U32(uint32_t(m.sampleRate));
    b.U32(uint32_t(m.sampleRate) * block);
    b.U16(block);
    b.U16(16);
    b.CloseAt(af);
    b.CloseAt(astrl);
  }
  b.CloseAt(hdrl);

  struct TEntry {
    const char* tag;
    uint32_t offset, size;
  };
  std::vector<TEntry> index;
  size_t movi = b.Open("LIST", "movi");
  // Index offsets are measured from the movi list's kind tag, which sits four bytes after the size
  // field that Open returned.
  const size_t moviTag = movi + 4;
  for (uint32_t f = 0; f < frames; ++f) {
    size_t chunk = b.Open("00db");
    const std::vector<uint8_t>& p = m.pictures[f];
    // Rows go out bottom first, and each pixel's bytes are reversed to blue, green, red, matching
    // the positive height in strf.
    for (int y = m.height - 1; y >= 0; --y) {
      const uint8_t* row = p.data() + size_t(y) * size_t(m.width) * 3;
      for (int x = 0; x < m.width; ++x) {
        b.U8(row[x * 3 + 2]);
        b.U8(row[x * 3 + 1]);
        b.U8(row[x * 3]);
      }
      for (uint32_t pad = uint32_t(m.width) * 3; pad < rowBytes; ++pad) b.U8(0);
    }
    // The index size is the padded picture size, which equals this chunk's payload.
    index.push_back({"00db", uint32_t(chunk - 4 - moviTag), pictureBytes});
    b.CloseAt(chunk);
    if (sound) {
      // This picture's share of the sound, so that both run side by side.
      uint64_t from = uint64_t(f) * uint64_t(m.sampleRate) / uint64_t(m.framesPerSecond);
      // Picture f covers sample frames from f*rate/fps up to (f+1)*rate/fps: at 22050 Hz and 10
      // fps, picture 0 takes 0..2205 and picture 1 takes 2205..4410.
      uint64_t to = uint64_t(f + 1) * uint64_t(m.sampleRate) / uint64_t(m.framesPerSecond);
      // The last picture takes any sound left over, and clamping means a short sound leaves later
      // pictures without a sound chunk.
      if (f + 1 == frames) to = std::max<uint64_t>(to, soundFrames);
      from = std::min<uint64_t>(from, soundFrames);
      to = std::min<uint64_t>(to, soundFrames);
      if (to > from) {
        size_t wb = b.Open("01wb");
        // Samples are interleaved, so the sample-frame range is scaled by the channel count; each
        // int16 is written as its two's-complement bits.
        for (uint64_t s = from * uint64_t(m.channels); s < to * uint64_t(m.channels); ++s)
          b.U16(uint16_t(m.samples[size_t(s)]));
        index.push_back({"01wb", uint32_t(wb - 4 - moviTag), uint32_t((to - from) * block)});
        b.CloseAt(wb);
      }
    }
  }
  b.CloseAt(movi);
  size_t idx1 = b.Open("idx1");
  for (const TEntry& e : index) {
    b.Tag(e.tag);
    b.U32(0x10);
    b.U32(e.offset);
    b.U32(e.size);
  }
  b.CloseAt(idx1);
  // RIFF is closed last so that its size covers the header list, movi and idx1.
  b.CloseAt(riff);
  return std::move(b.data);
}

}  // namespace movgen

// Movie decoding: any container and codec the system's media libraries
// know (AVI and MPEG among them). Pictures come out scaled to the size the
// game asks for, as 16-bit 5-6-5 pixels; the sound comes out as 16-bit
// stereo at the rate the game's mixer runs. Only this file's implementation
// sees the media libraries.
//
// The bytes are outside data: sizes are bounded, the movie may not open
// other files or addresses, and a movie that cannot be opened or decoded
// reports why in one English line instead of stopping the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

/// One decoded picture at the output size.
struct TMoviePicture {
  int width = 0;
  int height = 0;
  std::vector<uint16_t> pixels;  ///< 5-6-5, rows top to bottom, width pixels each
  double time = 0;               ///< seconds from the movie's first picture
};

class TMovieDecoder {
 public:
  /// Source pictures wider or higher than this are refused.
  static constexpr int kMaxSourceSide = 4096;
  /// The output size is cut to 1..this on each side.
  static constexpr int kMaxOutputSide = 1024;
  /// Sound waiting to be taken is kept up to this many seconds; more is dropped.
  static constexpr int kMaxQueuedSeconds = 10;
  /// Packets read in search of one picture before the movie counts as broken.
  static constexpr int kMaxPacketsPerPicture = 4096;
  /// Packets in a row the decoders refuse before the movie counts as broken.
  static constexpr int kMaxRefusedPackets = 64;

  TMovieDecoder();
  ~TMovieDecoder();
  TMovieDecoder(const TMovieDecoder&) = delete;
  TMovieDecoder& operator=(const TMovieDecoder&) = delete;

  /// Opens a movie file; pictures come out at width x height, sound at
  /// sampleRate. False (with the reason in Error()) when it cannot be opened
  /// or has no picture stream the decoders know.
  bool Open(const std::string& path, int width, int height, int sampleRate);
  /// The same for a movie held in memory (the bytes must outlive the decoder).
  bool OpenMemory(const uint8_t* data, size_t size, int width, int height, int sampleRate);
  void Close();

  bool HasSound() const;
  /// The movie's picture rate as the file states it (0 when unknown).
  double FrameRate() const;

  /// Decodes the next picture. False at the end of the movie, and when the
  /// movie cannot be decoded any further (Error() then says why).
  bool NextPicture(TMoviePicture& out);
  /// Moves the sound decoded so far (interleaved stereo) to the end of `out`.
  void TakeSound(std::vector<int16_t>& out);

  /// Why opening or decoding failed; empty while all is well.
  const std::string& Error() const { return error_; }

 private:
  struct TState;
  bool Start(int width, int height, int sampleRate);

  std::unique_ptr<TState> s_;
  std::string error_;
};

}  // namespace platform

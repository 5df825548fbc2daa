// Writes the mixed output of a run as a 16-bit stereo RIFF WAVE file, for
// tests and bug reports. The file is written beside its final name and
// renamed into place when it is finished, so an old file survives a failure.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace audio {

class TWaveFileWriter {
 public:
  TWaveFileWriter() = default;
  ~TWaveFileWriter();  ///< finishes the file if Finish was not called
  TWaveFileWriter(const TWaveFileWriter&) = delete;
  TWaveFileWriter& operator=(const TWaveFileWriter&) = delete;

  /// Starts the file; false (with `error`) when it cannot be created.
  bool Open(const std::string& path, int sampleRate, std::string& error);
  /// Appends interleaved stereo frames.
  bool Write(const int16_t* frames, int count);
  /// Fills in the sizes, flushes, and puts the file in place.
  bool Finish(std::string& error);
  bool IsOpen() const { return file_ != nullptr; }
  uint64_t Frames() const { return frames_; }

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  std::string temp_;
  int rate_ = 0;
  uint64_t frames_ = 0;
  bool failed_ = false;
};

}  // namespace audio

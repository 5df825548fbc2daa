/*
 * Writes a 16-bit stereo WAVE file into a temporary file beside its target. Open writes a header
 * with zero sizes, Write appends little-endian samples and counts the frames, and Finish rewrites
 * the header with the final count, syncs the file and renames it over the target. Any write error
 * is kept in failed_; it makes Finish fail and remove the temporary file.
 */
#include "audio/sound_wave_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace audio {

namespace {

void PutLe16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void PutLe32(uint8_t* p, uint32_t v) {
  PutLe16(p, v & 0xFFFF);
  PutLe16(p + 2, v >> 16);
}

/// The 44-byte header of a 16-bit stereo PCM file holding `frames` frames.
void MakeHeader(uint8_t* h, int rate, uint64_t frames) {
  // Sizes beyond what RIFF can count are written as its largest value.
  uint64_t data = frames * 4;
  // Clamping to 0xFFFFFFFF - 36 keeps the RIFF size (36 plus the data size) inside 32 bits.
  uint32_t dataSize = data > 0xFFFFFFFFull - 36 ? 0xFFFFFFFFu - 36 : static_cast<uint32_t>(data);
  std::memcpy(h, "RIFF", 4);
  PutLe32(h + 4, 36 + dataSize);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  PutLe32(h + 16, 16);
  PutLe16(h + 20, 1);  // PCM
  PutLe16(h + 22, 2);
  PutLe32(h + 24, static_cast<uint32_t>(rate));
  // Bytes per second are four per frame, so 44100 Hz gives 176400.
  PutLe32(h + 28, static_cast<uint32_t>(rate) * 4);
  PutLe16(h + 32, 4);
  PutLe16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  PutLe32(h + 40, dataSize);
}

}  // namespace

TWaveFileWriter::~TWaveFileWriter() {
  std::string error;
  if (file_ != nullptr) Finish(error);
}

bool TWaveFileWriter::Open(const std::string& path, int sampleRate, std::string& error) {
  if (file_ != nullptr) Finish(error);
  path_ = path;
  temp_ = path + ".tmp";
  rate_ = sampleRate;
  frames_ = 0;
  failed_ = false;
  file_ = std::fopen(temp_.c_str(), "wb");
  if (file_ == nullptr) {
    error = "cannot create \"" + temp_ + "\": " + std::strerror(errno);
    return false;
  }
  uint8_t header[44];
  MakeHeader(header, rate_, 0);
  // A failed header write still returns true here; failed_ makes the later Write and Finish calls
  // report it.
  if (std::fwrite(header, 1, sizeof header, file_) != sizeof header) failed_ = true;
  return true;
}

bool TWaveFileWriter::Write(const int16_t* frames, int count) {
  if (file_ == nullptr || failed_ || count <= 0) return !failed_;
  // Little-endian samples, whatever the machine.
  std::vector<uint8_t> bytes(static_cast<size_t>(count) * 4);
  for (size_t i = 0; i < static_cast<size_t>(count) * 2; ++i) {
    PutLe16(bytes.data() + 2 * i, static_cast<uint16_t>(frames[i]));
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
  frames_ += static_cast<uint64_t>(count);
  return !failed_;
}

bool TWaveFileWriter::Finish(std::string& error) {
  if (file_ == nullptr) return false;
  uint8_t header[44];
  MakeHeader(header, rate_, frames_);
  // The header is rewritten at offset 0 with the counted frames, and the data is flushed and
  // synced before the rename.
  bool ok = !failed_ && std::fseek(file_, 0, SEEK_SET) == 0 &&
            std::fwrite(header, 1, sizeof header, file_) == sizeof header && std::fflush(file_) == 0 &&
            ::fsync(fileno(file_)) == 0;
  int err = errno;
  if (std::fclose(file_) != 0 && ok) {
    ok = false;
    err = errno;
  }
  file_ = nullptr;
  // The rename happens only after a good close, so any existing file at path_ is left as it was
  // when something fails.
  if (ok && std::rename(temp_.c_str(), path_.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    std::remove(temp_.c_str());
    error = "cannot write \"" + path_ + "\": " + std::strerror(err);
  }
  return ok;
}

}  // namespace audio

// The archive reader over arbitrary bytes: headers of every level, every
// method the reader knows, damaged data. The sink only counts, and stops
// after a bounded amount of output so that one input stays quick.
#include <cstddef>
#include <cstdint>

#include "game_errors.h"
#include "setup/lha_archive.h"

namespace {

class TCountingSink final : public setup::ILhaSink {
 public:
  bool Begin(const setup::TLhaEntry& entry) override {
    // What the unpacker checks for every entry must hold up on any name.
    setup::IsSafeArchivePath(entry.path);
    setup::SafeMode(entry.hasMode, entry.mode, entry.isFolder);
    return ++entries_ <= 256;
  }
  bool Data(const uint8_t*, size_t size) override {
    bytes_ += size;
    return bytes_ <= (size_t(1) << 22);
  }
  bool End(bool) override { return true; }

 private:
  int entries_ = 0;
  size_t bytes_ = 0;
};

}  // namespace

static int RunInput(const uint8_t* data, size_t size) {
  TCountingSink sink;
  setup::ReadLhaArchiveBytes(data, size, sink);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Guard([&] { RunInput(data, size); });
  return 0;
}

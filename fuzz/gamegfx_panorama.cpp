// The panorama's numbers come from map files, saves and event commands: any map size,
// view position, speed, scroll amount, board position and shake must keep the offsets inside
// the picture and every drawn cell inside the sheet, for pictures of any size.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_bytes.h"
#include "game_errors.h"
#include "gamegfx/panorama.h"
#include "gfx/image.h"
#include "shell/globals.h"

namespace {

using fuzzing::Take;

// Writes the bytes as they are, with no check that the write succeeded.
void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

/// A game folder with pictures of several sizes (narrower than a cell too) and a damaged one.
void MakeGameFolder() {
  // The process ID in the folder name keeps parallel fuzzer processes from sharing one folder.
  const auto folder = std::filesystem::temp_directory_path() / ("storyloom-fuzz-panorama-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder / "Panorama");
  shell::Shell().GameFolder = folder.string() + "/";
  // Widths and heights of pictures A to D, including some smaller than a cell.
  const int sizes[][2] = {{40, 24}, {7, 3}, {1, 1}, {16, 17}};
  for (int i = 0; i < 4; ++i) {
    gfx::TLumenBitmap b;
    b.Reset(8, sizes[i][0], sizes[i][1], "fuzz");
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) b.Row(y)[x] = uint8_t(x * 7 + y * 13);
    Write(folder / "Panorama" / (std::string(1, char('A' + i)) + ".bmp"), gfx::EncodeBmp(b));
  }
  // Five bytes that start like a BMP header, so decoding is expected to fail.
  Write(folder / "Panorama" / "Bad.bmp", {'B', 'M', 1, 2, 3});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The static initialiser builds the game folder only once, on the first input.
  static const bool ready = (MakeGameFolder(), true);
  (void)ready;
  // Indexes 0 to 3 are the written pictures; the rest are an empty name, the damaged file, a file
  // that does not exist and a path that leaves the Panorama folder.
  static const char* const kNames[] = {"A", "B", "C", "D", "", "Bad", "Missing", "../A"};
  gamegfx::TLcfgPanorama pano;
  gamegfx::TPanoramaMap map;
  gfx::TLumenBoard board(48, 40);
  while (size > 0) {
    const int op = data[0] % 5;
    ++data;
    --size;
    // Each step takes one op byte and then four numbers; once the input runs out the numbers are
    // zero, so the loop always ends.
    const int a = Take(data, size), b = Take(data, size), c = Take(data, size), d = Take(data, size);
    switch (op) {
      case 0:
        map.Used = a & 1;
        map.ImageName = kNames[(a >> 1) & 7];
        fuzzing::Guard([&] { pano.LoadPanorama(map); });
        break;
      case 1:
        map.LoopX = a & 1, map.LoopY = a & 2, map.AutoX = a & 4, map.AutoY = a & 8;
        map.MapLoopsX = a & 16, map.MapLoopsY = a & 32;
        // When bit 64 is set, the speed is a small value between -8 and 8; otherwise it is the raw
        // number.
        map.SpeedX = (a & 64) ? int8_t(a >> 8) % 9 : b;
        map.SpeedY = (a & 128) ? int8_t(a >> 16) % 9 : c;
        map.MapWidth = (a & 256) ? b : int16_t(b);
        map.MapHeight = (a & 512) ? c : int16_t(c);
        map.DisplayX = d;
        map.DisplayY = (a & 1024) ? ~d : int16_t(d >> 16);
        pano.SetPosition(map);
        break;
      case 2:
        pano.AutoScroll(map);
        break;
      case 3:
        pano.Scroll(map, a, b);
        break;
      case 4:
        pano.DrawPanoramaCell(board, int8_t(a), int8_t(a >> 8), b, c);
        pano.DrawPanoramaCell(board, 32, 24, int8_t(d), int8_t(d >> 8));
        break;
    }
    // The offsets must lie in [0, 32 × picture size), so a width of 40 allows 0 to 1279. With no
    // picture the bound is 1, so the offset must be 0.
    if (pano.OffsetX() < 0 || int64_t(pano.OffsetX()) >= 32 * int64_t(pano.Width()) + (pano.Width() == 0) ||
        pano.OffsetY() < 0 || int64_t(pano.OffsetY()) >= 32 * int64_t(pano.Height()) + (pano.Height() == 0))
      __builtin_trap();
    // Once a picture is loaded, the sheet must be 16 pixels larger than it in each direction.
    if (pano.Width() > 0 && (pano.Sheet().Width() != pano.Width() + 16 || pano.Sheet().Height() != pano.Height() + 16))
      __builtin_trap();
  }
  return 0;
}

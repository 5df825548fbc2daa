// imgconv IN OUT — converts an 8-bit palette image between PNG, BMP and XYZ.
//
// The input's format is recognised by its first bytes, as the runtime does; the output's
// format comes from the extension of OUT (.png, .bmp or .xyz, in any letter case). The
// output is written through a temporary file, so an existing file survives a failure.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "gfx/image.h"
#include "platform/file_io.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: imgconv IN OUT\n"
               "  converts an 8-bit palette image; IN may be PNG, BMP or XYZ (recognised by\n"
               "  content), OUT's extension chooses the format: .png, .bmp or .xyz\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Usage();
  const std::string in = std::filesystem::absolute(argv[1]).string();
  const std::string out = std::filesystem::absolute(argv[2]).string();
  std::string ext = std::filesystem::path(out).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  if (ext != ".png" && ext != ".bmp" && ext != ".xyz") {
    std::fprintf(stderr, "imgconv: %s: unknown output format (use .png, .bmp or .xyz)\n", argv[2]);
    return 2;
  }
  try {
    gfx::TLumenBitmap bitmap;
    gfx::LoadImageFile(bitmap, in);
    if (bitmap.BitsPerPixel() != 8) {
      std::fprintf(stderr, "imgconv: %s: %d bits per pixel; only 8-bit palette images convert\n",
                   argv[1], bitmap.BitsPerPixel());
      return 1;
    }
    std::vector<uint8_t> bytes;
    if (ext == ".png") bytes = gfx::EncodePng(bitmap);
    else if (ext == ".bmp") bytes = gfx::EncodeBmp(bitmap);
    else bytes = gfx::EncodeXyz(bitmap);
    platform::WriteFileAtomically(out, bytes);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "imgconv: %s\n", e.what());
    return 1;
  }
  return 0;
}

// Writes 16-bit 5-6-5 pictures as 8-bit RGB PNG files (screenshots).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

/// Encodes the picture; each 5- or 6-bit channel is widened by repeating its top bits.
std::vector<uint8_t> EncodePng565(const uint16_t* pixels, int width, int height, int pitch);
/// Writes the file through a temporary file and a rename; false on failure.
bool WritePng565(const std::string& path, const uint16_t* pixels, int width, int height, int pitch);

}  // namespace platform

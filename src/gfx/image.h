// Image decoders: XYZ (the system's own compressed palette format), PNG and BMP, chosen by
// the first bytes of the data, never by the file name.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "gfx/bitmap.h"

namespace gfx {

/// Reads a whole image file and decodes it by its first bytes: 0x89 "PNG" → PNG,
/// "XYZ1" → XYZ, anything else → BMP. An image without pixels raises
/// EInvalidGraphic("ビットマップが空です"); a file that cannot be read (or a relative path)
/// raises platform::EFOpenError("ファイル <path> は開けません").
void LoadImageFile(TLumenBitmap& bitmap, const std::string& path);
/// The same for image bytes already in memory.
void LoadImageBytes(TLumenBitmap& bitmap, std::span<const uint8_t> bytes);

/// XYZ: "XYZ1", width and height (16-bit little-endian), then one zlib stream holding the
/// 768-byte palette and width × height indices. Raises "Invalid XYZ Image" or "Zlib Error".
void DecodeXyz(TLumenBitmap& bitmap, std::span<const uint8_t> bytes);
/// Writes an 8-bit image as XYZ (deflated at zlib's default level). Raises EInvalidGraphic
/// for other depths or sizes beyond 65535.
std::vector<uint8_t> EncodeXyz(const TLumenBitmap& bitmap);

/// PNG of bit depth 8, colour type 3 (gives an 8-bit image) or 2 (gives a 24-bit image), not
/// interlaced. Raises "Invalid PNG Image", "Unsupported PNG Image" or "Zlib Error".
void DecodePng(TLumenBitmap& bitmap, std::span<const uint8_t> bytes);
/// Writes an 8-bit image as a palette PNG, or a 24-bit image as an RGB PNG.
std::vector<uint8_t> EncodePng(const TLumenBitmap& bitmap);

/// Windows BMP: core, info and later headers (also the OS/2 forms); 1, 2, 4, 8, 16, 24 and
/// 32 bits per pixel uncompressed or with bit fields, RLE8 and RLE4; rows bottom-up or
/// top-down. Raises "Invalid BMP Image" for damaged files and "Unsupported BMP Image" for
/// kinds it does not read (embedded JPEG or PNG, Huffman, RLE24, 64 bits per pixel).
void DecodeBmp(TLumenBitmap& bitmap, std::span<const uint8_t> bytes);
/// Writes an 8-bit image as an uncompressed bottom-up BMP with a 256-entry palette.
std::vector<uint8_t> EncodeBmp(const TLumenBitmap& bitmap);

}  // namespace gfx

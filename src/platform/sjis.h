// Shift-JIS (code page 932) texts stay bytes inside the game; these convert
// them at the edges: window title, message boxes, file names on disk, tools.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// Whole-string conversion; nullopt when any byte sequence does not convert.
std::optional<std::string> SjisToUtf8(std::string_view sjis);
std::optional<std::string> Utf8ToSjis(std::string_view utf8);

/// Converts what converts; every byte that does not is written as "\xHH"
/// (and a backslash as "\\"), so nothing is lost and Utf8ToSjisEscaped
/// gives the original bytes back.
std::string SjisToUtf8Escaped(std::string_view sjis);
/// The inverse of SjisToUtf8Escaped; nullopt on text that does not convert.
std::optional<std::string> Utf8ToSjisEscaped(std::string_view utf8);

/// Lenient conversion for display: bytes that do not convert become U+FFFD.
std::string SjisToUtf8Lossy(std::string_view sjis);

/// True when byte b starts a two-byte Shift-JIS character.
constexpr bool IsSjisLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace platform

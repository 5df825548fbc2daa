/*
 * Converts text between code page 932 and UTF-8 through iconv, using one cached descriptor per
 * direction and thread. The whole-string functions pass the input to Converter::Convert in one
 * call. The escaped and lossy forms split the input into single characters with SjisCharLength or
 * Utf8CharLength and convert each unit alone. The escaped form keeps a character only if
 * converting it back gives the same bytes, and writes anything else as "\xHH". Utf8ToSjisEscaped
 * reads those escapes back into bytes.
 */
#include "platform/sjis.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>

namespace platform {

namespace {

/// One cached conversion descriptor per direction and thread.
class Converter {
 public:
  // When iconv_open fails, cd_ holds (iconv_t)-1, and from then on Convert returns nullopt for
  // every input instead of throwing.
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  std::optional<std::string> Convert(std::string_view in) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    // Resets the shift state, so an earlier call that failed partway on this cached descriptor
    // does not affect this one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    // Starts with four output bytes per input byte plus eight spare; for 3 input bytes that is 20.
    // E2BIG doubles the size.
    out.resize(in.size() * 4 + 8);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    while (srcLeft > 0) {
      size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      if (r == static_cast<size_t>(-1)) {
        if (errno == E2BIG) {
          // Resizing can move the buffer, so dst is rebuilt from the count of bytes already
          // written.
          size_t used = static_cast<size_t>(dst - out.data());
          out.resize(out.size() * 2);
          dst = out.data() + used;
          dstLeft = out.size() - used;
          continue;
        }
        // Any other error, such as an invalid or incomplete sequence, fails the whole conversion.
        return std::nullopt;
      }
    }
    // This flush call writes any closing shift sequence the target encoding needs.
    if (iconv(cd_, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1)) return std::nullopt;
    out.resize(static_cast<size_t>(dst - out.data()));
    return out;
  }

 private:
  iconv_t cd_;
};

Converter& FromSjis() {
  thread_local Converter c("UTF-8", "CP932");
  return c;
}
Converter& ToSjis() {
  thread_local Converter c("CP932", "UTF-8");
  return c;
}

size_t SjisCharLength(std::string_view s, size_t i) {
  auto b = static_cast<unsigned char>(s[i]);
  // A lead byte that is the last byte counts as one byte, so substr never asks for bytes past the
  // end.
  return (IsSjisLeadByte(b) && i + 1 < s.size()) ? 2 : 1;
}

size_t Utf8CharLength(std::string_view s, size_t i) {
  auto b = static_cast<unsigned char>(s[i]);
  size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  // A sequence cut off at the end is shortened to the bytes left; a 0xE3 with one byte remaining
  // gives 1.
  return i + n <= s.size() ? n : s.size() - i;
}

void AppendEscaped(std::string& out, std::string_view bytes) {
  for (unsigned char b : bytes) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", b);
    out += buf;
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> SjisToUtf8(std::string_view sjis) { return FromSjis().Convert(sjis); }

std::optional<std::string> Utf8ToSjis(std::string_view utf8) { return ToSjis().Convert(utf8); }

std::string SjisToUtf8Escaped(std::string_view sjis) {
  std::string out;
  out.reserve(sjis.size() * 2);
  for (size_t i = 0; i < sjis.size();) {
    size_t n = SjisCharLength(sjis, i);
    std::string_view unit = sjis.substr(i, n);
    i += n;
    // A backslash is escaped first, so the inverse can tell a real backslash from the start of
    // "\xHH".
    if (unit == "\\") {
      out += "\\\\";
      continue;
    }
    // A character counts as converted only when it comes back as the same
    // bytes: code page 932 has duplicate codes for some characters.
    auto utf8 = FromSjis().Convert(unit);
    if (utf8 && !utf8->empty()) {
      auto back = ToSjis().Convert(*utf8);
      if (back && *back == unit) {
        out += *utf8;
        continue;
      }
    }
    AppendEscaped(out, unit);
  }
  return out;
}

std::optional<std::string> Utf8ToSjisEscaped(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    if (utf8[i] == '\\') {
      if (i + 1 < utf8.size() && utf8[i + 1] == '\\') {
        out += '\\';
        i += 2;
        continue;
      }
      if (i + 3 < utf8.size() && utf8[i + 1] == 'x') {
        int hi = HexValue(utf8[i + 2]), lo = HexValue(utf8[i + 3]);
        if (hi >= 0 && lo >= 0) {
          out += static_cast<char>(hi * 16 + lo);
          i += 4;
          continue;
        }
      }
      // Any other backslash sequence, or a "\x" without two hex digits, is rejected, because
      // SjisToUtf8Escaped never writes one.
      return std::nullopt;
    }
    size_t n = Utf8CharLength(utf8, i);
    auto sjis = ToSjis().Convert(utf8.substr(i, n));
    if (!sjis) return std::nullopt;
    out += *sjis;
    i += n;
  }
  return out;
}

std::string SjisToUtf8Lossy(std::string_view sjis) {
  // Tries the whole string first; only when that fails is it converted character by character.
  if (auto whole = SjisToUtf8(sjis)) return *whole;
  std::string out;
  for (size_t i = 0; i < sjis.size();) {
    size_t n = SjisCharLength(sjis, i);
    auto utf8 = FromSjis().Convert(sjis.substr(i, n));
    out += utf8 ? *utf8 : std::string("\xEF\xBF\xBD");
    i += n;
  }
  return out;
}

}  // namespace platform

/*
 * Provides typed JSON accessors, a parser and a writer. The accessors raise EJsonError prefixed
 * with the caller's field description. Parser is a recursive-descent reader whose one cursor p_
 * moves through the text; each Value call consumes exactly one value. Objects keep their members
 * in insertion order, so Get scans them and the writer emits keys as added. Write pretty-prints,
 * keeping containers of plain values on one line.
 */
#include "data/json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace data {

// An Int passes directly. A Real passes only when it is integral and below 9e18 in magnitude, so
// 3.0 gives 3 while 3.5 and 1e19 raise. Then the range is checked: 300 against 0..255 raises
// "what: 300 is outside 0..255".
int64_t TJson::AsInt(int64_t min, int64_t max, const std::string& what) const {
  int64_t v;
  if (type_ == Type::Int) {
    v = int_;
  } else if (type_ == Type::Real && std::nearbyint(real_) == real_ && std::fabs(real_) < 9e18) {
    v = static_cast<int64_t>(real_);
  } else {
    throw EJsonError(what + ": an integer is expected");
  }
  if (v < min || v > max)
    throw EJsonError(what + ": " + std::to_string(v) + " is outside " + std::to_string(min) + ".." + std::to_string(max));
  return v;
}

double TJson::AsReal(const std::string& what) const {
  if (type_ == Type::Int) return static_cast<double>(int_);
  if (type_ == Type::Real) return real_;
  throw EJsonError(what + ": a number is expected");
}

const std::string& TJson::AsString(const std::string& what) const {
  if (type_ != Type::String) throw EJsonError(what + ": a string is expected");
  return str_;
}

// Linear scan in member order; with repeated keys the first one wins.
const TJson* TJson::Get(std::string_view key) const {
  for (const auto& [k, v] : members_)
    if (k == key) return &v;
  return nullptr;
}

// ---------------------------------------------------------------------------

namespace {

class Parser {
 public:
  explicit Parser(std::string_view text) : t_(text) {}

  // The text must hold one value followed only by whitespace.
  TJson Document() {
    TJson v = Value(0);
    Space();
    if (p_ != t_.size()) Fail("unexpected text after the value");
    return v;
  }

 private:
  // Line and column are counted from the start up to p_. Columns count bytes, so a multi-byte
  // UTF-8 character advances more than one column.
  [[noreturn]] void Fail(const std::string& what) const {
    int line = 1, col = 1;
    for (size_t i = 0; i < p_ && i < t_.size(); ++i) {
      if (t_[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    throw EJsonError("line " + std::to_string(line) + ", column " + std::to_string(col) + ": " + what);
  }

  void Space() {
    while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\t' || t_[p_] == '\n' || t_[p_] == '\r')) ++p_;
  }
  // Eat skips whitespace before comparing, so Expect and the list loops need no separate Space
  // call.
  bool Eat(char c) {
    Space();
    if (p_ < t_.size() && t_[p_] == c) {
      ++p_;
      return true;
    }
    return false;
  }
  void Expect(char c) {
    if (!Eat(c)) Fail(std::string("'") + c + "' expected");
  }
  // Word neither skips whitespace nor checks the following character; text such as "trueX" matches
  // and is then rejected by the caller at 'X'.
  bool Word(std::string_view w) {
    if (t_.substr(p_, w.size()) == w) {
      p_ += w.size();
      return true;
    }
    return false;
  }

  TJson Value(int depth) {
    // Caps recursion at 256 levels so that deeply nested input raises an error rather than
    // exhausting the stack.
    if (depth > 256) Fail("nested too deeply");
    Space();
    if (p_ >= t_.size()) Fail("a value is expected");
    char c = t_[p_];
    if (c == '{') {
      ++p_;
      TJson o = TJson::Object();
      if (Eat('}')) return o;
      do {
        Space();
        // After '{' or a comma a string key is required, so a trailing comma in an object fails
        // here.
        if (p_ >= t_.size() || t_[p_] != '"') Fail("a key string is expected");
        std::string key = String();
        Expect(':');
        o.Add(std::move(key), Value(depth + 1));
      } while (Eat(','));
      Expect('}');
      return o;
    }
    if (c == '[') {
      ++p_;
      TJson a = TJson::Array();
      if (Eat(']')) return a;
      // A trailing comma in an array makes Value fail with "a value is expected".
      do a.Push(Value(depth + 1));
      while (Eat(','));
      Expect(']');
      return a;
    }
    if (c == '"') return TJson::String(String());
    if (Word("true")) return TJson::Bool(true);
    if (Word("false")) return TJson::Bool(false);
    if (Word("null")) return TJson();
    if (c == '-' || (c >= '0' && c <= '9')) return Number();
    Fail("a value is expected");
  }

  // Scanning is loose: it collects digits, '.', 'e', 'E', '+' and any '-' after the first
  // character, and strtoll and strtod then validate. "1-2" is scanned as a real and rejected
  // because strtod stops at '-'.
  TJson Number() {
    size_t start = p_;
    if (t_[p_] == '-') ++p_;
    bool real = false;
    while (p_ < t_.size()) {
      char c = t_[p_];
      if (c >= '0' && c <= '9') {
        ++p_;
      } else if (c == '.' || c == 'e' || c == 'E' || c == '+' || (c == '-' && p_ > start)) {
        real = true;
        ++p_;
      } else {
        break;
      }
    }
    std::string num(t_.substr(start, p_ - start));
    if (num == "-") Fail("a number is expected");
    char* end = nullptr;
    if (!real) {
      errno = 0;
      long long v = std::strtoll(num.c_str(), &end, 10);
      // An integer beyond long long sets errno, so it falls through and is kept as a Real.
      if (errno == 0 && *end == 0) return TJson::Int(v);
    }
    double d = std::strtod(num.c_str(), &end);
    if (*end != 0) Fail("a malformed number");
    return TJson::Real(d);
  }

  // Encodes a code point as one to four UTF-8 bytes; for example U+00E9 becomes C3 A9.
  static void PutUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // Reads exactly four hex digits of either case and advances past them.
  uint32_t Hex4() {
    if (p_ + 4 > t_.size()) Fail("a short \\u escape");
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      char c = t_[p_++];
      v <<= 4;
      if (c >= '0' && c <= '9') v |= static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') v |= static_cast<uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') v |= static_cast<uint32_t>(c - 'A' + 10);
      else Fail("a bad \\u escape");
    }
    return v;
  }

  std::string String() {
    ++p_;  // the opening quote
    std::string out;
    for (;;) {
      if (p_ >= t_.size()) Fail("an unterminated string");
      char c = t_[p_++];
      if (c == '"') return out;
      // Raw control characters below 0x20 must be escaped to appear in a string.
      if (static_cast<unsigned char>(c) < 0x20) Fail("a control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (p_ >= t_.size()) Fail("an unterminated string");
      char e = t_[p_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          uint32_t cp = Hex4();
          if (cp >= 0xD800 && cp < 0xDC00) {
            if (!(Word("\\u"))) Fail("a lone surrogate");
            uint32_t lo = Hex4();
            if (lo < 0xDC00 || lo >= 0xE000) Fail("a lone surrogate");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          } else if (cp >= 0xDC00 && cp < 0xE000) {
            Fail("a lone surrogate");
          }
          PutUtf8(out, cp);
          break;
        }
        default: Fail("an unknown escape");
      }
    }
  }

  std::string_view t_;
  size_t p_ = 0;
};

void WriteString(std::string& out, const std::string& s) {
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

}  // namespace

TJson TJson::Parse(std::string_view text) { return Parser(text).Document(); }

// ---------------------------------------------------------------------------

bool TJson::Flat() const {
  // A container of plain values, or an object whose values are plain or plain arrays.
  if (type_ == Type::Array) {
    for (const auto& v : items_)
      if (v.IsContainer()) return false;
    return true;
  }
  if (type_ == Type::Object) {
    for (const auto& [k, v] : members_) {
      if (v.IsObject()) return false;
      if (v.IsArray() && !v.Flat()) return false;
    }
    return true;
  }
  // Scalars count as flat.
  return true;
}

void TJson::WriteCompact(std::string& out) const {
  switch (type_) {
    case Type::Null: out += "null"; break;
    // A Bool keeps its value in int_.
    case Type::Bool: out += int_ ? "true" : "false"; break;
    case Type::Int: out += std::to_string(int_); break;
    case Type::Real: {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.17g", real_);
      std::string s = buf;
      // "%.17g" prints enough digits to read the same double back; 1.0 prints as "1", so ".0" is
      // appended. The 'n' in the set leaves inf and nan as printed.
      if (s.find_first_of(".eEn") == std::string::npos) s += ".0";  // stays a real when read back
      out += s;
      break;
    }
    case Type::String: WriteString(out, str_); break;
    case Type::Array:
      out += '[';
      for (size_t i = 0; i < items_.size(); ++i) {
        if (i) out += ", ";
        items_[i].WriteCompact(out);
      }
      out += ']';
      break;
    case Type::Object:
      out += '{';
      for (size_t i = 0; i < members_.size(); ++i) {
        if (i) out += ", ";
        WriteString(out, members_[i].first);
        out += ": ";
        members_[i].second.WriteCompact(out);
      }
      out += '}';
      break;
  }
}

void TJson::WriteTo(std::string& out, int indent) const {
  // Scalars, arrays holding no containers, and empty containers are always written on one line.
  if (!IsContainer() || (type_ == Type::Array && Flat()) || (items_.empty() && members_.empty())) {
    WriteCompact(out);
    return;
  }
  // A flat object stays on one line only while that line is at most 100 characters; a longer one
  // gets one member per line.
  if (type_ == Type::Object && Flat()) {
    std::string line;
    WriteCompact(line);
    if (line.size() <= 100) {
      out += line;
      return;
    }
  }
  // Children are indented two spaces more than the parent and the closing bracket sits at the
  // parent's indent. The caller has already written the padding before this value.
  std::string pad(static_cast<size_t>(indent + 2), ' ');
  if (type_ == Type::Array) {
    out += "[\n";
    for (size_t i = 0; i < items_.size(); ++i) {
      out += pad;
      items_[i].WriteTo(out, indent + 2);
      out += i + 1 < items_.size() ? ",\n" : "\n";
    }
    out += std::string(static_cast<size_t>(indent), ' ') + "]";
  } else {
    out += "{\n";
    for (size_t i = 0; i < members_.size(); ++i) {
      out += pad;
      WriteString(out, members_[i].first);
      out += ": ";
      members_[i].second.WriteTo(out, indent + 2);
      out += i + 1 < members_.size() ? ",\n" : "\n";
    }
    out += std::string(static_cast<size_t>(indent), ' ') + "}";
  }
}

// Starts at indent 0 and ends the text with a newline.
std::string TJson::Write() const {
  std::string out;
  WriteTo(out, 0);
  out += '\n';
  return out;
}

}  // namespace data

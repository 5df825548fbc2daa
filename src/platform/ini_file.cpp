/*
 * Keeps an ini file as an ordered list of sections, each holding an ordered list of key/value
 * pairs, so Text writes them back in the order they were read or added. Parse is lenient: lines
 * starting with ';', lines without '=' and lines before the first section are dropped. Duplicate
 * sections and keys are kept, but lookups compare names without regard to ASCII case and take the
 * first match. Write updates that first match or appends a new one.
 */
#include "platform/ini_file.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Strips spaces, tabs and carriage returns, so files with CRLF line ends parse the same.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

}  // namespace

std::optional<long long> ParseIniInteger(const std::string& raw) {
  std::string text = Trim(raw);
  if (text.empty()) return std::nullopt;
  size_t i = 0;
  bool negative = false;
  if (text[0] == '-' || text[0] == '+') {
    negative = text[0] == '-';
    i = 1;
  }
  int base = 10;
  // Both "0x" and "$" select hexadecimal after any sign: "-0x1F" gives -31 and "$FF" gives 255; a
  // prefix alone, as in "0x", is refused below.
  if (text.size() > i + 1 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  } else if (i < text.size() && text[i] == '$') {
    base = 16;
    i += 1;
  }
  if (i >= text.size()) return std::nullopt;
  long long value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    // 99 marks any non-digit and fails every base check; in base 10 the letters a-f fail too.
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
    if (d >= base) return std::nullopt;
    value = value * base + d;
    // Checked after every digit, so the magnitude never passes 0xFFFFFFFF and the multiplication
    // cannot overflow; "4294967296" is refused, while "-4294967295" is accepted.
    if (value > 0xFFFFFFFFll) return std::nullopt;
  }
  return negative ? -value : value;
}

TIniFile TIniFile::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::stringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str());
}

TIniFile TIniFile::Parse(const std::string& text) {
  TIniFile ini;
  std::istringstream in(text);
  std::string line;
  Section* current = nullptr;
  while (std::getline(in, line)) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';') continue;
    // A bracketed line always starts a new section, even when the name repeats; FindSection only
    // ever finds the first one.
    if (t.front() == '[' && t.back() == ']') {
      ini.sections_.push_back({t.substr(1, t.size() - 2), {}});
      current = &ini.sections_.back();
      continue;
    }
    size_t eq = t.find('=');
    // current points at the back of sections_ and is taken again right after each push_back, so
    // the vector growing never leaves it stale.
    if (eq == std::string::npos || current == nullptr) continue;
    current->entries.push_back({Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))});
  }
  return ini;
}

const TIniFile::Section* TIniFile::FindSection(const std::string& name) const {
  for (const auto& s : sections_)
    if (EqualNoCase(s.name, name)) return &s;
  return nullptr;
}

std::optional<std::string> TIniFile::Read(const std::string& section, const std::string& key) const {
  const Section* s = FindSection(section);
  if (!s) return std::nullopt;
  for (const auto& e : s->entries)
    if (EqualNoCase(e.key, key)) return e.value;
  return std::nullopt;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
  auto v = Read(section, key);
  return v ? *v : def;
}

long long TIniFile::ReadInteger(const std::string& section, const std::string& key, long long def) const {
  auto v = Read(section, key);
  if (!v) return def;
  auto n = ParseIniInteger(*v);
  return n ? *n : def;
}

void TIniFile::Write(const std::string& section, const std::string& key, const std::string& value) {
  Section* s = const_cast<Section*>(FindSection(section));
  if (!s) {
    sections_.push_back({section, {}});
    s = &sections_.back();
  }
  for (auto& e : s->entries)
    if (EqualNoCase(e.key, key)) {
      e.value = value;
      return;
    }
  s->entries.push_back({key, value});
}

std::string TIniFile::Text() const {
  std::string out;
  for (const auto& s : sections_) {
    out += "[" + s.name + "]\n";
    for (const auto& e : s.entries) out += e.key + "=" + e.value + "\n";
    // A blank line follows each section; Parse skips it when the text is read back.
    out += "\n";
  }
  return out;
}

bool TIniFile::Save(const std::string& path) const {
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << Text();
    out.flush();
    if (!out) {
      std::remove(tmp.c_str());
      return false;
    }
  }
  // On failure the old file is left as it was and the temporary file is removed.
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace platform

/*
 * Turns member names into snake_case dump names and checks every field table against that rule.
 * SnakeCaseOfName converts one identifier, SnakeCaseOf joins the pieces of a dotted path, and
 * DumpNameOf adds the element number and the part name. CheckFieldNames asks a record's GetVarData
 * for each chunk id 1..999, once as loading and once as saving, and compares each name with
 * DumpNameOf of its member. It recurses into nested records and list items, walking each class
 * only once, and appends what it finds to the report.
 */
#include "data/field_names.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <typeindex>

namespace data {

namespace {

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// One member name (no "."), or empty when it is none.
std::string SnakeCaseOfName(std::string_view name) {
  while (!name.empty() && name.back() == '_') name.remove_suffix(1);
  if (name.empty() || IsDigit(name[0])) return {};
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '_') {
      // An inner underscore becomes one separator; a leading or repeated underscore adds nothing,
      // because out is then empty or already ends in "_".
      if (!out.empty() && out.back() != '_') out += '_';
      continue;
    }
    // Any other character, such as '[' or a space, means the text is not a member name at all.
    if (!IsUpper(c) && !IsLower(c) && !IsDigit(c)) return {};
    const char before = i > 0 ? name[i - 1] : '\0';
    const char after = i + 1 < name.size() ? name[i + 1] : '\0';
    // Example "HTMLText": at 'T' of "Text" the previous letter is a capital and the next a small
    // letter, so a word starts and the result is "html_text". In "Message1", the '1' follows a
    // letter, giving "message_1". After an underscore no second break is added.
    const bool newWord =
        i > 0 && before != '_' &&
        ((IsUpper(c) && (IsLower(before) || IsDigit(before))) || (IsUpper(c) && IsUpper(before) && IsLower(after)) ||
         (IsDigit(c) && !IsDigit(before)) || (!IsDigit(c) && IsDigit(before)));
    if (newWord) out += '_';
    out += IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

}  // namespace

std::string SnakeCaseOf(std::string_view member) {
  std::string out;
  // Each dot-separated piece is converted alone and joined with "_", so "StateRanks.Count" gives
  // "state_ranks_count". An empty piece, as in a trailing dot, makes the whole result empty.
  for (;;) {
    const size_t dot = member.find('.');
    std::string word = SnakeCaseOfName(member.substr(0, dot));
    if (word.empty()) return {};
    if (!out.empty()) out += '_';
    out += word;
    if (dot == std::string_view::npos) return out;
    member.remove_prefix(dot + 1);
  }
}

// An element of -1 means no array element; element 1 appends "_2", so Shops[1].Greeting gives
// "shops_2_greeting". A null member yields empty.
std::string DumpNameOf(const char* member, int element, const char* part) {
  std::string name = member ? SnakeCaseOf(member) : std::string();
  if (name.empty()) return {};
  if (element >= 0) {
    name += '_';
    name += std::to_string(element + 1);
  }
  if (part) {
    std::string own = SnakeCaseOf(part);
    if (own.empty()) return {};
    name += '_';
    name += own;
  }
  return name;
}

// ---------------------------------------------------------------------------

namespace {

std::string ClassName(const TCatalogBaseItem& record) {
  const char* mangled = typeid(record).name();
  int status = 0;
  // The demangled buffer is malloc'd and released by std::free. On a nonzero status the mangled
  // name is used instead.
  std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && readable ? std::string(readable.get()) : std::string(mangled);
}

// Null texts compare as empty, and Data is compared by pointer, so the two entries must describe
// the same storage.
bool SameField(const TCatalogVarData& a, const TCatalogVarData& b) {
  auto text = [](const char* p) { return std::string(p ? p : ""); };
  return a.Kind == b.Kind && a.Data == b.Data && text(a.Name) == text(b.Name) && text(a.Member) == text(b.Member) &&
         a.Element == b.Element && text(a.Part) == text(b.Part);
}

void Walk(TCatalogBaseItem& record, TFieldNameReport& report, std::set<std::type_index>& seen) {
  // The insert fails for a type already walked, so each class is listed once and a type nested in
  // itself stops the recursion.
  if (!seen.insert(std::type_index(typeid(record))).second) return;
  const std::string cls = ClassName(record);
  report.Classes.push_back(cls);
  // Maps a dump name to the first chunk id that used it. A loading and a saving entry of the same
  // chunk may share a name.
  std::map<std::string, int> chunkOf;
  auto check = [&](int id, const TCatalogVarData& v) {
    const std::string where = cls + " chunk " + std::to_string(id) + ": ";
    const std::string expected = DumpNameOf(v.Member, v.Element, v.Part);
    const std::string name = v.Name ? v.Name : "";
    if (expected.empty())
      report.Faults.push_back(where + "no member named (\"" + (v.Member ? v.Member : "") + "\")");
    else if (name != expected)
      report.Faults.push_back(where + "dump name \"" + name + "\" is not \"" + expected + "\"");
    auto [it, fresh] = chunkOf.try_emplace(name, id);
    if (!fresh && it->second != id)
      report.Faults.push_back(where + "dump name \"" + name + "\" is chunk " + std::to_string(it->second) + "'s too");
    if (v.Kind == TCatalogVarData::vkRecord) {
      Walk(*static_cast<TCatalogBaseItem*>(v.Data), report, seen);
    } else if (v.Kind == TCatalogVarData::vkList) {
      // A list is checked through one fresh item with ID 1, which is destroyed when the lambda
      // returns.
      std::unique_ptr<TCatalogItem> item = static_cast<TCatalog*>(v.Data)->NewItem(1);
      Walk(*item, report, seen);
    }
  };
  // Both entries are reset before each query so that nothing left from the previous id is mistaken
  // for a field.
  TCatalogVarData loading, saving;
  for (int id = 1; id <= 999; ++id) {
    loading.Reset();
    record.GetVarData(id, loading, true);
    saving.Reset();
    record.GetVarData(id, saving, false);
    if (loading.Kind != TCatalogVarData::vkNone) check(id, loading);
    // The saving entry is checked only when it differs from the loading one, so a chunk read and
    // written alike is reported once.
    if (saving.Kind != TCatalogVarData::vkNone && !SameField(loading, saving)) check(id, saving);
  }
}

}  // namespace

void CheckFieldNames(TCatalogBaseItem& record, TFieldNameReport& report) {
  std::set<std::type_index> seen;
  Walk(record, report, seen);
}

}  // namespace data

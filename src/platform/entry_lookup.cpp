#include "platform/entry_lookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/sjis.h"

namespace platform {

namespace {

/// Well-formed UTF-8: no stray continuation bytes, no overlong or truncated
/// sequences. Raw Shift-JIS names with a second byte below 0x80 never pass.
bool IsUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || (length == 2 && c < 0xC2) || i + length > s.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

bool IsKind(const std::string& path, EntryKind kind) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  return kind == EntryKind::Folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

std::string WithSlash(const std::string& folder) {
  return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

/// Offers `found` the paths of one component in `folder` that are of the
/// kind, in order of preference (the exact name first; the folder is listed
/// only when that is missing or refused), until it returns true.
bool EachChild(const std::string& folder, std::string_view name, EntryKind kind,
               const std::function<bool(const std::string&)>& found) {
  std::string exact = folder;
  exact += name;
  if (IsKind(exact, kind) && found(exact)) return true;
  for (const std::string& candidate : FolderListings().NamesFolding(folder, FoldNameCase(name))) {
    std::string path = folder + candidate;
    if (candidate != name && IsKind(path, kind) && found(path)) return true;
  }
  return false;
}

/// Offers `found` every path of `relativePath` below `folder` (ending in "/"
/// or empty), the spellings of earlier components varying slowest.
bool EachEntry(const std::string& folder, std::string_view relativePath, EntryKind kind,
               const std::function<bool(const std::string&)>& found) {
  const size_t slash = relativePath.find('/');
  const bool last = slash == std::string_view::npos;
  const std::string_view component = relativePath.substr(0, slash);
  if (component.empty() || component == "." || component == "..") return false;
  if (last) return EachChild(folder, component, kind, found);
  const std::string_view rest = relativePath.substr(slash + 1);
  // The rest must be well formed before any folder is searched.
  for (size_t start = 0;;) {
    const size_t next = rest.find('/', start);
    const std::string_view part = rest.substr(start, next == std::string_view::npos ? next : next - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (next == std::string_view::npos) break;
    start = next + 1;
  }
  return EachChild(folder, component, EntryKind::Folder,
                   [&](const std::string& child) { return EachEntry(child + "/", rest, kind, found); });
}

}  // namespace

std::string FoldNameCase(std::string_view name) {
  std::string folded(name);
  const bool sjis = !IsUtf8(name);
  for (size_t i = 0; i < folded.size(); ++i) {
    const auto c = static_cast<unsigned char>(folded[i]);
    if (sjis && IsSjisLeadByte(c)) {
      ++i;  // the second byte belongs to the character, whatever its value
      continue;
    }
    if (c >= 'A' && c <= 'Z') folded[i] = static_cast<char>(c + ('a' - 'A'));
  }
  return folded;
}

bool ForEachEntry(const std::string& folder, std::string_view relativePath, EntryKind kind,
                  const std::function<bool(const std::string&)>& found) {
  return EachEntry(WithSlash(folder), relativePath, kind, found);
}

std::string FindEntry(const std::string& folder, std::string_view relativePath, EntryKind kind) {
  std::string first;
  EachEntry(WithSlash(folder), relativePath, kind, [&](const std::string& path) {
    first = path;
    return true;
  });
  return first;
}

std::vector<std::string> FindEntries(const std::string& folder, std::string_view relativePath, EntryKind kind) {
  std::vector<std::string> all;
  EachEntry(WithSlash(folder), relativePath, kind, [&](const std::string& path) {
    all.push_back(path);
    return false;
  });
  return all;
}

std::vector<std::string> TFolderListings::NamesFolding(const std::string& folder, const std::string& folded) {
  std::shared_ptr<const TListing> listing;
  {
    std::lock_guard lock(mutex_);
    auto it = listings_.find(folder);
    if (it != listings_.end()) listing = it->second;
  }
  if (!listing) {
    auto fresh = std::make_shared<TListing>();
    if (DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str())) {
      while (const dirent* d = ::readdir(dir)) {
        std::string_view name = d->d_name;
        if (name == "." || name == "..") continue;
        (*fresh)[FoldNameCase(name)].emplace_back(name);
      }
      ::closedir(dir);
    }
    for (auto& [key, names] : *fresh) std::sort(names.begin(), names.end());
    std::lock_guard lock(mutex_);
    ++listingCount_;
    listing = listings_.emplace(folder, std::move(fresh)).first->second;
  }
  auto it = listing->find(folded);
  return it == listing->end() ? std::vector<std::string>{} : it->second;
}

void TFolderListings::Forget(const std::string& folder) {
  std::lock_guard lock(mutex_);
  listings_.erase(WithSlash(folder));
}

void TFolderListings::Clear() {
  std::lock_guard lock(mutex_);
  listings_.clear();
}

size_t TFolderListings::ListingCount() const {
  std::lock_guard lock(mutex_);
  return listingCount_;
}

TFolderListings& FolderListings() {
  static TFolderListings listings;
  return listings;
}

}  // namespace platform

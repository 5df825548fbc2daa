// Finding the entries of a game folder whatever the letter case of their
// names on disk.
//
// Game folders come from case-blind disks, CD images, old archives and other
// machines, so a file the game calls "Map0001.lmu" may be "MAP0001.LMU" or
// "map0001.lmu" here, and a folder "CharSet" may be "CHARSET". Every path
// component is looked up on its own: the exact name first (one stat), and
// only when that is missing, the folder's listing for names equal without
// regard to case. A folder is listed once and its listing kept for the run:
// a game folder does not change while it plays, except where saves are
// written, and the save writer forgets that folder's listing after writing.
//
// Case folding covers the Latin letters A-Z only. In a name that is not
// UTF-8 (raw Shift-JIS bytes) the second byte of a two-byte character is
// left alone, so two different Japanese characters never compare equal.
//
// When several entries of a folder match without regard to case and none
// matches exactly, the one whose name is smallest byte by byte wins
// ("SAVE01.LSD" before "Save01.lsd" before "save01.lsd"); the choice never
// depends on the order in which the disk lists them.
//
// A folder may exist in several spellings at once ("CharSet/npc.png" beside
// "charset/HERO.PNG", as an archive unpacked from a case-blind disk leaves
// it): every spelling is searched, the exact one first, then the others in
// the same byte-wise order, until the entry is found in one of them.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

/// What kind of entry a lookup wants; entries of the other kind are passed over.
enum class EntryKind {
  File,    ///< a regular file (or a link to one)
  Folder,  ///< a folder (or a link to one)
};

/// Finds `relativePath` (components separated by "/") below `folder`
/// (empty, or ending in "/"), every component whatever its case. Returns
/// `folder` + the components as they are named on disk, or "" when some
/// component does not exist as a folder, or the last one not as `kind`.
/// Empty, "." and ".." components are never looked up ("" comes back).
std::string FindEntry(const std::string& folder, std::string_view relativePath, EntryKind kind);

/// Every path that `relativePath` names below `folder` whatever the case, in
/// the order of preference above (the first is FindEntry's answer); empty
/// when there is none.
std::vector<std::string> FindEntries(const std::string& folder, std::string_view relativePath, EntryKind kind);

/// Offers `found` the paths of FindEntries one by one, in the same order,
/// until it returns true (then true). A folder is listed only when the
/// search goes past an exact name, so a search satisfied by the exact
/// spelling lists nothing.
bool ForEachEntry(const std::string& folder, std::string_view relativePath, EntryKind kind,
                  const std::function<bool(const std::string&)>& found);

/// The key under which the case-blind step compares names.
std::string FoldNameCase(std::string_view name);

/// The listings of the folders searched so far, by folder path.
class TFolderListings {
 public:
  /// The names of `folder` (ending in "/"; "" is the current folder) that
  /// fold to `folded`, smallest byte-wise first. Lists the folder on first
  /// use; a folder that cannot be listed counts as empty.
  std::vector<std::string> NamesFolding(const std::string& folder, const std::string& folded);
  /// Forgets one folder's listing, so that the next lookup reads it anew.
  void Forget(const std::string& folder);
  /// Forgets every listing.
  void Clear();
  /// How many times a folder has been listed (tests, measurements).
  size_t ListingCount() const;

 private:
  /// Folded name → the names on disk, sorted.
  using TListing = std::unordered_map<std::string, std::vector<std::string>>;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<const TListing>> listings_;
  size_t listingCount_ = 0;
};

/// The process-wide listings used by FindEntry.
TFolderListings& FolderListings();

}  // namespace platform

// One execution context of the event interpreter (a frame) and the call
// stack of frames. A frame owns a copy of the script it runs, the index of
// the next line and one branch byte per indentation level.
//
// Windows and scenes that answer a script later (a choice, a number, a
// shop, an inn, a battle) do not keep the address of a branch byte: they
// keep a TBranchHandle naming the frame by its serial, which is unique for
// the whole run of the program. A frame that has ended is no longer found,
// so a late answer goes nowhere instead of into freed memory.
#pragma once

#include <cstdint>
#include <vector>

#include "data/catalog.h"
#include "data/error_message.h"
#include "data/event.h"

namespace script {

/// Where a window or scene writes the result of a branch: a frame and the
/// indentation of the command that asked.
struct TBranchHandle {
  uint64_t Serial = 0;  ///< 0: no frame
  int Indent = 0;
  explicit operator bool() const { return Serial != 0; }
};

/// Writes the byte if the frame still lives; whether it did.
bool WriteBranch(const TBranchHandle& handle, uint8_t value);
/// The byte the handle names, or -1 when the frame has ended.
int ReadBranch(const TBranchHandle& handle);

/// Indentations deeper than this never come from an editor; a line that
/// claims one is taken as the end of its script.
inline constexpr int kMaxIndent = 1000;

}  // namespace script

class TLcfgScriptData : public data::TCatalogItem {
 public:
  explicit TLcfgScriptData(int id);
  ~TLcfgScriptData() override;
  TLcfgScriptData(const TLcfgScriptData&) = delete;
  TLcfgScriptData& operator=(const TLcfgScriptData&) = delete;

  void GetVarData(int id, data::TCatalogVarData& v, bool reading) override;
  /// Empty script, position and event 0, no branch state; the frame takes a
  /// new serial, so handles to what it ran before go nowhere.
  void Clear() override;
  /// Encodes the script into its bytes, then writes the record.
  void SaveToStream(data::TMemoryStream& s) override;

  /// The line at an index; at or past the end (or below 0) the script's
  /// end line, a line of code 0.
  const data::TLcfEventScriptLine& LineAt(int index) const;
  /// The line at Position.
  const data::TLcfEventScriptLine& CurrentLine() const { return LineAt(Position); }
  /// Whether Position is at or past the last line (or the script is empty).
  bool AtEnd() const { return Position < 0 || Position >= Script.Count(); }
  /// The branch byte of an indentation level, growing the block as needed.
  /// Levels outside 0..kMaxIndent share a scratch byte.
  uint8_t& Branch(int indent);
  /// A handle to the branch byte of an indentation level of this frame.
  script::TBranchHandle BranchHandle(int indent) const { return {Serial(), indent}; }
  uint64_t Serial() const { return serial_; }

  int32_t ScriptSize = 0;            ///< only while saving and loading
  std::vector<uint8_t> ScriptBytes;  ///< only while saving and loading
  data::TLcfEventScriptList Script;  ///< the frame's own copy
  int32_t Position = 0;              ///< index of the next line
  int32_t EventId = 0;               ///< owning map event; 0 for common events and battle pages
  uint8_t KeyStarted = 0;            ///< started by the decision key
  int32_t BranchSize = 0;
  std::vector<uint8_t> Branches;  ///< byte n: the structured command at indentation n

 protected:
  /// Decodes the script bytes; a damaged block leaves an empty script.
  void Loaded() override;

 private:
  void TakeSerial();
  uint64_t serial_ = 0;
  uint8_t scratch_ = 0;
};

/// The call stack: the last frame (highest ID) is the one that runs.
class TLcfgScriptDataList : public data::TCatalogOf<TLcfgScriptData> {
 public:
  TLcfgScriptDataList() : TCatalogOf(data::msg::InvalidEvent) {}
  /// The last frame, or nullptr.
  TLcfgScriptData* Top() const { return Count() > 0 ? Items(Count() - 1) : nullptr; }
  /// Removes the last frame.
  void Pop();
  /// Reads the list, then numbers the frames 1..n in their stored order.
  void LoadFromStream(data::TMemoryStream& s) override;
};

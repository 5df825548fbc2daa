// Map events with their pages and conditions, the script container shared
// with common events and troop battle pages, and move routes.
#pragma once

#include <algorithm>
#include <array>

#include "data/catalog.h"
#include "data/error_message.h"

namespace data {

/// One script line: a command of the interpreter.
class TLcfEventScriptLine {
 public:
  TLcfEventScriptLine() = default;
  TLcfEventScriptLine(int32_t code, int32_t indent, std::string text, std::vector<int32_t> params)
      : Code(code), Indent(indent), Text(std::move(text)), Params(std::move(params)) {}

  /// The operand, or 0 when the index is not below the count.
  int32_t Param(int index) const {
    return index >= 0 && static_cast<size_t>(index) < Params.size() ? Params[static_cast<size_t>(index)] : 0;
  }
  void SetParam(int index, int32_t value) {
    if (index >= 0 && static_cast<size_t>(index) < Params.size()) Params[static_cast<size_t>(index)] = value;
  }
  void SetParamCount(int n) { Params.resize(static_cast<size_t>(std::max(n, 0))); }
  int ParamCount() const { return static_cast<int>(Params.size()); }
  bool operator==(const TLcfEventScriptLine&) const = default;

  int32_t Code = 0;    ///< command code; 0 ends a block and the script
  int32_t Indent = 0;  ///< nesting depth, 0 at top level
  std::string Text;    ///< text operand (Shift-JIS)
  std::vector<int32_t> Params;
};

/// The decoded lines of a script.
class TLcfEventScriptList {
 public:
  int Count() const { return static_cast<int>(lines_.size()); }
  const TLcfEventScriptLine& Lines(int index) const { return lines_[static_cast<size_t>(index)]; }
  TLcfEventScriptLine& Lines(int index) { return lines_[static_cast<size_t>(index)]; }
  void Add(TLcfEventScriptLine line) { lines_.push_back(std::move(line)); }
  void Clear() { lines_.clear(); }
  /// Clears, then decodes lines until the end of the readable bytes. A block
  /// that ends inside a line raises the read error.
  void LoadFromBytes(TMemoryStream& s);
  void SaveToBytes(TMemoryStream& s) const;
  void Assign(const TLcfEventScriptList& other) { lines_ = other.lines_; }
  const std::vector<TLcfEventScriptLine>& All() const { return lines_; }

 private:
  std::vector<TLcfEventScriptLine> lines_;
};

/// A script container. Subclasses put ScriptSize and ScriptBytes into their
/// own chunk table with DefineScript; the line list is the working form.
class TLcfBaseEventPageItem : public TCatalogItem {
 public:
  explicit TLcfBaseEventPageItem(int id) : TCatalogItem(id) {}
  void Clear() override;
  void SaveToStream(TMemoryStream& s) override;

  TLcfEventScriptList& Script() { return script_; }
  const TLcfEventScriptList& Script() const { return script_; }
  void DecodeScript();
  void EncodeScript();

 protected:
  /// Decodes the loaded bytes; the lines are the working form and the
  /// bytes are made again when saving.
  void Loaded() override {
    DecodeScript();
    ScriptBytes.clear();
    ScriptBytes.shrink_to_fit();
  }
  /// The size and bytes chunks of the script.
  void DefineScript(int id, int sizeChunk, TCatalogVarData& v);

  int32_t ScriptSize = 0;
  std::vector<uint8_t> ScriptBytes;
  TLcfEventScriptList script_;
};

/// Which conditions a page requires.
class TLcfEventCondition : public TCatalogBaseItem {
 public:
  TLcfEventCondition() { Clear(); }
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  void Clear() override;

  enum : uint8_t { kSwitchA = 1, kSwitchB = 2, kVariable = 4, kItem = 8, kActor = 16, kTimer = 32 };
  uint8_t Flags = 0;
  int32_t SwitchA = 1;
  int32_t SwitchB = 1;
  int32_t VariableID = 1;
  int32_t VariableMin = 0;
  int32_t ItemID = 1;
  int32_t ActorID = 1;
  int32_t TimerSeconds = 0;
};

/// One move command.
struct TLcfMoveRouteItem {
  int32_t Code = 0;
  int32_t SwitchID = 0;     ///< codes 32, 33
  std::string SpriteName;   ///< code 34
  int32_t SpriteIndex = 0;  ///< code 34
  std::string SoundName;    ///< code 35
  int32_t Volume = 100, Tempo = 100, Balance = 50;
  bool operator==(const TLcfMoveRouteItem&) const = default;
};

/// A list of move commands with its repeat and skip flags.
class TLcfMoveRoute : public TCatalogBaseItem {
 public:
  enum : int32_t { kSwitchOn = 32, kSwitchOff = 33, kChangeSprite = 34, kPlaySound = 35 };

  TLcfMoveRoute() { Clear(); }
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  void Clear() override;
  void SaveToStream(TMemoryStream& s) override;

  int Count() const { return static_cast<int>(commands_.size()); }
  const TLcfMoveRouteItem& Commands(int index) const { return commands_[static_cast<size_t>(index)]; }
  void Add(TLcfMoveRouteItem command) { commands_.push_back(std::move(command)); }
  /// Replaces the block and decodes it.
  void SetCommands(const uint8_t* bytes, size_t size);
  /// The same number of commands with equal codes (operands not compared).
  bool SameCodes(const TLcfMoveRoute& other) const;

  /// Decodes a command block; a block that ends inside a command raises the read error.
  static void Decode(TMemoryStream& s, std::vector<TLcfMoveRouteItem>& out);
  static void Encode(const std::vector<TLcfMoveRouteItem>& commands, TMemoryStream& s);

  uint8_t Repeat = 1;  ///< the route starts over at its end
  uint8_t Skip = 0;    ///< a blocked move is skipped instead of retried

 protected:
  void Loaded() override;

 private:
  int32_t CommandBlockSize = 0;
  std::vector<uint8_t> CommandBlock;
  std::vector<TLcfMoveRouteItem> commands_;
};

/// One page of a map event (its ID is the page number).
class TLcfEventPageItem : public TLcfBaseEventPageItem {
 public:
  explicit TLcfEventPageItem(int id) : TLcfBaseEventPageItem(id) { Clear(); }
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  void Clear() override;

  TLcfEventCondition& Condition() { return condition_; }
  const TLcfEventCondition& Condition() const { return condition_; }
  TLcfMoveRoute& Route() { return route_; }
  const TLcfMoveRoute& Route() const { return route_; }

  std::string SpriteName;
  int32_t SpriteIndex = 0;
  uint8_t Direction = 2;  ///< 0 up, 1 right, 2 down, 3 left
  int32_t Frame = 1;
  uint8_t Translucent = 0;
  uint8_t MoveType = 0;
  int32_t MoveFrequency = 3;
  uint8_t Trigger = 0;  ///< 0 decision key, 1 touched by party, 2 touches party, 3 auto start, 4 parallel
  uint8_t Layer = 0;    ///< 0 below, 1 same as the party, 2 above
  uint8_t Overlap = 0;  ///< blocks other events whatever their layer
  uint8_t AnimationType = 0;
  int32_t MoveSpeed = 3;

 private:
  TLcfEventCondition condition_;
  TLcfMoveRoute route_;
};

class TLcfEventPage : public TCatalogOf<TLcfEventPageItem> {
 public:
  TLcfEventPage() : TCatalogOf(msg::InvalidEventPage) {}
  TLcfEventPageItem& PageByIndex(int index) const { return ByIndex(index); }
};

/// One map event.
class TLcfEventItem : public TCatalogItem {
 public:
  explicit TLcfEventItem(int id) : TCatalogItem(id) { Clear(); }
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  void Clear() override;

  TLcfEventPage& Pages() { return pages_; }
  const TLcfEventPage& Pages() const { return pages_; }

  int32_t X = 0;
  int32_t Y = 0;

 private:
  TLcfEventPage pages_;
};

class TLcfEvent : public TCatalogOf<TLcfEventItem> {
 public:
  TLcfEvent() : TCatalogOf(msg::InvalidEvent) {}
  TLcfEventItem& EventByIndex(int index) const { return ByIndex(index); }
};

}  // namespace data

// Terrains, attributes, states, battle animations and common events.
#pragma once

#include <array>

#include "data/catalog.h"
#include "data/error_message.h"
#include "data/event.h"
#include "data/sound.h"

namespace data {

class TLcfGroundItem : public TCatalogItem {
 public:
  explicit TLcfGroundItem(int id) : TCatalogItem(id) { Clear(); }
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  void Clear() override;

  int32_t Damage = 0;         ///< HP lost per step (negative: gained)
  int32_t EncounterRate = 100;
  std::string BackdropName;
  uint8_t Boat = 0, Ship = 0, AirshipPass = 1, AirshipLand = 1;
  uint8_t Depth = 0;          ///< how deep a character on it is drawn sunk in
};
class TLcfGround : public TCatalogOf<TLcfGroundItem> {
 public:
  TLcfGround() : TCatalogOf(msg::InvalidGround) {}
};

class TLcfAttribItem : public TCatalogItem {
 public:
  explicit TLcfAttribItem(int id) : TCatalogItem(id) { Clear(); }
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  void Clear() override;
  /// The effect percent of resistance rank 0..4 (A..E); 0 for other ranks.
  int RankPercent(int rank) const { return rank >= 0 && rank < 5 ? Percent[static_cast<size_t>(rank)] : 0; }

  uint8_t Kind = 0;  ///< 0 physical, 1 magic
  std::array<int32_t, 5> Percent{};
};
class TLcfAttrib : public TCatalogOf<TLcfAttribItem> {
 public:
  TLcfAttrib() : TCatalogOf(msg::InvalidAttrib) {}
};

class TLcfStatusItem : public TCatalogItem {
 public:
  explicit TLcfStatusItem(int id) : TCatalogItem(id) { Clear(); }
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  /// State 1 (knocked out) persists, cannot act and has priority 100 and colour 5.
  void Clear() override;

  uint8_t Persists = 0;
  int32_t Color = 6;
  int32_t Priority = 50;
  uint8_t Restriction = 0;  ///< 0 none, 1 cannot act, 2 attacks opponents at random, 3 attacks allies at random
  std::array<int32_t, 5> Chance{};  ///< infliction chance per resistance rank A..E
  int32_t HoldTurns = 0;
  int32_t AutoRecovery = 0;
  int32_t DamageRecovery = 0;
  uint8_t HalfAttack = 0, HalfDefence = 0, HalfSpirit = 0, HalfAgility = 0;
  int32_t HitRate = 100;
  uint8_t LimitByAttack = 0;
  int32_t AttackLimit = 0;
  uint8_t LimitBySpirit = 0;
  int32_t SpiritLimit = 0;
  std::string MessageActor, MessageEnemy, MessageAlready, MessageAffected, MessageRecovery;
  int32_t HpTurnPercent = 0, HpTurnPoints = 0, HpMapSteps = 0, HpMapPoints = 0;
  int32_t SpTurnPercent = 0, SpTurnPoints = 0, SpMapSteps = 0, SpMapPoints = 0;

 protected:
  void Loaded() override;
};
class TLcfStatus : public TCatalogOf<TLcfStatusItem> {
 public:
  TLcfStatus() : TCatalogOf(msg::InvalidStatus) {}
};

/// One cell of an animation frame.
class TLcfAnimationCellItem : public TCatalogItem {
 public:
  explicit TLcfAnimationCellItem(int id) : TCatalogItem(id) { Clear(); }
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  void Clear() override;

  uint8_t Visible = 1;
  int32_t Cell = 0;
  int32_t X = 0, Y = 0;
  int32_t Zoom = 100;
  int32_t Red = 100, Green = 100, Blue = 100, Saturation = 100;
  int32_t Transparency = 0;
};
class TLcfAnimationCell : public TCatalogOf<TLcfAnimationCellItem> {
 public:
  TLcfAnimationCell() : TCatalogOf(msg::InvalidAnimation) {}
};

/// One frame of an animation (its ID is the frame number).
class TLcfAnimationPatternItem : public TCatalogItem {
 public:
  explicit TLcfAnimationPatternItem(int id) : TCatalogItem(id) { Clear(); }
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  void Clear() override { Cells.Clear(); }
  TLcfAnimationCell Cells;
};
class TLcfAnimationPattern : public TCatalogOf<TLcfAnimationPatternItem> {
 public:
  TLcfAnimationPattern() : TCatalogOf(msg::InvalidAnimation) {}
};

/// A sound or flash at one frame.
class TLcfAnimationTimingItem : public TCatalogItem {
 public:
  explicit TLcfAnimationTimingItem(int id) : TCatalogItem(id) { Clear(); }
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  void Clear() override;

  int32_t Frame = 0;
  TLcfSound Sound;
  uint8_t Flash = 0;  ///< 0 none, 1 the target, 2 the screen
  int32_t Red = 31, Green = 31, Blue = 31, Strength = 31;
  int32_t Unused = 0;  ///< chunk 8; kept, not used
};
class TLcfAnimationTiming : public TCatalogOf<TLcfAnimationTimingItem> {
 public:
  TLcfAnimationTiming() : TCatalogOf(msg::InvalidAnimation) {}
};

/// A battle animation. It keeps a copy of its own encoded record: once
/// decoded, loading it again only steps over the bytes, and saving writes the
/// copy (Invalidate() drops the copy after an edit).
class TLcfAnimationItem : public TCatalogItem {
 public:
  explicit TLcfAnimationItem(int id) : TCatalogItem(id) { Clear(); }
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  void Clear() override;
  void LoadFromStream(TMemoryStream& s) override;
  void SaveToStream(TMemoryStream& s) override;
  /// Forgets the decoded state and the copy, so the next load decodes and the next save encodes.
  void Invalidate() {
    decoded_ = false;
    cache_.clear();
  }
  bool Decoded() const { return decoded_; }

  std::string PictureName;
  TLcfAnimationTiming Timings;
  uint8_t Scope = 0;     ///< 0 each target, 1 the whole screen
  uint8_t Position = 2;  ///< 0 top, 1 middle, 2 bottom
  TLcfAnimationPattern Frames;

 private:
  bool decoded_ = false;
  std::vector<uint8_t> cache_;
};

class TLcfAnimation : public TCatalogOf<TLcfAnimationItem> {
 public:
  TLcfAnimation() : TCatalogOf(msg::InvalidAnimation) {}
  TLcfAnimationItem& AnimationByIndex(int index) const { return ByIndex(index); }
  /// Keeps the items: deletes from the end down to the stream's count, then
  /// loads each by ID (items already decoded only step over their bytes).
  void LoadFromStream(TMemoryStream& s) override;
  void LoadItem(int index, TMemoryStream& s) override;
  void SaveItem(int index, TMemoryStream& s) override;
};

class TLcfCommonEventItem : public TLcfBaseEventPageItem {
 public:
  explicit TLcfCommonEventItem(int id) : TLcfBaseEventPageItem(id) { Clear(); }
  void GetVarData(int id, TCatalogVarData& v, bool reading) override;
  void Clear() override;

  uint8_t Trigger = 5;  ///< 3 starts by itself, 4 parallel, 5 only when called
  uint8_t SwitchFlag = 0;
  int32_t SwitchID = 1;
};
class TLcfCommonEvent : public TCatalogOf<TLcfCommonEventItem> {
 public:
  TLcfCommonEvent() : TCatalogOf(msg::InvalidCommonEvent) {}
  TLcfCommonEventItem& CommonEventByIndex(int index) const { return ByIndex(index); }
};

}  // namespace data

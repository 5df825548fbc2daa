// What belongs to the party as a whole: its members (at most four) in order,
// the inventory with counts and spent uses, the gold, the countdown timer,
// the battle statistics, the battle turn and the step counter.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "data/catalog.h"
#include "gfx/sheet.h"

class TLcfgPartyInfo : public data::TCatalogBaseItem {
 public:
  static constexpr int kMaxMembers = 4;
  static constexpr int kMaxItemCount = 99;
  static constexpr int32_t kMaxGold = 999999;
  static constexpr int32_t kMaxTimerFrames = 359999;  ///< 99 minutes 59 seconds

  TLcfgPartyInfo();
  void GetVarData(int id, data::TCatalogVarData& v, bool reading) override;
  /// Empty inventory and counters; the members are the database's initial party.
  void Clear() override;
  /// Reads the party; its faces are loaded once every member is known.
  void LoadFromStream(data::TMemoryStream& s) override;

  // Members.
  int MemberCount() const { return MemberCount_; }
  /// The actor ID at a 0-based position; 0 outside the party.
  int MemberAt(int index) const;
  bool IsMember(int actorId) const;
  /// Appends the actor unless the party is full or it is already in it.
  void AddMember(int actorId);
  /// Removes the actor; those behind it move up one place.
  void RemoveMember(int actorId);
  /// The face cell of the member at a position (colour 0 transparent).
  const gfx::TLumenSheet& FaceSheet(int index) const;
  /// The same, to draw from.
  gfx::TLumenSheet& FaceSheet(int index) {
    return faces_[static_cast<size_t>(index < 0 ? 0 : index >= kMaxMembers ? kMaxMembers - 1 : index)];
  }
  /// Loads the member's face cell; clears the sheet of an empty position.
  void RefreshFace(int index);
  /// Refreshes all four faces; a face that cannot be loaded is left empty
  /// with a warning.
  void RefreshFaces();

  // Inventory, kept in ascending item ID.
  int ItemCount() const { return ItemCount_; }
  /// The item ID and count of an inventory entry; 0 outside the inventory.
  int ItemAt(int index) const;
  int ItemCountAt(int index) const;
  int ItemUsesAt(int index) const;
  /// Adds n pieces (at most 99 held); nothing for item 0 or n <= 0.
  void AddItem(int itemId, int n);
  /// Removes n pieces and resets the spent uses; an entry at 0 goes.
  void RemoveItem(int itemId, int n);
  /// Spends one use; the last use of a piece removes it.
  void ConsumeItem(int itemId);
  int HeldCount(int itemId) const;
  int EquippedCount(int itemId) const;
  /// Held or equipped at least once.
  bool Has(int itemId) const { return HeldCount(itemId) > 0 || EquippedCount(itemId) > 0; }
  /// Whether the item may be used in the current scene.
  bool CanUseNow(int itemId) const;

  // Gold.
  int32_t Gold() const { return Gold_; }
  void AddGold(int64_t n);
  void RemoveGold(int64_t n);

  // Timer.
  void SetTimer(int64_t seconds);
  void StartTimer(bool visible, bool inBattle);
  void StopTimer();
  /// One frame of the countdown (each field frame, and each battle frame
  /// when it runs in battle).
  void TickTimer();
  int TimerSeconds() const { return TimerFrames / 60; }

  // Battle statistics, turns and steps.
  void CountBattle() { Bump(Battles); }
  void CountVictory() { Bump(Victories); }
  void CountDefeat() { Bump(Defeats); }
  void CountEscape() { Bump(Escapes); }
  void ResetTurns() { TurnCount = 0; }
  void NextTurn() { Bump(TurnCount); }
  /// a = 0: exactly turn b; otherwise turn b and every a-th turn after it.
  bool TurnMatches(int a, int b) const;
  void CountStep() { Bump(StepCount); }

  // Over the members.
  int AverageAgility() const;
  int AverageLevel() const;
  int PartyStrainPercent() const;
  bool AnyMemberChooses() const;
  /// Some member is present and has hit points left.
  bool AnyMemberCanAct() const;
  /// Every member recovers fully (the inn).
  void RecoverAll();

  // Saved fields.
  int32_t TimerFrames = 0;
  uint8_t TimerRunning = 0;
  uint8_t TimerVisible = 0;
  uint8_t TimerInBattle = 0;
  int32_t Battles = 0;
  int32_t Defeats = 0;
  int32_t Escapes = 0;
  int32_t Victories = 0;
  int32_t TurnCount = 0;
  int32_t StepCount = 0;

 protected:
  void Loaded() override;

 private:
  /// Counters wrap at 32 bits, as the file holds them.
  static void Bump(int32_t& counter) { counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + 1u); }
  /// Clear without loading any face.
  void ClearFields();
  /// Appends the actor (no face loaded); false when refused.
  bool AppendMember(int actorId);
  int FindItem(int itemId) const;
  void EraseItem(int index);

  int32_t MemberCount_ = 0;
  std::vector<uint8_t> Members_;  ///< 16-bit actor IDs
  int32_t ItemCount_ = 0;
  std::vector<uint8_t> ItemIds_;  ///< 16-bit item IDs
  std::vector<uint8_t> ItemCounts_;
  std::vector<uint8_t> ItemUses_;
  int32_t Gold_ = 0;
  std::array<gfx::TLumenSheet, kMaxMembers> faces_;
};

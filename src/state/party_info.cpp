/*
 * Keeps the party-wide state, storing members and inventory as byte blocks of little-endian 16-bit
 * IDs, with inventory counts and spent uses in parallel one-byte blocks, all kept in ascending
 * item ID. GetVarData sizes the blocks from the current counts for the catalog reader and writer.
 * Clear resets the fields to the database's initial party and then loads faces. LoadFromStream
 * instead reads the chunks onto cleared fields and leaves the faces to Loaded, which first makes
 * the counts and blocks agree. Actor and item facts come from state::Links(), so members are held
 * only as IDs.
 */
#include "state/party_info.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "data/database.h"
#include "state/face.h"
#include "state/globals.h"
#include "state/system.h"

using data::TCatalogVarData;

namespace {

// Reads entry index as low byte plus high byte shifted by 8; callers keep index below the block's
// entry count.
int Get16(const std::vector<uint8_t>& block, int index) {
  size_t at = static_cast<size_t>(index) * 2;
  return block[at] | (block[at + 1] << 8);
}

// Writes the low byte first; bits above 16 of value are dropped.
void Put16(std::vector<uint8_t>& block, int index, int value) {
  size_t at = static_cast<size_t>(index) * 2;
  block[at] = static_cast<uint8_t>(value);
  block[at + 1] = static_cast<uint8_t>(value >> 8);
}

/// IDs are stored in 16 bits; others cannot be held.
bool ValidId(int id) { return id >= 1 && id <= 0xFFFF; }

}  // namespace

// Clear runs after all four sheets exist, because it loads the initial party's faces into them.
TLcfgPartyInfo::TLcfgPartyInfo()
    : faces_{state::NewFaceSheet(), state::NewFaceSheet(), state::NewFaceSheet(), state::NewFaceSheet()} {
  Clear();
}

void TLcfgPartyInfo::GetVarData(int id, TCatalogVarData& v, bool) {
  // Block sizes come from the counts as they stand, with a negative count taken as 0; three items
  // give a 6-byte ID block and 3-byte count and use blocks.
  const uint32_t members = static_cast<uint32_t>(std::max(MemberCount_, 0));
  const uint32_t items = static_cast<uint32_t>(std::max(ItemCount_, 0));
  switch (id) {
    case 1:
      v.Define(TCatalogVarData::vkInteger, LCF_FIELD(MemberCount_), 0, "member_count");
      v.Counts(2, 2);
      break;
    case 2:
      v.DefineBlock(LCF_FIELD(Members_), members * 2, "members", data::TBlockView::U16);
      break;
    case 11:
      v.Define(TCatalogVarData::vkInteger, LCF_FIELD(ItemCount_), 0, "item_count");
      v.Counts(12, 2);
      break;
    case 12:
      v.DefineBlock(LCF_FIELD(ItemIds_), items * 2, "item_ids", data::TBlockView::U16);
      break;
    case 13:
      v.DefineBlock(LCF_FIELD(ItemCounts_), items, "item_counts", data::TBlockView::U8);
      break;
    case 14:
      v.DefineBlock(LCF_FIELD(ItemUses_), items, "item_uses", data::TBlockView::U8);
      break;
    case 21:
      v.DefineInteger(LCF_FIELD(Gold_), 0, "gold");
      break;
    case 23:
      v.DefineInteger(LCF_FIELD(TimerFrames), 0, "timer_frames");
      break;
    case 24:
      v.DefineByte(LCF_FIELD(TimerRunning), 0, "timer_running");
      break;
    case 25:
      v.DefineByte(LCF_FIELD(TimerVisible), 0, "timer_visible");
      break;
    case 26:
      v.DefineByte(LCF_FIELD(TimerInBattle), 0, "timer_in_battle");
      break;
    case 32:
      v.DefineInteger(LCF_FIELD(Battles), 0, "battles");
      break;
    case 33:
      v.DefineInteger(LCF_FIELD(Defeats), 0, "defeats");
      break;
    case 34:
      v.DefineInteger(LCF_FIELD(Escapes), 0, "escapes");
      break;
    case 35:
      v.DefineInteger(LCF_FIELD(Victories), 0, "victories");
      break;
    case 41:
      v.DefineInteger(LCF_FIELD(TurnCount), 0, "turn_count");
      break;
    case 42:
      v.DefineInteger(LCF_FIELD(StepCount), 0, "step_count");
      break;
  }
}

void TLcfgPartyInfo::Clear() {
  ClearFields();
  RefreshFaces();
}

// The initial party goes through AppendMember, so missing actors, duplicates, IDs outside 1-65535
// and a fifth member are all dropped.
void TLcfgPartyInfo::ClearFields() {
  MemberCount_ = 0;
  Members_.clear();
  ItemCount_ = 0;
  ItemIds_.clear();
  ItemCounts_.clear();
  ItemUses_.clear();
  Gold_ = 0;
  TimerFrames = 0;
  TimerRunning = TimerVisible = TimerInBattle = 0;
  Battles = Defeats = Escapes = Victories = 0;
  TurnCount = 0;
  StepCount = 0;
  const data::TLcfSystem& db = state::DataBaseSystem();
  for (int i = 0; i < db.PartySize(); ++i) {
    int actor = db.PartyMember(i);
    if (state::Links().ActorExists(actor)) AppendMember(actor);
  }
}

void TLcfgPartyInfo::LoadFromStream(data::TMemoryStream& s) {
  // The party read starts from cleared fields but shows no face until it
  // is read: the cleared party's faces would come from whatever actors are
  // in memory at that moment, and are replaced at once.
  ClearFields();
  // Reads chunks up to the terminator; Loaded then reconciles what was read.
  LoadChunks(s, data::TChunkRun::Terminated);
  Loaded();
}

void TLcfgPartyInfo::RefreshFaces() {
  // A member's face the game does not carry (or a party read where the game
  // is not) must not end the game, whether the member comes from a save or
  // from the database's initial party: that face is not drawn, and a
  // warning says so, as with the message's face.
  for (int i = 0; i < kMaxMembers; ++i) {
    // One failing face is caught here, so the remaining positions are still refreshed.
    try {
      RefreshFace(i);
    } catch (const std::exception& e) {
      faces_[static_cast<size_t>(i)].ClearSheet();
      state::Warn("the face of party member " + std::to_string(i + 1) + " cannot be shown: " + e.what());
    }
  }
}

void TLcfgPartyInfo::Loaded() {
  // A damaged save may disagree with itself: counts are limited to their
  // blocks (and the party to four), the blocks to their counts.
  MemberCount_ =
      std::clamp<int32_t>(MemberCount_, 0, static_cast<int32_t>(std::min<size_t>(Members_.size() / 2, kMaxMembers)));
  Members_.resize(static_cast<size_t>(MemberCount_) * 2);
  // The usable item count is the shorter of the ID and count blocks; the uses block is not part of
  // this limit because it is padded with zeros below.
  const size_t items = std::min(ItemIds_.size() / 2, ItemCounts_.size());
  ItemCount_ = std::clamp<int32_t>(ItemCount_, 0, static_cast<int32_t>(std::min<size_t>(items, 0x7FFFFFFF)));
  ItemIds_.resize(static_cast<size_t>(ItemCount_) * 2);
  ItemCounts_.resize(static_cast<size_t>(ItemCount_));
  // Spent uses missing from the file mean none spent.
  ItemUses_.resize(static_cast<size_t>(ItemCount_), 0);
  Gold_ = std::clamp(Gold_, 0, kMaxGold);
  RefreshFaces();
  // Faces are loaded before the leader change is announced.
  state::Links().PartyLeaderChanged();
}

// ---------------------------------------------------------------------------
// Members

int TLcfgPartyInfo::MemberAt(int index) const {
  // Out-of-range positions return 0, which RefreshFace treats as an empty slot.
  if (index < 0 || index >= MemberCount_) return 0;
  return Get16(Members_, index);
}

bool TLcfgPartyInfo::IsMember(int actorId) const {
  for (int i = 0; i < MemberCount_; ++i)
    if (Get16(Members_, i) == actorId) return true;
  return false;
}

void TLcfgPartyInfo::AddMember(int actorId) {
  // Only the new last position needs its face loaded; earlier positions are unchanged.
  if (AppendMember(actorId)) RefreshFace(MemberCount_ - 1);
}

bool TLcfgPartyInfo::AppendMember(int actorId) {
  if (MemberCount_ >= kMaxMembers || !ValidId(actorId) || IsMember(actorId)) return false;
  // The block grows by one 2-byte entry before the ID is written into it.
  Members_.resize(static_cast<size_t>(MemberCount_ + 1) * 2);
  Put16(Members_, MemberCount_, actorId);
  ++MemberCount_;
  return true;
}

void TLcfgPartyInfo::RemoveMember(int actorId) {
  for (int i = 0; i < MemberCount_; ++i) {
    if (Get16(Members_, i) != actorId) continue;
    auto at = Members_.begin() + static_cast<std::ptrdiff_t>(i) * 2;
    Members_.erase(at, at + 2);
    --MemberCount_;
    // Every position from i onward has shifted, so faces i to 3 are reloaded; the freed last slot
    // reads 0 and is cleared.
    for (int k = i; k < kMaxMembers; ++k) RefreshFace(k);
    return;
  }
}

const gfx::TLumenSheet& TLcfgPartyInfo::FaceSheet(int index) const {
  // The index is clamped, so any index returns one of the four sheets.
  return faces_[static_cast<size_t>(std::clamp(index, 0, kMaxMembers - 1))];
}

void TLcfgPartyInfo::RefreshFace(int index) {
  if (index < 0 || index >= kMaxMembers) return;
  gfx::TLumenSheet& sheet = faces_[static_cast<size_t>(index)];
  int actor = MemberAt(index);
  if (actor == 0) {
    sheet.ClearSheet();
    return;
  }
  state::TFace face = state::Links().ActorFace(actor);
  state::LoadFaceCell(sheet, face.Name, face.Index, false);
}

// ---------------------------------------------------------------------------
// Inventory

int TLcfgPartyInfo::FindItem(int itemId) const {
  for (int i = 0; i < ItemCount_; ++i)
    if (Get16(ItemIds_, i) == itemId) return i;
  return -1;
}

int TLcfgPartyInfo::ItemAt(int index) const { return index >= 0 && index < ItemCount_ ? Get16(ItemIds_, index) : 0; }

int TLcfgPartyInfo::ItemCountAt(int index) const {
  return index >= 0 && index < ItemCount_ ? ItemCounts_[static_cast<size_t>(index)] : 0;
}

int TLcfgPartyInfo::ItemUsesAt(int index) const {
  return index >= 0 && index < ItemCount_ ? ItemUses_[static_cast<size_t>(index)] : 0;
}

void TLcfgPartyInfo::AddItem(int itemId, int n) {
  if (!ValidId(itemId) || n <= 0) return;
  int at = FindItem(itemId);
  if (at >= 0) {
    // The sum is taken in 64 bits, so a huge n cannot overflow; 95 held plus 10 stops at 99.
    int64_t count = std::min<int64_t>(kMaxItemCount, int64_t{ItemCounts_[static_cast<size_t>(at)]} + n);
    ItemCounts_[static_cast<size_t>(at)] = static_cast<uint8_t>(count);
    return;
  }
  // Finds the first ID not below itemId to keep the order ascending; with IDs 3 and 7, item 5 goes
  // in at position 1.
  int pos = 0;
  while (pos < ItemCount_ && Get16(ItemIds_, pos) < itemId) ++pos;
  // Bytes are inserted low byte first, matching Get16.
  ItemIds_.insert(ItemIds_.begin() + static_cast<std::ptrdiff_t>(pos) * 2,
                  {static_cast<uint8_t>(itemId), static_cast<uint8_t>(itemId >> 8)});
  ItemCounts_.insert(ItemCounts_.begin() + pos, static_cast<uint8_t>(std::min(kMaxItemCount, n)));
  ItemUses_.insert(ItemUses_.begin() + pos, 0);
  ++ItemCount_;
}

// Does no bounds check; callers pass a position found by FindItem.
void TLcfgPartyInfo::EraseItem(int index) {
  auto id = ItemIds_.begin() + static_cast<std::ptrdiff_t>(index) * 2;
  ItemIds_.erase(id, id + 2);
  ItemCounts_.erase(ItemCounts_.begin() + index);
  ItemUses_.erase(ItemUses_.begin() + index);
  --ItemCount_;
}

void TLcfgPartyInfo::RemoveItem(int itemId, int n) {
  if (n <= 0) return;
  int at = FindItem(itemId);
  if (at < 0) return;
  // The count floors at 0 and the spent uses are reset; holding 2 and removing 5 erases the entry.
  int64_t count = std::max<int64_t>(0, int64_t{ItemCounts_[static_cast<size_t>(at)]} - n);
  ItemCounts_[static_cast<size_t>(at)] = static_cast<uint8_t>(count);
  ItemUses_[static_cast<size_t>(at)] = 0;
  if (count == 0) EraseItem(at);
}

void TLcfgPartyInfo::ConsumeItem(int itemId) {
  std::optional<state::TItemUseFacts> facts = state::Links().ItemFacts(itemId);
  if (!facts || facts->Uses <= 0) return;
  int at = FindItem(itemId);
  if (at < 0) return;
  // With Uses 3, the first two calls raise the spent uses to 1 and then 2; the third gives 3, so
  // one piece is removed and RemoveItem resets the uses for the next piece.
  int spent = ItemUses_[static_cast<size_t>(at)] + 1;
  if (spent >= facts->Uses) {
    RemoveItem(itemId, 1);
  } else {
    ItemUses_[static_cast<size_t>(at)] = static_cast<uint8_t>(spent);
  }
}

int TLcfgPartyInfo::HeldCount(int itemId) const {
  int at = FindItem(itemId);
  return at < 0 ? 0 : ItemCounts_[static_cast<size_t>(at)];
}

int TLcfgPartyInfo::EquippedCount(int itemId) const {
  // ID 0 is returned early, so empty slots are never counted as equipped.
  if (itemId == 0) return 0;
  int n = 0;
  for (int i = 0; i < MemberCount_; ++i)
    for (int slot = 0; slot < 5; ++slot)
      if (state::Links().ActorEquipment(MemberAt(i), slot) == itemId) ++n;
  return n;
}

bool TLcfgPartyInfo::CanUseNow(int itemId) const {
  // Nothing is usable without save data or known item facts.
  if (itemId == 0 || !state::State().SaveData) return false;
  std::optional<state::TItemUseFacts> facts = state::Links().ItemFacts(itemId);
  if (!facts) return false;
  const state::TItemUseFacts& f = *facts;
  const TLcfgSystem& system = state::GameSystem();
  state::TStateLinks& links = state::Links();
  // In the menu, kinds 6 to 8 are always usable, kind 10 depends on its menu flag, and kind 9
  // depends on its skill kind. Skill kind 1 also needs teleport allowed, more than one choice and
  // the party not flying. Skill kind 0 needs an ally-targeted skill with an effect and a member
  // allowed to use it.
  if (system.Scene == SceneMenu) {
    switch (f.Kind) {
      case 6:
      case 7:
      case 8:
        return true;
      case 10:
        return f.SwitchInMenu;
      case 9:
        switch (f.SkillKind) {
          case 1:
            return system.TeleportAllowed && links.TeleportChoices() > 1 && !links.PartyFlying();
          case 2:
            return system.EscapeAllowed && links.EscapePointSet() && !links.PartyFlying();
          case 3:
            return f.SkillSwitchInMenu;
          case 0: {
            if (!f.SkillOnAllies || !f.SkillHasEffect) return false;
            for (int i = 0; i < MemberCount_; ++i)
              if (links.ActorMayUseItem(MemberAt(i), itemId)) return true;
            return false;
          }
        }
        return false;
    }
    return false;
  }
  // In battle only kinds 6, 10 and 9 can pass, each by its own flag; every other scene returns
  // false.
  if (system.Scene == SceneBattle) {
    switch (f.Kind) {
      case 6:
        return !f.FieldOnly;
      case 10:
        return f.SwitchInBattle;
      case 9:
        return f.SkillKind == 0 || (f.SkillKind == 3 && f.SkillSwitchInBattle);
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// Gold and timer

void TLcfgPartyInfo::AddGold(int64_t n) {
  // The sum is clamped in 64 bits, so a negative n subtracts and the result stays within 0 to
  // 999999.
  Gold_ = static_cast<int32_t>(std::clamp<int64_t>(int64_t{Gold_} + n, 0, kMaxGold));
}
void TLcfgPartyInfo::RemoveGold(int64_t n) {
  Gold_ = static_cast<int32_t>(std::clamp<int64_t>(int64_t{Gold_} - n, 0, kMaxGold));
}

void TLcfgPartyInfo::SetTimer(int64_t seconds) {
  // Far-out values are held first so the product cannot overflow.
  seconds = std::clamp<int64_t>(seconds, -1000000, 1000000);
  // The 59 extra frames keep the display on the full second: 10 seconds give 659 frames, which
  // read 10 until 60 frames pass. A negative value gives 0, and a large one stops at 359999.
  TimerFrames = static_cast<int32_t>(std::clamp<int64_t>(seconds * 60 + 59, 0, kMaxTimerFrames));
}

void TLcfgPartyInfo::StartTimer(bool visible, bool inBattle) {
  TimerRunning = 1;
  TimerVisible = visible ? 1 : 0;
  TimerInBattle = inBattle ? 1 : 0;
}

void TLcfgPartyInfo::StopTimer() { TimerRunning = TimerVisible = TimerInBattle = 0; }

void TLcfgPartyInfo::TickTimer() {
  if (!TimerRunning || TimerFrames <= 0) return;
  --TimerFrames;
  // A remainder of 59 marks the moment a new lower second begins, so map events are refreshed once
  // per displayed second; the timer stops once fewer than 60 frames remain.
  if (TimerFrames % 60 == 59) state::Links().RefreshMapEvents();
  if (TimerSeconds() == 0) StopTimer();
}

// ---------------------------------------------------------------------------
// Turns and members

bool TLcfgPartyInfo::TurnMatches(int a, int b) const {
  if (a == 0) return TurnCount == b;
  const int64_t turn = TurnCount, step = a, start = b;
  // Worked in 64 bits; with a = 3 and b = 2, turns 2, 5, 8 and so on match.
  return turn >= start && turn % step == start % step;
}

int TLcfgPartyInfo::AverageAgility() const {
  // An empty party gives 1, and the integer average is raised to at least 1; agilities 10 and 11
  // give 10.
  if (MemberCount_ == 0) return 1;
  int64_t sum = 0;
  for (int i = 0; i < MemberCount_; ++i) sum += state::Links().ActorAgility(MemberAt(i));
  return static_cast<int>(std::max<int64_t>(1, sum / MemberCount_));
}

int TLcfgPartyInfo::AverageLevel() const {
  if (MemberCount_ == 0) return 1;
  int64_t sum = 0;
  for (int i = 0; i < MemberCount_; ++i) sum += state::Links().ActorLevel(MemberAt(i));
  return static_cast<int>(std::max<int64_t>(1, sum / MemberCount_));
}

int TLcfgPartyInfo::PartyStrainPercent() const {
  int64_t hp = 0, maxHp = 0, sp = 0, maxSp = 0;
  state::TStateLinks& links = state::Links();
  for (int i = 0; i < MemberCount_; ++i) {
    int actor = MemberAt(i);
    hp += links.ActorHp(actor);
    maxHp += links.ActorMaxHp(actor);
    sp += links.ActorSp(actor);
    maxSp += links.ActorMaxSp(actor);
  }
  // A party without hit points (no members) counts as unstrained. A party
  // without skill points divides its SP by 1, so their share counts as
  // nothing and full HP alone leaves a strain of 34.
  if (maxHp == 0) return 0;
  const double hpShare = static_cast<double>(hp) / static_cast<double>(maxHp);
  const double spShare = static_cast<double>(sp) / static_cast<double>(maxSp == 0 ? 1 : maxSp);
  // HP counts twice and SP once: full HP with half SP gives trunc(250 / 3) = 83, so the result is
  // 17. Clamping before the cast keeps the conversion to int within range.
  const double strain = std::trunc((hpShare * 2 + spShare) * 100 / 3);
  return 100 - static_cast<int>(std::clamp(strain, -1e6, 1e6));
}

bool TLcfgPartyInfo::AnyMemberCanAct() const {
  for (int i = 0; i < MemberCount_; ++i)
    if (state::Links().ActorCanAct(MemberAt(i))) return true;
  return false;
}

void TLcfgPartyInfo::RecoverAll() {
  for (int i = 0; i < MemberCount_; ++i) state::Links().ActorFullRecover(MemberAt(i));
}

bool TLcfgPartyInfo::AnyMemberChooses() const {
  for (int i = 0; i < MemberCount_; ++i) {
    int actor = MemberAt(i);
    // A member counts only if it chooses freely and is not on auto battle.
    if (state::Links().ActorChoosesFreely(actor) && !state::Links().ActorIsAutoBattle(actor)) return true;
  }
  return false;
}

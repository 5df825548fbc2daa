/*
 * Keeps the per-save state of battlers and actors: HP and SP, stat modifiers, state turns,
 * attribute shifts, and for actors the level, experience, skills, equipment and name or graphic
 * overrides. TLcfgUnitItem holds what battlers share and asks virtual members such as MaxHp, the
 * Base stats and AttributeRank for the numbers it needs; TLcfgPlayerItem answers those from the
 * database actor, its curves and the equipped items. Skills and state turns are byte vectors of
 * little-endian 16-bit entries, with SkillCount_ and StateCount_ as entry counts that Loaded holds
 * to the block sizes. TLcfgPlayer gives every database actor an entry, and the state namespace
 * reaches them through the save data, with neutral answers when none is loaded.
 */
#include "state/actor.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "data/database.h"
#include "platform/random.h"
#include "state/field.h"
#include "state/globals.h"
#include "state/party_info.h"
#include "state/save_data.h"
#include "state/system.h"

using data::TCatalogVarData;
using data::TOmit;

namespace {

// Every database lookup in this file goes through here and treats a null database as no data:
// empty lists, zero counts, null items.
const data::TLcfDataBase* Db() { return data::DataGlobals().DataBase; }

// Entry `index` of a block of 16-bit little-endian values, e.g. bytes {0x34, 0x12} at entry 0 give
// 0x1234; the caller must keep the index below size/2.
int Get16(const std::vector<uint8_t>& block, int index) {
  const size_t at = static_cast<size_t>(index) * 2;
  return block[at] | (block[at + 1] << 8);
}

// Writes only the low 16 bits of `value` at entry `index`; higher bits are dropped.
void Put16(std::vector<uint8_t>& block, int index, int value) {
  const size_t at = static_cast<size_t>(index) * 2;
  block[at] = static_cast<uint8_t>(value);
  block[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Clamps in 64 bits before narrowing, so sums of two ints or a 64-bit amount cannot overflow; the
// bounds must fit in int.
int Clamp64(int64_t value, int64_t lo, int64_t hi) { return static_cast<int>(std::clamp(value, lo, hi)); }

/// The scene the game loop runs; none without save data.
int SceneNow() { return state::State().SaveData ? state::GameSystem().Scene : -1; }

/// The inventory of the save data; nullptr without one.
TLcfgPartyInfo* Inventory() { return state::State().SaveData ? &state::PartyInfo() : nullptr; }

// Id 0 means an empty slot or no item and is never looked up.
const data::TLcfItemItem* ItemOf(int id) {
  const data::TLcfDataBase* db = Db();
  return db && id != 0 ? db->Item.Find(id) : nullptr;
}

const data::TLcfStatusItem* StatusOf(int id) {
  const data::TLcfDataBase* db = Db();
  return db ? db->Status.Find(id) : nullptr;
}

// Returns a reference, so the fallback must be a static that outlives the call.
const std::string& Vocabulary(int chunk) {
  static const std::string none;
  const data::TLcfDataBase* db = Db();
  return db ? db->Vocabulary.Text(chunk) : none;
}

}  // namespace

// ---------------------------------------------------------------------------
// Battler

TLcfgUnitItem::TLcfgUnitItem(int id) : TCatalogItem(id) { TLcfgUnitItem::Clear(); }

// Present is set to 1 and every modifier, shift, state and the charge are zeroed; the per-entry
// blocks are emptied together with their counts so the two stay in step.
void TLcfgUnitItem::Clear() {
  Present = 1;
  Action.Clear();
  Hp = Sp = 0;
  AttackMod = DefenseMod = SpiritMod = AgilityMod = 0;
  AttributeShiftCount_ = 0;
  AttributeShifts_.clear();
  StateCount_ = 0;
  StateTurns_.clear();
  BattleSpeed = 0;
  Charged = 0;
}

// The number of attributes in the database, the size the attribute-shift block grows to.
int TLcfgUnitItem::AttributeCount() {
  const data::TLcfDataBase* db = Db();
  return db ? db->Attrib.Count() : 0;
}

// States are stored as 16-bit entries, so only the first 0xFFFF database states can ever be in
// force.
int TLcfgUnitItem::StateLimit() {
  const data::TLcfDataBase* db = Db();
  return db ? std::min(db->Status.Count(), 0xFFFF) : 0;
}

// Base plus modifier is held to 1..kMaxStat, then halved once if any visited state sets the chosen
// Half flag; e.g. base 40 with mod -30 gives 10, and a halving state makes it 5. Several halving
// states still halve only once, and a value of 1 halves to 0.
int TLcfgUnitItem::Effective(int base, int32_t mod, uint8_t data::TLcfStatusItem::*halves) const {
  int value = Clamp64(int64_t{base} + mod, 1, kMaxStat);
  bool halved = false;
  ForEachState([&](int, const data::TLcfStatusItem& s) { halved = halved || s.*halves != 0; });
  return halved ? value / 2 : value;
}

int TLcfgUnitItem::Attack() const { return Effective(BaseAttack(), AttackMod, &data::TLcfStatusItem::HalfAttack); }
int TLcfgUnitItem::Defense() const { return Effective(BaseDefense(), DefenseMod, &data::TLcfStatusItem::HalfDefence); }
int TLcfgUnitItem::Spirit() const { return Effective(BaseSpirit(), SpiritMod, &data::TLcfStatusItem::HalfSpirit); }
int TLcfgUnitItem::Agility() const { return Effective(BaseAgility(), AgilityMod, &data::TLcfStatusItem::HalfAgility); }

// Parameter numbers 2 to 5 are attack, defense, spirit and agility, the same numbering ModifyStat
// and the actor's curves use; any other number has no modifier.
int32_t* TLcfgUnitItem::Modifier(int which) {
  switch (which) {
    case 2:
      return &AttackMod;
    case 3:
      return &DefenseMod;
    case 4:
      return &SpiritMod;
    case 5:
      return &AgilityMod;
    default:
      return nullptr;
  }
}

// The modifier stays between minus half the base and the base itself; e.g. base 50 and mod 0: +80
// leaves mod 50 and returns 50, -40 leaves mod -25 and returns -25. The result is the change
// actually made, which can be smaller than asked.
int TLcfgUnitItem::ModifyStat(int which, int amount) {
  int32_t* mod = Modifier(which);
  if (!mod) return 0;
  // A base below 0 (an enemy of a damaged database) allows no change upward.
  const int base = std::max(0, which == 2   ? BaseAttack()
                               : which == 3 ? BaseDefense()
                               : which == 4 ? BaseSpirit()
                                            : BaseAgility());
  // Kept so the return value reports the clamped change, not the requested one.
  const int before = *mod;
  *mod = Clamp64(int64_t{before} + amount, -(base / 2), base);
  return *mod - before;
}

// Returns the amount actually lowered as a positive number.
int TLcfgUnitItem::LowerStat(int which, int amount) {
  // -amount of the most negative amount would not fit.
  return -ModifyStat(which, amount == INT_MIN ? INT_MAX : -amount);
}

// Shifts are stored offset by one (1 means no shift), so an attribute beyond the block, or a block
// never grown, reads as 0.
int TLcfgUnitItem::AttributeShift(int attribute) const {
  if (attribute < 1 || attribute > AttributeShiftCount_) return 0;
  return AttributeShifts_[static_cast<size_t>(attribute - 1)] - 1;
}

// The rank as battles use it; ShiftAttributeDown and ShiftAttributeUp keep the shift within -1..1.
int TLcfgUnitItem::EffectiveAttributeRank(int attribute) const {
  return AttributeRank(attribute) + AttributeShift(attribute);
}

// Fails for an attribute whose rank is already 0 or that is already shifted down, so a shift of 0
// goes to -1 and a shift of 1 goes back to 0.
bool TLcfgUnitItem::ShiftAttributeDown(int attribute) {
  if (attribute < 1 || attribute > AttributeCount()) return false;
  const int shift = AttributeShift(attribute);
  if (AttributeRank(attribute) <= 0 || shift < 0) return false;
  // The block grows only when first needed, and then to every attribute of the database, with new
  // entries filled with 1 (no shift).
  if (attribute > AttributeShiftCount_) {
    AttributeShiftCount_ = AttributeCount();
    AttributeShifts_.resize(static_cast<size_t>(AttributeShiftCount_), 1);
  }
  // Stores the new shift (shift - 1) plus the offset of one.
  AttributeShifts_[static_cast<size_t>(attribute - 1)] = static_cast<uint16_t>(shift - 1 + 1);
  return true;
}

// The mirror of ShiftAttributeDown: fails at a rank above 3 or a shift already up, so -1 goes to 0
// and 0 goes to 1.
bool TLcfgUnitItem::ShiftAttributeUp(int attribute) {
  if (attribute < 1 || attribute > AttributeCount()) return false;
  const int shift = AttributeShift(attribute);
  if (AttributeRank(attribute) > 3 || shift > 0) return false;
  if (attribute > AttributeShiftCount_) {
    AttributeShiftCount_ = AttributeCount();
    AttributeShifts_.resize(static_cast<size_t>(AttributeShiftCount_), 1);
  }
  AttributeShifts_[static_cast<size_t>(attribute - 1)] = static_cast<uint16_t>(shift + 1 + 1);
  return true;
}

// A battler at 0 HP takes no damage. HP falls to no less than 0 and no more than MaxHp; e.g. Hp 30
// hit for 50 without mayKill ends at 1 and returns 29, with mayKill it gains the death state. The
// return is the HP actually lost.
int TLcfgUnitItem::Damage(int64_t amount, bool mayKill) {
  if (Hp == 0) return 0;
  const int before = Hp;
  Hp = Clamp64(int64_t{Hp} - amount, 0, std::max(MaxHp(), 0));
  // With mayKill the death state is added, and AddState then clears the modifiers, shifts and
  // charge of the fallen battler.
  if (Hp == 0) {
    if (mayKill)
      AddState(kDeathState);
    else
      Hp = 1;
  }
  return before - Hp;
}

// Healing never revives: at 0 HP nothing changes. Otherwise HP stays in 1..MaxHp, and a MaxHp
// below 1 still allows 1.
int TLcfgUnitItem::Heal(int64_t amount) {
  if (Hp == 0) return 0;
  const int before = Hp;
  Hp = Clamp64(int64_t{Hp} + amount, 1, std::max(MaxHp(), 1));
  return Hp - before;
}

// SP stays within 0..MaxSp; the return is the SP actually gained, which may be less than asked or,
// when Sp already exceeds MaxSp, negative.
int TLcfgUnitItem::GainSp(int64_t amount) {
  const int before = Sp;
  Sp = Clamp64(int64_t{Sp} + amount, 0, std::max(MaxSp(), 0));
  return Sp - before;
}

// Returns the SP actually lost, held to 0..MaxSp as in GainSp.
int TLcfgUnitItem::LoseSp(int64_t amount) {
  const int before = Sp;
  Sp = Clamp64(int64_t{Sp} - amount, 0, std::max(MaxSp(), 0));
  return before - Sp;
}

// States are numbered from 1; a state outside the stored block has 0 turns, which counts as not in
// force.
int TLcfgUnitItem::StateTurnsOf(int state) const {
  return state >= 1 && state <= StateCount_ ? Get16(StateTurns_, state - 1) : 0;
}

// Turns are held to 0..0xFFFF; setting 0 on a state beyond the block changes nothing, since such a
// state already reads as 0.
void TLcfgUnitItem::SetStateTurns(int state, int value) {
  if (state < 1) return;
  if (state > StateCount_) {
    // The array grows to the database's states; others cannot be in force.
    if (value == 0 || state > StateLimit()) return;
    // Growing to every state the database allows at once means later states need no further
    // growth.
    StateCount_ = StateLimit();
    StateTurns_.resize(static_cast<size_t>(StateCount_) * 2, 0);
  }
  Put16(StateTurns_, state - 1, std::clamp(value, 0, 0xFFFF));
}

// States outside the database are refused. The new state gets 1 turn; the death state also sets HP
// to 0.
void TLcfgUnitItem::AddState(int state) {
  if (state < 1 || state > StateLimit() || !StatusOf(state)) return;
  SetStateTurns(state, 1);
  if (state == kDeathState) Hp = 0;
  // A state far above the others pushes them out.
  int64_t top = INT64_MIN;
  // Priorities are compared in 64 bits so top - 10 cannot overflow; e.g. with a top of 80 a state
  // of priority 70 is removed and one of 71 stays, which can include the state just added.
  ForEachState([&](int, const data::TLcfStatusItem& s) { top = std::max<int64_t>(top, s.Priority); });
  ForEachState([&](int id, const data::TLcfStatusItem& s) {
    if (s.Priority <= top - 10) RemoveState(id);
  });
  // In battle a new restriction reshapes the chosen action; out of battle the action is left as it
  // is.
  if (SceneNow() == SceneBattle) {
    // A random-attack restriction replaces the chosen action with one picked by AutoChooseAction,
    // and the charge is lost.
    if ((AttacksEnemiesAtRandom() || AttacksAlliesAtRandom()) && Action.Kind != 5) {
      Charged = 0;
      AutoChooseAction();
    }
    // A battler that cannot act, or whose state restricts it, loses its action and charge.
    if (!CanAct() || !NotRestricted()) {
      Charged = 0;
      Action.Kind = TLcfgUnitActItem::kNone;
    }
    // A skill the new state forbids is dropped too.
    if (Action.Kind == TLcfgUnitActItem::kSkill && !CanUseSkill(Action.SkillId)) {
      Charged = 0;
      Action.Kind = TLcfgUnitActItem::kNone;
    }
  }
  // Reaching 0 HP by any state, not only death, wipes the battle-only modifiers, shifts and
  // charge.
  if (Hp == 0) {
    AttackMod = DefenseMod = SpiritMod = AgilityMod = 0;
    AttributeShiftCount_ = 0;
    AttributeShifts_.clear();
    Charged = 0;
  }
}

// Clears the state's turns; removing death brings a battler at 0 HP back with 1 HP.
void TLcfgUnitItem::RemoveState(int state) {
  if (state < 1 || state > StateLimit()) return;
  // Taken before the removal so the step below can see which random-attack restrictions just
  // ended.
  const bool enemiesBefore = AttacksEnemiesAtRandom(), alliesBefore = AttacksAlliesAtRandom();
  SetStateTurns(state, 0);
  if (state == kDeathState) Hp = std::max(Hp, 1);
  // An action chosen automatically under a random-attack restriction is dropped once that
  // restriction ends, so the battler chooses again.
  if (SceneNow() == SceneBattle &&
      ((enemiesBefore && !AttacksEnemiesAtRandom()) || (alliesBefore && !AttacksAlliesAtRandom())))
    Action.Kind = TLcfgUnitActItem::kNone;
}

// The state shown for the battler: highest priority wins, and with >= a tie goes to the state
// visited last. Without any state the result is 0.
int TLcfgUnitItem::TopState() const {
  int top = 0;
  int64_t priority = INT64_MIN;
  ForEachState([&](int id, const data::TLcfStatusItem& s) {
    if (s.Priority >= priority) {
      priority = s.Priority;
      top = id;
    }
  });
  return top;
}

// Falls back to vocabulary entry 126 when no status entry is found for the top state.
std::string TLcfgUnitItem::StateName() const {
  const data::TLcfStatusItem* s = StatusOf(TopState());
  return s ? s->Name : Vocabulary(126);
}

// Colour 0 when no status entry is found for the top state.
int TLcfgUnitItem::StateColor() const {
  const data::TLcfStatusItem* s = StatusOf(TopState());
  return s ? s->Color : 0;
}

// The lowest HitRate among the visited states, or 100 when there are none; the first state
// replaces the 100 even when its rate is higher.
int TLcfgUnitItem::HitFactor() const {
  int factor = 100;
  bool any = false;
  ForEachState([&](int, const data::TLcfStatusItem& s) {
    factor = any ? std::min(factor, s.HitRate) : s.HitRate;
    any = true;
  });
  return factor;
}

// Clears the turns of every stored state, death included, and sets HP and SP to their maxima; the
// block keeps its size, so StateCount_ is unchanged.
void TLcfgUnitItem::FullRecover() {
  std::fill(StateTurns_.begin(), StateTurns_.end(), 0);
  Hp = std::max(MaxHp(), 0);
  Sp = std::max(MaxSp(), 0);
}

// A state with HpMapSteps of 5 hurts at steps 5, 10, 15 and so on; map damage never kills, since
// Damage is called without mayKill. Each hit of HP or SP also flashes the screen.
void TLcfgUnitItem::StepEffects(int64_t step) {
  ForEachState([&](int, const data::TLcfStatusItem& s) {
    if (s.HpMapSteps > 0 && step % s.HpMapSteps == 0) {
      Damage(s.HpMapPoints, false);
      state::FieldLinks().ScreenFlash(31, 10, 6, 20, 10);
    }
    if (s.SpMapSteps > 0 && step % s.SpMapSteps == 0) {
      LoseSp(s.SpMapPoints);
      state::FieldLinks().ScreenFlash(31, 10, 6, 20, 10);
    }
  });
}

// States that do not persist, or that wear off on their own, end with the battle; the rest stay on
// the actor.
void TLcfgUnitItem::ResetAfterBattle() {
  Action.Clear();
  AttackMod = DefenseMod = SpiritMod = AgilityMod = 0;
  ForEachState([&](int id, const data::TLcfStatusItem& s) {
    if (s.Persists == 0 || s.AutoRecovery > 0) RemoveState(id);
  });
  AttributeShiftCount_ = 0;
  AttributeShifts_.clear();
  Charged = 0;
}

// Agility plus a random amount that grows with agility, e.g. agility 40 asks platform::Random for
// 13. A first-strike weapon adds 9999, but only for a plain attack.
void TLcfgUnitItem::RollBattleSpeed() {
  const int agility = Agility();
  BattleSpeed = agility + platform::Random(agility / 4 + 3);
  if (FirstStrike() && Action.Kind == TLcfgUnitActItem::kBasic && Action.Basic == TLcfgUnitActItem::kAttack)
    BattleSpeed += 9999;
}

// Restriction 1 stops the battler from acting.
bool TLcfgUnitItem::NotRestricted() const {
  bool stopped = false;
  ForEachState([&](int, const data::TLcfStatusItem& s) { stopped = stopped || s.Restriction == 1; });
  return !stopped;
}

// Restriction 2 attacks enemies at random, restriction 3 allies.
bool TLcfgUnitItem::AttacksEnemiesAtRandom() const {
  bool found = false;
  ForEachState([&](int, const data::TLcfStatusItem& s) { found = found || s.Restriction == 2; });
  return found;
}

bool TLcfgUnitItem::AttacksAlliesAtRandom() const {
  bool found = false;
  ForEachState([&](int, const data::TLcfStatusItem& s) { found = found || s.Restriction == 3; });
  return found;
}

// True only when no state restricts the battler in any of the three ways.
bool TLcfgUnitItem::ChoosesFreely() const {
  return NotRestricted() && !AttacksEnemiesAtRandom() && !AttacksAlliesAtRandom();
}

// A stopping state with AutoRecovery of 0 or less.
bool TLcfgUnitItem::HasLastingStun() const {
  bool found = false;
  ForEachState(
      [&](int, const data::TLcfStatusItem& s) { found = found || (s.Restriction == 1 && s.AutoRecovery <= 0); });
  return found;
}

// Colour 5 at 0 HP, 4 at a quarter of MaxHp or less, e.g. Hp 25 of MaxHp 100, else 0.
int TLcfgUnitItem::HpColor() const {
  if (Hp == 0) return 5;
  return Hp <= MaxHp() / 4 ? 4 : 0;
}

// No warning colour for a battler without SP.
int TLcfgUnitItem::SpColor() const {
  const int max = MaxSp();
  return max > 0 && Sp <= max / 4 ? 4 : 0;
}

// ---------------------------------------------------------------------------
// Actor

TLcfgPlayerItem::TLcfgPlayerItem(int id) : TLcfgUnitItem(id) { TLcfgPlayerItem::Clear(); }

// A static empty actor stands in for a missing database entry, so callers always get a reference
// and read its default fields.
const data::TLcfPlayerItem& TLcfgPlayerItem::DataActor() const {
  static const data::TLcfPlayerItem none(0);
  const data::TLcfDataBase* db = Db();
  const data::TLcfPlayerItem* actor = db ? db->Player.Find(ID) : nullptr;
  return actor ? *actor : none;
}

// Maps each chunk id of a saved actor to its field, save name and default. The count chunks are
// clamped at 0 first, since a negative count cast to unsigned would give a huge block size.
void TLcfgPlayerItem::GetVarData(int id, TCatalogVarData& v, bool) {
  const uint32_t skills = static_cast<uint32_t>(std::max(SkillCount_, 0));
  const uint32_t states = static_cast<uint32_t>(std::max(StateCount_, 0));
  switch (id) {
    case 1:
      v.DefineString(LCF_FIELD(NameOverride), TOmit::Never, "name_override");
      break;
    case 2:
      v.DefineString(LCF_FIELD(TitleOverride), TOmit::Never, "title_override");
      break;
    case 11:
      v.DefineString(LCF_FIELD(SpriteName), TOmit::IfEmpty, "sprite_name");
      break;
    case 12:
      v.DefineInteger(LCF_FIELD(SpriteIndex), 0, "sprite_index");
      break;
    case 13:
      v.DefineInteger(LCF_FIELD(SpriteTransparency), 0, "sprite_transparency");
      break;
    case 21:
      v.DefineString(LCF_FIELD(FaceName), TOmit::IfEmpty, "face_name");
      break;
    case 22:
      v.DefineInteger(LCF_FIELD(FaceIndex), 0, "face_index");
      break;
    case 31:
      v.Define(TCatalogVarData::vkInteger, LCF_FIELD(Level), 0, "level");
      break;
    case 32:
      v.Define(TCatalogVarData::vkInteger, LCF_FIELD(Exp), 0, "exp");
      break;
    case 33:
      v.Define(TCatalogVarData::vkInteger, LCF_FIELD(HpBonus), 0, "hp_bonus");
      break;
    case 34:
      v.Define(TCatalogVarData::vkInteger, LCF_FIELD(SpBonus), 0, "sp_bonus");
      break;
    case 41:
      v.DefineInteger(LCF_FIELD(AttackBonus), 0, "attack_bonus");
      break;
    case 42:
      v.DefineInteger(LCF_FIELD(DefenseBonus), 0, "defense_bonus");
      break;
    case 43:
      v.DefineInteger(LCF_FIELD(SpiritBonus), 0, "spirit_bonus");
      break;
    case 44:
      v.DefineInteger(LCF_FIELD(AgilityBonus), 0, "agility_bonus");
      break;
    case 51:
      v.Define(TCatalogVarData::vkInteger, LCF_FIELD(SkillCount_), 0, "skill_count");
      // Chunk 51 is tied to chunk 52 with 2 bytes an entry, matching the 16-bit skill block.
      v.Counts(52, 2);
      break;
    case 52:
      // Each skill takes 2 bytes in the block.
      v.DefineBlock(LCF_FIELD(Skills_), skills * 2, "skills", data::TBlockView::U16);
      break;
    case 61:
      v.DefineFixed(LCF_FIELD(Equipment), "equipment", data::TBlockView::U16);
      break;
    case 71:
      v.Define(TCatalogVarData::vkInteger, LCF_FIELD(Hp), 0, "hp");
      break;
    case 72:
      v.Define(TCatalogVarData::vkInteger, LCF_FIELD(Sp), 0, "sp");
      break;
    case 81:
      v.DefineInteger(LCF_FIELD(StateCount_), 0, "state_count");
      v.Counts(82, 2);
      break;
    case 82:
      // Each state's turns take 2 bytes in the block.
      v.DefineBlock(LCF_FIELD(StateTurns_), states * 2, "state_turns", data::TBlockView::U16);
      break;
  }
}

// Builds the new-game actor from its database entry. Level must come first, since experience and
// the curve values depend on it; the bonuses are zeroed before HP and SP are set so MaxHp and
// MaxSp see none.
void TLcfgPlayerItem::Clear() {
  TLcfgUnitItem::Clear();
  // The name and title are set to a one-character string made from kDatabaseText; GetName and
  // GetTitle show the database text only while the stored string equals kDatabaseText.
  NameOverride.assign(1, kDatabaseText[0]);
  TitleOverride.assign(1, kDatabaseText[0]);
  SpriteName.clear();
  SpriteIndex = SpriteTransparency = 0;
  FaceName.clear();
  FaceIndex = 0;
  HpBonus = SpBonus = AttackBonus = DefenseBonus = SpiritBonus = AgilityBonus = 0;
  SkillCount_ = 0;
  Skills_.clear();
  Equipment.fill(0);
  const data::TLcfPlayerItem& actor = DataActor();
  Level = std::clamp(actor.InitialLevel, 1, MaxLevel());
  Exp = ExpForLevel(Level);
  Hp = std::clamp(CurveAt(0), 0, MaxHp());
  Sp = std::clamp(CurveAt(1), 0, MaxSp());
  // Every skill learned at or below the starting level is known from the start; LearnSkill skips
  // ones already known.
  for (int i = 0; i < actor.Learning.Count(); ++i)
    if (const data::TLcfPlayerLearningItem* learn = actor.Learning.Items(i); learn->Level <= Level)
      LearnSkill(learn->SkillID);
  // An initial item that the actor may not wear, or that does not fit its slot, leaves the slot
  // empty.
  for (int slot = 0; slot < kSlots; ++slot)
    if (CanEquip(slot, actor.InitialEquipment(slot)))
      Equipment[static_cast<size_t>(slot)] = static_cast<uint16_t>(actor.InitialEquipment(slot));
}

void TLcfgPlayerItem::Loaded() {
  // A damaged save may disagree with itself or claim values no game can
  // reach: counts are held to their blocks and values to their ranges.
  SkillCount_ = std::clamp<int32_t>(SkillCount_, 0, static_cast<int32_t>(std::min<size_t>(Skills_.size() / 2, 0xFFFF)));
  Skills_.resize(static_cast<size_t>(SkillCount_) * 2);
  StateCount_ =
      std::clamp<int32_t>(StateCount_, 0, static_cast<int32_t>(std::min<size_t>(StateTurns_.size() / 2, 0xFFFF)));
  StateTurns_.resize(static_cast<size_t>(StateCount_) * 2);
  // Bonuses are clamped before HP and SP so those are held to the maxima the clamped bonuses give.
  Level = std::clamp(Level, 1, kMaxLevel);
  Exp = std::clamp(Exp, 0, kMaxExp);
  for (int32_t* bonus : {&HpBonus, &SpBonus, &AttackBonus, &DefenseBonus, &SpiritBonus, &AgilityBonus})
    *bonus = std::clamp(*bonus, -kMaxBonus, kMaxBonus);
  Hp = std::clamp(Hp, 0, MaxHp());
  Sp = std::clamp(Sp, 0, MaxSp());
}

// Name, title and graphics.

std::string TLcfgPlayerItem::GetName() const { return NameOverride == kDatabaseText ? DataActor().Name : NameOverride; }

// Setting the database name stores kDatabaseText, so the actor follows its database name again
// instead of a copy of it.
void TLcfgPlayerItem::SetName(const std::string& text) {
  NameOverride = text == DataActor().Name ? kDatabaseText : text;
}

std::string TLcfgPlayerItem::GetTitle() const {
  return TitleOverride == kDatabaseText ? DataActor().Title : TitleOverride;
}

// Same rule as SetName, for the title.
void TLcfgPlayerItem::SetTitle(const std::string& text) {
  TitleOverride = text == DataActor().Title ? kDatabaseText : text;
}

std::string TLcfgPlayerItem::SpriteNameOf() const { return SpriteName.empty() ? DataActor().SpriteName : SpriteName; }
int TLcfgPlayerItem::SpriteIndexOf() const { return SpriteName.empty() ? DataActor().SpriteIndex : SpriteIndex; }
int TLcfgPlayerItem::SpriteTransparencyOf() const {
  // Without an override the database's translucent flag maps to transparency 3, else 0.
  if (SpriteName.empty()) return DataActor().SpriteTranslucent ? 3 : 0;
  return SpriteTransparency;
}

// Choosing exactly the database graphic drops the override instead of storing a copy of it.
void TLcfgPlayerItem::SetSprite(const std::string& name, int index, bool semiTransparent) {
  const data::TLcfPlayerItem& actor = DataActor();
  if (name == actor.SpriteName && index == actor.SpriteIndex && semiTransparent == (actor.SpriteTranslucent != 0)) {
    SpriteName.clear();
    SpriteIndex = SpriteTransparency = 0;
    return;
  }
  SpriteName = name;
  SpriteIndex = index;
  SpriteTransparency = semiTransparent ? 3 : 0;
}

std::string TLcfgPlayerItem::FaceNameOf() const { return FaceName.empty() ? DataActor().FaceName : FaceName; }
int TLcfgPlayerItem::FaceIndexOf() const { return FaceName.empty() ? DataActor().FaceIndex : FaceIndex; }

// Same rule as SetSprite, for the face.
void TLcfgPlayerItem::SetFace(const std::string& name, int index) {
  const data::TLcfPlayerItem& actor = DataActor();
  if (name == actor.FaceName && index == actor.FaceIndex) {
    FaceName.clear();
    FaceIndex = 0;
    return;
  }
  FaceName = name;
  FaceIndex = index;
}

// Statistics.

int TLcfgPlayerItem::CurveAt(int parameter) const {
  // The curves hold levels 1-50; a higher level keeps the last value
  // instead of falling to 0.
  return DataActor().Curve(parameter, std::clamp(Level, 1, 50));
}

// Calls `f` for each non-empty slot whose item the database holds; empty slots and unknown ids are
// skipped.
template <class F>
void TLcfgPlayerItem::ForEachEquipped(F f) const {
  const data::TLcfDataBase* db = Db();
  if (!db) return;
  for (uint16_t id : Equipment)
    if (id != 0)
      if (const data::TLcfItemItem* item = db->Item.Find(id)) f(*item);
}

// The curve value, the actor's bonus and every equipped item's bonus are summed in 64 bits and
// then held to 1..kMaxParameter.
int TLcfgPlayerItem::BaseStat(int parameter, int32_t bonus, int32_t data::TLcfItemItem::*itemBonus) const {
  int64_t sum = int64_t{CurveAt(parameter)} + bonus;
  ForEachEquipped([&](const data::TLcfItemItem& item) { sum += item.*itemBonus; });
  return Clamp64(sum, 1, kMaxParameter);
}

// Max HP and SP take no equipment bonus; HP is at least 1, while SP may be 0.
int TLcfgPlayerItem::MaxHp() const { return Clamp64(int64_t{CurveAt(0)} + HpBonus, 1, kMaxParameter); }
int TLcfgPlayerItem::MaxSp() const { return Clamp64(int64_t{CurveAt(1)} + SpBonus, 0, kMaxParameter); }
int TLcfgPlayerItem::BaseAttack() const { return BaseStat(2, AttackBonus, &data::TLcfItemItem::AttackBonus); }
int TLcfgPlayerItem::BaseDefense() const { return BaseStat(3, DefenseBonus, &data::TLcfItemItem::DefenceBonus); }
int TLcfgPlayerItem::BaseSpirit() const { return BaseStat(4, SpiritBonus, &data::TLcfItemItem::SpiritBonus); }
int TLcfgPlayerItem::BaseAgility() const { return BaseStat(5, AgilityBonus, &data::TLcfItemItem::AgilityBonus); }

// Any worn non-weapon with the attribute raises the rank by one, once however many such items
// there are, and the rank stays in 0..4.
int TLcfgPlayerItem::AttributeRank(int attribute) const {
  bool armoured = false;
  ForEachEquipped([&](const data::TLcfItemItem& item) {
    armoured = armoured || (!item.IsWeapon() && item.HasAttribute(attribute));
  });
  return std::clamp(DataActor().AttributeRank(attribute) + (armoured ? 1 : 0), 0, 4);
}

int TLcfgPlayerItem::StateRank(int state) const { return DataActor().StateRank(state); }

// Only weapons give an attack its attributes.
bool TLcfgPlayerItem::AttackHasAttribute(int attribute) const {
  // Asked once per attribute for every attack: the weapons alone are looked at.
  const data::TLcfDataBase* db = Db();
  if (!db) return false;
  for (uint16_t id : Equipment) {
    const data::TLcfItemItem* item = id != 0 ? db->Item.Find(id) : nullptr;
    if (item && item->IsWeapon() && item->HasAttribute(attribute)) return true;
  }
  return false;
}

// The best StateChance among weapons that inflict the state; 0 without one.
int TLcfgPlayerItem::AttackStateChance(int state) const {
  int chance = 0;
  ForEachEquipped([&](const data::TLcfItemItem& item) {
    if (item.IsWeapon() && item.HasState(state)) chance = std::max(chance, item.StateChance);
  });
  return chance;
}

// The same for worn non-weapons that guard against the state.
int TLcfgPlayerItem::StateGuardChance(int state) const {
  int chance = 0;
  ForEachEquipped([&](const data::TLcfItemItem& item) {
    if (!item.IsWeapon() && item.HasState(state)) chance = std::max(chance, item.StateChance);
  });
  return chance;
}

// E.g. a frequency of 30 gives 3.33 percent. The first weapon replaces the bonus of 0 and later
// ones keep the larger, so a weapon's negative bonus counts when it is the only weapon.
double TLcfgPlayerItem::CriticalRate() const {
  const data::TLcfPlayerItem& actor = DataActor();
  // A frequency of 0 (or below) counts as 1 rather than dividing by zero.
  double rate = actor.CanCritical ? 100.0 / std::max(actor.CriticalFrequency, 1) : 0.0;
  bool weapon = false;
  int bonus = 0;
  ForEachEquipped([&](const data::TLcfItemItem& item) {
    if (!item.IsWeapon()) return;
    bonus = weapon ? std::max(bonus, item.CriticalBonus) : item.CriticalBonus;
    weapon = true;
  });
  return rate + bonus;
}

// Unarmed hit rate is 90; with weapons it is the best weapon's rate, even below 90.
int TLcfgPlayerItem::HitRate() const {
  bool weapon = false;
  int rate = 90;
  ForEachEquipped([&](const data::TLcfItemItem& item) {
    if (!item.IsWeapon()) return;
    rate = weapon ? std::max(rate, item.HitRate) : item.HitRate;
    weapon = true;
  });
  return rate;
}

namespace {

/// Whether an equipped weapon (or non-weapon) has a flag.
template <class Actor>
bool EquippedFlag(const Actor& actor, bool weapon, uint8_t data::TLcfItemItem::*flag) {
  // Goes through EquipmentAt and ItemOf, so empty slots and unknown items are skipped.
  for (int slot = 0; slot < TLcfgPlayerItem::kSlots; ++slot)
    if (const data::TLcfItemItem* item = ItemOf(actor.EquipmentAt(slot)))
      if (item->IsWeapon() == weapon && item->*flag != 0) return true;
  return false;
}

}  // namespace

// The only flag of these read from the actor rather than from equipment.
bool TLcfgPlayerItem::StrongDefense() const { return DataActor().StrongDefence != 0; }
bool TLcfgPlayerItem::FirstStrike() const { return EquippedFlag(*this, true, &data::TLcfItemItem::Preemptive); }
bool TLcfgPlayerItem::AttacksTwice() const { return EquippedFlag(*this, true, &data::TLcfItemItem::DualAttack); }
bool TLcfgPlayerItem::AttacksAll() const { return EquippedFlag(*this, true, &data::TLcfItemItem::AttackAll); }
bool TLcfgPlayerItem::IgnoresEvasion() const { return EquippedFlag(*this, true, &data::TLcfItemItem::IgnoreEvasion); }
bool TLcfgPlayerItem::PreventsCritical() const {
  return EquippedFlag(*this, false, &data::TLcfItemItem::PreventCritical);
}
bool TLcfgPlayerItem::RaisesEvasion() const { return EquippedFlag(*this, false, &data::TLcfItemItem::RaiseEvasion); }
bool TLcfgPlayerItem::HalvesSpCost() const { return EquippedFlag(*this, false, &data::TLcfItemItem::HalfSpCost); }
bool TLcfgPlayerItem::NoTerrainDamage() const {
  return EquippedFlag(*this, false, &data::TLcfItemItem::NoTerrainDamage);
}

// Weapons' SP costs summed in 64 bits and held to the int range.
int TLcfgPlayerItem::WeaponSpCost() const {
  int64_t cost = 0;
  ForEachEquipped([&](const data::TLcfItemItem& item) {
    if (item.IsWeapon()) cost += item.SpConsumption;
  });
  return Clamp64(cost, INT_MIN, INT_MAX);
}

// Medicine may be used by any actor even when the item does not list it; every item also needs an
// inventory that allows its use now.
bool TLcfgPlayerItem::CanUseItem(int itemId) const {
  const data::TLcfItemItem* item = ItemOf(itemId);
  if (!item || (!item->UsableBy(ID) && item->Kind != data::TLcfItemItem::kMedicine)) return false;
  const TLcfgPartyInfo* party = Inventory();
  return party && party->CanUseNow(itemId);
}

// Level and experience.

int TLcfgPlayerItem::ExpForLevel(int level) const {
  // Each level adds the correction plus the truncated base, the base grows by factor f, and f
  // moves toward 1; the factor update uses the target level, not k, so one level's threshold is
  // not a step of another's sum. E.g. ExpBase 10, ExpGrowth 20, correction 0: level 2 needs 10 and
  // level 3 needs 10 + 17 = 27.
  const data::TLcfPlayerItem& actor = DataActor();
  // Levels stop at 99, so no level past 100 is ever asked for; the sum is
  // kept in reals so no database value can overflow it.
  level = std::min(level, kMaxLevel + 1);
  double sum = 0, v = actor.ExpBase, f = 1.5 + 0.01 * actor.ExpGrowth;
  for (int k = 1; k < level; ++k) {
    sum += actor.ExpCorrection + std::trunc(v);
    v *= f;
    f = (0.002 * level + 0.8) * (f - 1) + 1;
    // Also true for a NaN sum; kMaxExp + 1 marks a level no experience can reach.
    if (!(sum <= kMaxExp)) return kMaxExp + 1;
  }
  // A negative correction can make the sum negative; it is floored at 0.
  return sum < 0 ? 0 : static_cast<int>(sum);
}

// The highest level, up to the database's and kMaxLevel's limit, whose threshold fits within
// kMaxExp; 1 when none does.
int TLcfgPlayerItem::MaxLevel() const {
  for (int level = std::min(DataActor().MaxLevel, kMaxLevel); level >= 1; --level)
    if (ExpForLevel(level) <= kMaxExp) return level;
  return 1;
}

// Lowers HP and SP after the maxima may have dropped; it never raises them.
void TLcfgPlayerItem::CutToMaxima() {
  Hp = std::min(Hp, MaxHp());
  Sp = std::min(Sp, MaxSp());
}

void TLcfgPlayerItem::AnnounceLevel() const {
  // "%sは%s", 0x01, "%d", 0x01, "%s": name, the word for level, the level, the suffix.
  std::string line =
      GetName() + "\x82\xcd" + Vocabulary(123) + "\x01" + std::to_string(Level) + "\x01" + Vocabulary(36);
  // The level line is built from the actor's name, two vocabulary entries and the level, with 0x01
  // bytes between the parts.
  state::Links().AddMessageLine(line);
}

// Experience stays in 0..kMaxExp, and the level climbs while the next threshold is met, never past
// MaxLevel; the level never drops here.
void TLcfgPlayerItem::GainExp(int64_t amount, TAnnounce announce) {
  const int before = Level;
  Exp = Clamp64(int64_t{Exp} + amount, 0, kMaxExp);
  const int max = MaxLevel();
  while (Level < max && Exp >= ExpForLevel(Level + 1)) ++Level;
  if (Level > before) {
    const bool say = announce == TAnnounce::Yes;
    if (say) AnnounceLevel();
    const data::TLcfPlayerItem& actor = DataActor();
    const data::TLcfDataBase* db = Db();
    // Only skills of the levels just gained are learned: above the old level and at most the new
    // one, so a jump from 3 to 6 learns those of levels 4, 5 and 6.
    for (int i = 0; i < actor.Learning.Count(); ++i) {
      const data::TLcfPlayerLearningItem* learn = actor.Learning.Items(i);
      if (learn->Level <= before || learn->Level > Level) continue;
      LearnSkill(learn->SkillID);
      const data::TLcfSkillItem* skill = db ? db->Skill.Find(learn->SkillID) : nullptr;
      if (say && skill) state::Links().AddMessageLine(skill->Name + Vocabulary(37));
    }
    // A blank line ends the announcement when anything was said.
    if (say) state::Links().AddMessageLine("");
  }
  CutToMaxima();
}

// The level falls while experience is below the current level's threshold, but never below 1.
void TLcfgPlayerItem::LoseExp(int64_t amount) {
  Exp = Clamp64(int64_t{Exp} - amount, 0, kMaxExp);
  while (Level > 1 && Exp < ExpForLevel(Level)) --Level;
  CutToMaxima();
}

// Moves experience to exactly the target level's threshold, e.g. Level 5 plus 2 gains
// ExpForLevel(7) - Exp; the target is held to 0..kMaxLevel + 1.
void TLcfgPlayerItem::ChangeLevel(int64_t levels, TAnnounce announce) {
  const int target = Clamp64(int64_t{Level} + levels, 0, kMaxLevel + 1);
  GainExp(int64_t{ExpForLevel(target)} - Exp, announce);
}

// Loses the experience above the target level's threshold, so LoseExp lands on that level.
void TLcfgPlayerItem::LowerLevel(int64_t levels) {
  const int target = Clamp64(int64_t{Level} - levels, 0, kMaxLevel + 1);
  LoseExp(int64_t{Exp} - ExpForLevel(target));
}

// `which` 0 to 5 picks HP, SP, attack, defense, spirit and agility; each bonus stays in
// ±kMaxBonus.
void TLcfgPlayerItem::ChangeBonus(int which, int64_t amount) {
  int32_t* bonuses[] = {&HpBonus, &SpBonus, &AttackBonus, &DefenseBonus, &SpiritBonus, &AgilityBonus};
  if (which < 0 || which > 5) return;
  int32_t& bonus = *bonuses[which];
  bonus = Clamp64(int64_t{bonus} + amount, -kMaxBonus, kMaxBonus);
  CutToMaxima();
}

// Skills.

int TLcfgPlayerItem::SkillAt(int index) const { return index >= 0 && index < SkillCount_ ? Get16(Skills_, index) : 0; }

// A linear search over the stored entries.
bool TLcfgPlayerItem::HasSkill(int skill) const {
  for (int i = 0; i < SkillCount_; ++i)
    if (Get16(Skills_, i) == skill) return true;
  return false;
}

// Skills are kept sorted by id in little-endian pairs; e.g. known {3, 9} and learning 5 stops at
// entry 1 and gives {3, 5, 9}.
void TLcfgPlayerItem::LearnSkill(int skill) {
  // Only skills of the database can be learned (and stored in 16 bits).
  const data::TLcfDataBase* db = Db();
  if (skill < 1 || skill > 0xFFFF || !db || !db->Skill.Find(skill) || HasSkill(skill)) return;
  int at = 0;
  while (at < SkillCount_ && Get16(Skills_, at) < skill) ++at;
  Skills_.insert(Skills_.begin() + static_cast<std::ptrdiff_t>(at) * 2,
                 {static_cast<uint8_t>(skill), static_cast<uint8_t>(skill >> 8)});
  ++SkillCount_;
}

// Walking backwards removes every copy of the skill without skipping the entry moved into the
// erased place.
void TLcfgPlayerItem::ForgetSkill(int skill) {
  for (int i = SkillCount_ - 1; i >= 0; --i) {
    if (Get16(Skills_, i) != skill) continue;
    auto at = Skills_.begin() + static_cast<std::ptrdiff_t>(i) * 2;
    Skills_.erase(at, at + 2);
    --SkillCount_;
  }
}

// Equipment.

int TLcfgPlayerItem::EquipmentAt(int slot) const {
  // Out-of-range slots read as empty.
  return slot >= 0 && slot < kSlots ? Equipment[static_cast<size_t>(slot)] : 0;
}

// Id 0 is an empty slot, never an item.
bool TLcfgPlayerItem::IsEquipped(int item) const {
  if (item == 0) return false;
  for (uint16_t id : Equipment)
    if (id == item) return true;
  return false;
}

// Id 0 (empty) fits any slot. Slots 0 to 4 take a weapon, a shield (or a second weapon for a
// two-weapon actor), armour, a helmet and an accessory; the item must be one the actor may use and
// no higher than the database's item count.
bool TLcfgPlayerItem::CanEquip(int slot, int itemId) const {
  if (itemId == 0) return true;
  const data::TLcfItemItem* item = ItemOf(itemId);
  if (!item || itemId > Db()->Item.Count() || !item->UsableBy(ID)) return false;
  using I = data::TLcfItemItem;
  switch (slot) {
    case 0:
      return item->Kind == I::kWeapon;
    case 1:
      return item->Kind == (IsTwoWeapon() ? I::kWeapon : I::kShield);
    case 2:
      return item->Kind == I::kArmour;
    case 3:
      return item->Kind == I::kHelmet;
    case 4:
      return item->Kind == I::kAccessory;
    default:
      return false;
  }
}

// The hands clash only when both are filled and either item is two-handed.
bool TLcfgPlayerItem::HandsClash() const {
  const int first = Equipment[0], second = Equipment[1];
  if (first == 0 || second == 0) return false;
  const data::TLcfItemItem* a = ItemOf(first);
  const data::TLcfItemItem* b = ItemOf(second);
  return (a && a->IsTwoHanded()) || (b && b->IsTwoHanded());
}

// After changing a hand, the other hand is emptied through Unequip if they clash.
void TLcfgPlayerItem::TwoHandedRule(int slot) {
  if ((slot == 0 || slot == 1) && HandsClash()) Unequip(slot == 0 ? 1 : 0);
}

// A changed item returns the old one to the inventory and takes the new one out of it. The
// two-handed rule runs even when the change was refused.
void TLcfgPlayerItem::Equip(int slot, int item) {
  if (slot < 0 || slot >= kSlots) return;
  uint16_t& held = Equipment[static_cast<size_t>(slot)];
  if (CanEquip(slot, item) && held != item) {
    TLcfgPartyInfo* party = Inventory();
    if (party) party->AddItem(held, 1);
    held = static_cast<uint16_t>(item);
    if (party) party->RemoveItem(item, 1);
  }
  TwoHandedRule(slot);
}

// Sets the slot without the inventory or CanEquip, keeping only the two-handed rule.
void TLcfgPlayerItem::SetEquipmentDirect(int slot, int item) {
  if (slot < 0 || slot >= kSlots || item < 0 || item > 0xFFFF) return;
  Equipment[static_cast<size_t>(slot)] = static_cast<uint16_t>(item);
  TwoHandedRule(slot);
}

// Like SetEquipmentDirect, but the clashing hand is cleared directly instead of through Unequip.
void TLcfgPlayerItem::TryOn(int slot, int item) {
  if (slot < 0 || slot >= kSlots || item < 0 || item > 0xFFFF) return;
  Equipment[static_cast<size_t>(slot)] = static_cast<uint16_t>(item);
  if ((slot == 0 || slot == 1) && HandsClash()) Equipment[slot == 0 ? 1 : 0] = 0;
}

// One more than the fitting items, for the empty choice; e.g. two fitting items give 3.
int TLcfgPlayerItem::EquipChoiceCount(int slot) const {
  const TLcfgPartyInfo* party = Inventory();
  int n = 1;
  for (int i = 0; party && i < party->ItemCount(); ++i)
    if (CanEquip(slot, party->ItemAt(i))) ++n;
  return n;
}

// Choices 0 up to count - 2 are the fitting items in inventory order; n past them, such as the
// last choice, gives 0, the empty slot.
int TLcfgPlayerItem::EquipChoiceAt(int slot, int n) const {
  const TLcfgPartyInfo* party = Inventory();
  for (int i = 0; party && i < party->ItemCount(); ++i)
    if (CanEquip(slot, party->ItemAt(i)) && n-- == 0) return party->ItemAt(i);
  return 0;
}

bool TLcfgPlayerItem::IsTwoWeapon() const { return DataActor().TwoWeapons != 0; }
bool TLcfgPlayerItem::HasFixedEquipment() const { return DataActor().FixedEquipment != 0; }
bool TLcfgPlayerItem::IsAutoBattle() const { return DataActor().AutoBattle != 0; }

// ---------------------------------------------------------------------------
// The list of actors

void TLcfgPlayer::Clear() {
  // Clearing must be followed by AddMissing so every database actor still has an entry.
  TCatalog::Clear();
  AddMissing();
}

void TLcfgPlayer::LoadFromStream(data::TMemoryStream& s) {
  // A save without some database actors gets fresh entries for them.
  TCatalog::LoadFromStream(s);
  AddMissing();
}

// Obtain runs only for ids not found, so existing entries keep their saved values.
void TLcfgPlayer::AddMissing() {
  const data::TLcfDataBase* db = Db();
  if (!db) return;
  for (int i = 0; i < db->Player.Count(); ++i) {
    const int id = db->Player.Items(i)->ID;
    if (!Find(id)) Obtain(id);
  }
}

// ---------------------------------------------------------------------------
// Reaching the actors

namespace state {

// Null without save data, or when the actors chunk is not a TLcfgPlayer.
TLcfgPlayer* Actors() {
  TLcfgSaveData* save = State().SaveData;
  return save ? dynamic_cast<TLcfgPlayer*>(save->ListAt(TLcfgSaveData::ChunkActors)) : nullptr;
}

TLcfgPlayerItem* FindActor(int id) {
  TLcfgPlayer* actors = Actors();
  return actors ? actors->Find(id) : nullptr;
}

// For callers that need an actor: a missing one throws instead of returning null.
TLcfgPlayerItem& ActorById(int id) {
  TLcfgPlayerItem* actor = FindActor(id);
  if (!actor) throw data::ELookupError(data::msg::InvalidPlayer);
  return *actor;
}

// `what` 0 to 9 are level, experience, HP, SP, max HP, max SP, attack, defense, spirit and
// agility; 10 to 14 are equipment slots 0 to 4. An unknown actor or number gives 0.
int64_t ActorOperand(int actorId, int what) {
  const TStateLinks& links = Links();
  if (!links.ActorExists(actorId)) return 0;
  switch (what) {
    case 0:
      return links.ActorLevel(actorId);
    case 1:
      return links.ActorExp(actorId);
    case 2:
      return links.ActorHp(actorId);
    case 3:
      return links.ActorSp(actorId);
    case 4:
      return links.ActorMaxHp(actorId);
    case 5:
      return links.ActorMaxSp(actorId);
    case 6:
      return links.ActorAttack(actorId);
    case 7:
      return links.ActorDefense(actorId);
    case 8:
      return links.ActorSpirit(actorId);
    case 9:
      return links.ActorAgility(actorId);
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
      return links.ActorEquipment(actorId, what - 10);
    default:
      return 0;
  }
}

// The game state's own answers about its actors; neutral ones without save data.

bool TStateLinks::ActorExists(int actorId) const {
  // Without save data, any id that fits 16 bits counts as existing.
  if (const TLcfgPlayer* actors = Actors()) return actors->Find(actorId) != nullptr;
  return actorId >= 1 && actorId <= 0xFFFF;
}

std::string TStateLinks::ActorName(int actorId) const {
  const TLcfgPlayerItem* a = FindActor(actorId);
  return a ? a->GetName() : std::string();
}

int TStateLinks::ActorLevel(int actorId) const {
  const TLcfgPlayerItem* a = FindActor(actorId);
  // Level 1 is the neutral answer for a missing actor.
  return a ? a->Level : 1;
}

int TStateLinks::ActorExp(int actorId) const {
  const TLcfgPlayerItem* a = FindActor(actorId);
  return a ? a->Exp : 0;
}

int TStateLinks::ActorHp(int actorId) const {
  const TLcfgPlayerItem* a = FindActor(actorId);
  return a ? a->Hp : 0;
}

int TStateLinks::ActorMaxHp(int actorId) const {
  const TLcfgPlayerItem* a = FindActor(actorId);
  return a ? a->MaxHp() : 0;
}

int TStateLinks::ActorSp(int actorId) const {
  const TLcfgPlayerItem* a = FindActor(actorId);
  return a ? a->Sp : 0;
}

int TStateLinks::ActorMaxSp(int actorId) const {
  const TLcfgPlayerItem* a = FindActor(actorId);
  return a ? a->MaxSp() : 0;
}

int TStateLinks::ActorAttack(int actorId) const {
  const TLcfgPlayerItem* a = FindActor(actorId);
  return a ? a->Attack() : 0;
}

int TStateLinks::ActorDefense(int actorId) const {
  const TLcfgPlayerItem* a = FindActor(actorId);
  return a ? a->Defense() : 0;
}

int TStateLinks::ActorSpirit(int actorId) const {
  const TLcfgPlayerItem* a = FindActor(actorId);
  return a ? a->Spirit() : 0;
}

int TStateLinks::ActorAgility(int actorId) const {
  const TLcfgPlayerItem* a = FindActor(actorId);
  // Agility 1 is the neutral answer for a missing actor, unlike 0 for the other stats.
  return a ? a->Agility() : 1;
}

int TStateLinks::ActorEquipment(int actorId, int slot) const {
  const TLcfgPlayerItem* a = FindActor(actorId);
  return a ? a->EquipmentAt(slot) : 0;
}

TFace TStateLinks::ActorFace(int actorId) const {
  const TLcfgPlayerItem* a = FindActor(actorId);
  return a ? TFace{a->FaceNameOf(), a->FaceIndexOf()} : TFace{};
}

bool TStateLinks::ActorHasSkill(int actorId, int skillId) const {
  const TLcfgPlayerItem* a = FindActor(actorId);
  return a && a->HasSkill(skillId);
}

bool TStateLinks::ActorHasState(int actorId, int stateId) const {
  const TLcfgPlayerItem* a = FindActor(actorId);
  return a && a->HasState(stateId);
}

bool TStateLinks::ActorChoosesFreely(int actorId) const {
  const TLcfgPlayerItem* a = FindActor(actorId);
  // A missing actor counts as free to choose.
  return a ? a->ChoosesFreely() : true;
}

bool TStateLinks::ActorIsAutoBattle(int actorId) const {
  const TLcfgPlayerItem* a = FindActor(actorId);
  return a && a->IsAutoBattle();
}

bool TStateLinks::ActorMayUseItem(int actorId, int itemId) const {
  const TLcfgPlayerItem* a = FindActor(actorId);
  // Without the actor there is nothing to forbid the item.
  if (!a) return true;
  const data::TLcfItemItem* item = ItemOf(itemId);
  // The item must list the actor, and no state may stop the actor.
  return item && item->UsableBy(actorId) && a->NotRestricted();
}

bool TStateLinks::ActorCanAct(int actorId) const {
  const TLcfgPlayerItem* a = FindActor(actorId);
  // A missing actor counts as able to act.
  return a ? a->CanAct() : true;
}

void TStateLinks::ActorFullRecover(int actorId) {
  if (TLcfgPlayerItem* a = FindActor(actorId)) a->FullRecover();
}

std::optional<TItemUseFacts> TStateLinks::ItemFacts(int itemId) const {
  const data::TLcfItemItem* item = ItemOf(itemId);
  if (!item) return std::nullopt;
  TItemUseFacts f;
  f.Kind = item->Kind;
  f.Uses = item->Uses;
  f.FieldOnly = item->OnlyOutsideBattle != 0;
  f.SwitchInMenu = item->UsableOnMap != 0;
  f.SwitchInBattle = item->UsableInBattle != 0;
  // Skill facts are filled only for special items whose skill exists; Db() cannot be null here,
  // since ItemOf found the item.
  if (const data::TLcfSkillItem* skill = Db()->Skill.Find(item->SkillID); skill && item->Kind == item->kSpecial) {
    f.SkillKind = skill->Kind;
    f.SkillSwitchInMenu = skill->UsableOnMap != 0;
    f.SkillSwitchInBattle = skill->UsableInBattle != 0;
    // Scopes 2 to 4 count as aimed at allies.
    f.SkillOnAllies = skill->Scope >= 2 && skill->Scope <= 4;
    bool states = false;
    // Stops at the first state the skill inflicts.
    for (int id = 1; id <= skill->States.Count && !states; ++id) states = skill->HasState(id);
    f.SkillHasEffect = states || skill->AffectHp || skill->AffectSp;
  }
  return f;
}

}  // namespace state

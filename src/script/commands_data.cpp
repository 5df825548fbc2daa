// Switches, variables, gold, items and the system graphic.
#include <algorithm>
#include <limits>
#include <typeinfo>
#include <vector>

#include "platform/random.h"
#include "script/command_util.h"
#include "script/dispatcher.h"
#include "script/globals.h"
#include "script/scripter.h"
#include "state/actor.h"
#include "state/party.h"
#include "state/party_info.h"
#include "state/save_data.h"

namespace script {

// Returns null when there is no save data or no map record. A record of exactly this type is cast
// statically; any other goes through dynamic_cast, so a record of an unrelated type also yields
// null.
TLcfgMap* MapRuntime() {
  TLcfgSaveData* save = state::State().SaveData;
  data::TCatalogBaseItem* record = save ? save->RecordAt(TLcfgSaveData::ChunkMap) : nullptr;
  if (!record) return nullptr;
  if (typeid(*record) == typeid(TLcfgMap)) return static_cast<TLcfgMap*>(record);
  return dynamic_cast<TLcfgMap*>(record);
}

// Commands that change switches, variables, items or the party's stored place call this
// afterwards, so every map event's pages are evaluated again. Without a map it does nothing.
void RefreshMapPages() {
  if (TLcfgMap* map = MapRuntime()) map->Events().RefreshAllPages();
}

// Inclusive on both ends and in either order: RandomBetween(5, 2) swaps to 2..5, a span of 4, and
// adds a draw from Below(4) to 2.
int64_t RandomBetween(int64_t lo, int64_t hi) {
  if (lo > hi) std::swap(lo, hi);
  const uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
  // Spans that fit an int draw through Below. Wider ones scale one 32-bit draw by the span and
  // keep the top 32 bits of the product, so a span of 2^32 gives the draw itself.
  if (span <= static_cast<uint64_t>(std::numeric_limits<int>::max()))
    return lo + platform::Random().Below(static_cast<int>(span));
  // Wider than an int (bounds near both ends of the 32-bit range).
  return lo + static_cast<int64_t>((static_cast<uint64_t>(platform::Random().Next32()) * span) >> 32);
}

namespace {

using data::TLcfEventScriptLine;

// Every stored variable result saturates to this range, whatever the operation produced in 64
// bits.
constexpr int64_t kVariableMin = -999999;
constexpr int64_t kVariableMax = 999999;

/// The IDs a switch or variable command works on: one, a range, or the one
/// a variable names. The range is bounded by the IDs the storage keeps, so
/// a script cannot make a command run for billions of IDs.
struct TTargets {
  // The defaults make First exceed Last, so an unknown selector yields an empty range and the
  // loops run zero times.
  int First = 1, Last = 0;
};

TTargets Targets(const TLcfEventScriptLine& line) {
  switch (line.Param(0)) {
    case 0:
      return {line.Param(1), line.Param(1)};
    case 1:
      // A range is clamped to 1..kMaxSwitchVariableId: 0..5 becomes 1..5, and a reversed range
      // such as 9..3 stays empty.
      return {std::max(line.Param(1), 1), std::min(line.Param(2), kMaxSwitchVariableId)};
    case 2: {
      // Selector 2 takes the ID from the variable that operand 1 names.
      const int id = Variable(line.Param(1));
      return {id, id};
    }
    default:
      return {};
  }
}

void SetSwitches(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  const TTargets t = Targets(line);
  const int operation = line.Param(3);
  TLcfgSystem& system = state::GameSystem();
  // The counter is 64-bit so that a Last of INT_MAX ends the loop instead of wrapping.
  for (int64_t id = t.First; id <= t.Last; ++id) {
    const int i = static_cast<int>(id);
    // Operation 0 sets, 1 clears and 2 toggles. Any other value leaves the switches alone but
    // still refreshes the pages.
    switch (operation) {
      case 0:
        system.SetSwitch(i, 1);
        break;
      case 1:
        system.SetSwitch(i, 0);
        break;
      case 2:
        system.SetSwitch(i, system.Switch(i) ? 0 : 1);
        break;
      default:
        break;
    }
  }
  // Pages are refreshed once, after the whole range.
  RefreshMapPages();
}

/// The facing as a keypad digit.
int KeypadDirection(int facing) {
  // Facing 0, 1, 2 and 3 give 8, 6, 2 and 4; any other facing gives 0.
  switch (facing) {
    case 0:
      return 8;
    case 1:
      return 6;
    case 2:
      return 2;
    case 3:
      return 4;
    default:
      return 0;
  }
}

int64_t CharacterValue(TLcfgBaseScripter& scripter, const TLcfgScriptData& frame, int target, int what) {
  // An unknown statistic returns 0 before any character is resolved.
  if (what < 0 || what > 5) return 0;
  const TLcfgCharacter& c = scripter.ResolveCharacter(target, frame);
  switch (what) {
    case 0:
      return c.MapId;
    case 1:
      return c.X;
    case 2:
      return c.Y;
    case 3:
      return KeypadDirection(c.Facing);
    case 4:
      return c.ScreenX();
    default:
      return c.ScreenY();
  }
}

// The party-wide statistic chosen by `what`, 0 to 8; any other value gives 0.
int64_t PartyValue(int what) {
  const TLcfgPartyInfo& party = state::PartyInfo();
  switch (what) {
    case 0:
      return party.Gold();
    case 1:
      return party.TimerSeconds();
    case 2:
      return party.MemberCount();
    case 3:
      return state::GameSystem().SaveCount;
    case 4:
      return party.Battles;
    case 5:
      return party.Victories;
    case 6:
      return party.Defeats;
    case 7:
      return party.Escapes;
    case 8:
      return Links().MusicTick();
    default:
      return 0;
  }
}

/// A statistic of the battle's enemy at troop position `position`; 0
/// outside a battle and for a position the troop does not fill.
int64_t EnemyValue(int position, int what) {
  const std::vector<TLcfgUnitItem*>& enemies = state::State().Enemies;
  if (position < 0 || static_cast<size_t>(position) >= enemies.size() || !enemies[static_cast<size_t>(position)])
    return 0;
  const TLcfgUnitItem& enemy = *enemies[static_cast<size_t>(position)];
  switch (what) {
    case 0:
      return enemy.Hp;
    case 1:
      return enemy.Sp;
    case 2:
      return enemy.MaxHp();
    case 3:
      return enemy.MaxSp();
    case 4:
      return enemy.Attack();
    case 5:
      return enemy.Defense();
    case 6:
      return enemy.Spirit();
    case 7:
      return enemy.Agility();
    default:
      return 0;
  }
}

// Operand 4 picks the source and operands 5 and 6 are its arguments. Source 2 reads the variable
// whose ID is stored in variable op5, 3 draws between op5 and op6 inclusive, and 4 counts item op5
// held (op6 0) or equipped (op6 1).
int64_t Operand(TLcfgBaseScripter& scripter, const TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  const int op5 = line.Param(5), op6 = line.Param(6);
  switch (line.Param(4)) {
    case 0:
      return op5;
    case 1:
      return Variable(op5);
    case 2:
      return Variable(Variable(op5));
    case 3:
      return RandomBetween(op5, op6);
    case 4: {
      const TLcfgPartyInfo& party = state::PartyInfo();
      return op6 == 0 ? party.HeldCount(op5) : op6 == 1 ? party.EquippedCount(op5) : 0;
    }
    case 5:
      return state::ActorOperand(op5, op6);
    case 6:
      return CharacterValue(scripter, frame, op5, op6);
    case 7:
      return PartyValue(op5);
    case 8:
      return EnemyValue(op5, op6);
    default:
      return 0;
  }
}

void SetVariables(TLcfgBaseScripter& scripter, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  const TTargets t = Targets(line);
  const int operation = line.Param(3);
  TLcfgSystem& system = state::GameSystem();
  for (int64_t id = t.First; id <= t.Last; ++id) {
    const int v = static_cast<int>(id);
    // Evaluated anew for each variable: a random operand draws each time.
    int64_t c = Operand(scripter, frame, line);
    // Division and modulo by zero become division and modulo by one: x = 7 with operation 4 and an
    // operand of 0 stays 7.
    if ((operation == 4 || operation == 5) && c == 0) c = 1;
    int64_t x = system.Variable(v);
    switch (operation) {
      case 0:
        x = c;
        break;
      case 1:
        x += c;
        break;
      case 2:
        x -= c;
        break;
      case 3:
        x *= c;
        break;
      case 4:
        x /= c;
        break;
      case 5:
        x %= c;
        break;
      default:
        break;
    }
    // The arithmetic runs in 64 bits and only then saturates: 999999 * 999999 does not overflow
    // and is stored as 999999.
    system.SetVariable(v, static_cast<int32_t>(std::clamp(x, kVariableMin, kVariableMax)));
  }
  RefreshMapPages();
}

void ChangeGold(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  // Operand 1 chooses between the literal in operand 2 and the variable it names. Operand 0 of 0
  // adds; any other value removes.
  const int64_t amount = SelectedValue(line, 1, 2);
  if (line.Param(0) == 0)
    state::PartyInfo().AddGold(amount);
  else
    state::PartyInfo().RemoveGold(amount);
}

void ChangeItems(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  // Item ID and count are each chosen the same way, from operands 1–2 and 3–4.
  const int item = SelectedValue(line, 1, 2);
  const int count = SelectedValue(line, 3, 4);
  if (line.Param(0) == 0)
    state::PartyInfo().AddItem(item, count);
  else
    state::PartyInfo().RemoveItem(item, count);
  // Pages are refreshed afterwards, as the switch and variable commands do.
  RefreshMapPages();
}

void ChangeSystemGraphic(TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
  // The line's text and operands 0 and 1 are passed through unchanged.
  state::GameSystem().SetSystemGraphic(line.Text, line.Param(0), line.Param(1));
}

}  // namespace

// Binds each command code to its handler in the dispatcher.
void InstallDataCommands(TDispatcher& d) {
  d.Register(10210, SetSwitches);
  d.Register(10220, SetVariables);
  d.Register(10310, ChangeGold);
  d.Register(10320, ChangeItems);
  d.Register(10680, ChangeSystemGraphic);
}

}  // namespace script

/*
 * Describes every event command code in one table sorted by code, giving each its family, its
 * window wait and its name, and builds the single dispatcher that maps codes to handlers.
 * FindCommand binary-searches the table. The TDispatcher constructor copies each code's wait into
 * an array indexed by code, and Register fills the matching handler slot. Build calls each
 * family's installer and then marks that family installed. Dispatcher() runs Build once, on its
 * first call, and keeps the result from then on.
 */
#include "script/dispatcher.h"

#include <algorithm>
#include <stdexcept>

namespace script {

namespace {

using enum TFamily;
// These are short names for the table's wait column.
constexpr TWindowWait kNone = TWindowWait::None;
constexpr TWindowWait kMsg = TWindowWait::Message;
constexpr TWindowWait kShut = TWindowWait::Closed;

// The table must stay sorted by ascending Code, because FindCommand's lower_bound relies on it.
// Every Code must also be below kCodeLimit, since the constructor uses it as an index into the
// per-code arrays.
constexpr TCommandInfo kCommands[] = {
    {0, Flow, kNone, "end of script"},
    {10110, Messages, kMsg, "show message"},
    {10120, Messages, kMsg, "set message options"},
    {10130, Messages, kMsg, "set face graphic"},
    {10140, Messages, kMsg, "show choices"},
    {10150, Messages, kMsg, "input number"},
    {10210, Data, kNone, "set switches"},
    {10220, Data, kNone, "set variables"},
    {10230, Screen, kNone, "timer operation"},
    {10310, Data, kNone, "change gold"},
    {10320, Data, kNone, "change items"},
    {10330, Actors, kNone, "change party members"},
    {10410, Actors, kNone, "change experience"},
    {10420, Actors, kNone, "change level"},
    {10430, Actors, kNone, "change parameter"},
    {10440, Actors, kNone, "change skills"},
    {10450, Actors, kNone, "change equipment"},
    {10460, Actors, kNone, "change HP"},
    {10470, Actors, kNone, "change SP"},
    {10480, Actors, kNone, "change condition"},
    {10490, Actors, kNone, "full recovery"},
    {10500, Actors, kNone, "inflict damage"},
    {10610, Actors, kNone, "change actor name"},
    {10620, Actors, kNone, "change actor title"},
    {10630, Actors, kNone, "change actor sprite"},
    {10640, Actors, kNone, "change actor face"},
    {10650, Map, kNone, "change vehicle sprite"},
    {10660, Screen, kNone, "change system music"},
    {10670, Screen, kNone, "change system sound"},
    {10680, Data, kNone, "change system graphic"},
    {10690, Screen, kNone, "change screen transition"},
    {10710, Battle, kShut, "start battle"},
    {10720, Messages, kShut, "open shop"},
    {10730, Messages, kNone, "inn"},
    {10740, Messages, kShut, "enter actor name"},
    {10810, Map, kShut, "teleport"},
    {10820, Map, kNone, "store party location"},
    {10830, Map, kShut, "teleport to stored location"},
    {10840, Map, kNone, "board or leave vehicle"},
    {10850, Map, kNone, "set vehicle location"},
    {10860, Map, kNone, "set event location"},
    {10870, Map, kNone, "swap event locations"},
    {10910, Map, kNone, "get terrain ID"},
    {10920, Map, kNone, "get event ID at position"},
    {11010, Screen, kShut, "erase screen"},
    {11020, Screen, kShut, "show screen"},
    {11030, Screen, kNone, "tint screen"},
    {11040, Screen, kNone, "flash screen"},
    {11050, Screen, kNone, "shake screen"},
    {11060, Map, kNone, "scroll map"},
    {11070, Screen, kNone, "weather"},
    {11110, Screen, kShut, "show picture"},
    {11120, Screen, kShut, "move picture"},
    {11130, Screen, kShut, "erase picture"},
    {11210, Screen, kNone, "show animation on map"},
    {11310, Map, kNone, "set party transparency"},
    {11320, Map, kNone, "flash character"},
    {11330, Map, kNone, "set move route"},
    {11340, Map, kNone, "wait for all moves"},
    {11350, Map, kNone, "cancel all moves"},
    {11410, Screen, kNone, "wait"},
    {11510, Screen, kNone, "play music"},
    {11520, Screen, kNone, "fade out music"},
    {11530, Screen, kNone, "memorize music"},
    {11540, Screen, kNone, "play memorized music"},
    {11550, Screen, kNone, "play sound"},
    {11560, Movies, kShut, "play movie"},
    {11610, Messages, kNone, "key input"},
    {11710, Map, kNone, "change chipset"},
    {11720, Map, kNone, "change panorama"},
    {11740, Map, kNone, "change encounter steps"},
    {11750, Map, kNone, "replace tile"},
    {11810, Map, kNone, "set teleport destination"},
    {11820, Map, kNone, "allow or forbid teleport"},
    {11830, Map, kNone, "set escape destination"},
    {11840, Map, kNone, "allow or forbid escape"},
    {11910, Messages, kShut, "open save screen"},
    {11930, Messages, kNone, "allow or forbid saving"},
    {11950, Messages, kShut, "open menu"},
    {11960, Messages, kNone, "allow or forbid menu"},
    {12010, Flow, kNone, "conditional branch"},
    {12110, Flow, kNone, "label"},
    {12120, Flow, kNone, "jump to label"},
    {12210, Flow, kNone, "loop start"},
    {12220, Flow, kNone, "break loop"},
    {12310, Flow, kNone, "end event processing"},
    {12320, Flow, kNone, "erase event"},
    {12330, Flow, kNone, "call event"},
    {12410, Flow, kNone, "comment"},
    {12420, Messages, kShut, "game over"},
    {12510, Messages, kShut, "return to title"},
    {13110, Battle, kNone, "change enemy HP"},
    {13120, Battle, kNone, "change enemy SP"},
    {13130, Battle, kNone, "change enemy condition"},
    {13150, Battle, kNone, "reveal enemy"},
    {13210, Battle, kNone, "change battle background"},
    {13260, Battle, kNone, "show battle animation"},
    {13310, Battle, kNone, "battle conditional branch"},
    {13410, Battle, kNone, "end battle"},
    {20110, Continuation, kNone, "message continuation"},
    {20140, Flow, kNone, "choice case"},
    {20710, Flow, kNone, "branch: victory"},
    {20711, Flow, kNone, "branch: escape"},
    {20712, Flow, kNone, "branch: defeat"},
    {20720, Flow, kNone, "branch: bought or sold"},
    {20721, Flow, kNone, "branch: left without trading"},
    {20730, Flow, kNone, "branch: stayed at the inn"},
    {20731, Flow, kNone, "branch: did not stay"},
    {22010, Flow, kNone, "else branch"},
    {22210, Flow, kNone, "loop end"},
    {22410, Continuation, kNone, "comment continuation"},
    {23310, Flow, kNone, "battle else branch"},
};

// Each installer's codes are registered before its family is marked. A Register that throws leaves
// the build, and with it the first Dispatcher() call, by that exception.
TDispatcher Build() {
  TDispatcher d;
  InstallFlowCommands(d);
  d.MarkInstalled(TFamily::Flow);
  InstallDataCommands(d);
  d.MarkInstalled(TFamily::Data);
  InstallMessageCommands(d);
  d.MarkInstalled(TFamily::Messages);
  InstallActorCommands(d);
  d.MarkInstalled(TFamily::Actors);
  InstallMapCommands(d);
  d.MarkInstalled(TFamily::Map);
  InstallBattleCommands(d);
  d.MarkInstalled(TFamily::Battle);
  // The screen family: timer, screen, pictures, waiting, music and sound.
  InstallScreenCommands(d);
  InstallSoundCommands(d);
  // Screen is marked only after both the screen and the sound installers, since the sound codes
  // carry the Screen family in the table.
  d.MarkInstalled(TFamily::Screen);
  InstallMovieCommands(d);
  d.MarkInstalled(TFamily::Movies);
  // Continuation lines are consumed by the command before them; on their
  // own they do nothing, on purpose.
  d.MarkInstalled(TFamily::Continuation);
  return d;
}

}  // namespace

// This is a view over the whole table, in code order.
std::span<const TCommandInfo> CommandTable() { return kCommands; }

const TCommandInfo* FindCommand(int code) {
  // lower_bound finds the first entry whose code is not below the one sought. For example, 10115
  // lands on 10120, which differs, so the result is nullptr, while 10120 lands on itself.
  auto it = std::lower_bound(std::begin(kCommands), std::end(kCommands), code,
                             [](const TCommandInfo& c, int v) { return c.Code < v; });
  return it != std::end(kCommands) && it->Code == code ? &*it : nullptr;
}

TDispatcher::TDispatcher()
    : handlers_(static_cast<size_t>(kCodeLimit), nullptr), waits_(static_cast<size_t>(kCodeLimit), 0) {
  for (const TCommandInfo& c : kCommands) waits_[static_cast<size_t>(c.Code)] = static_cast<uint8_t>(c.Wait);
}

void TDispatcher::Register(int code, TCommandHandler handler) {
  // A code absent from the table throws here, so every handler has a table entry and a wait.
  if (!FindCommand(code)) throw std::logic_error("command code not in the table");
  // A second installer registering the same code throws instead of replacing the first handler.
  if (handlers_[static_cast<size_t>(code)]) throw std::logic_error("command code registered twice");
  handlers_[static_cast<size_t>(code)] = handler;
}

const TDispatcher& Dispatcher() {
  // As a function-local static, this is built on the first call, and the language guarantees a
  // single initialization even with threads.
  static const TDispatcher dispatcher = Build();
  return dispatcher;
}

}  // namespace script

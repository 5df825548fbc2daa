// The command table and the dispatcher of the interpreter.
//
// The table lists every command code a script line may carry, the family
// that owns it and how it waits for the message window. Each family (flow,
// data, messages, actors, map, screen and sound, battle) is one file that
// registers its handlers with an Install... function; Dispatcher() calls
// them once. A code without a handler does nothing when it runs, like a code
// the table does not know: that is how end markers, continuation lines and
// the commands of families not installed yet pass.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "data/event.h"

class TLcfgBaseScripter;
class TLcfgScriptData;

namespace script {

/// A command's effect. `frame` is the top frame; its Position already
/// points at the line after `line`. A handler that ends or clears frames
/// (EndScript, a refresh of the map events' pages) must not touch `frame`
/// or `line` afterwards.
using TCommandHandler = void (*)(TLcfgBaseScripter& scripter, TLcfgScriptData& frame,
                                 const data::TLcfEventScriptLine& line);

enum class TFamily : uint8_t {
  Flow,          ///< control flow: branches, loops, labels, calls
  Data,          ///< switches, variables, gold, items
  Messages,      ///< messages, choices, inputs, scene calls
  Actors,        ///< party members and actors
  Map,           ///< map, movement, teleports, vehicles
  Screen,        ///< timer, screen, pictures, sound
  Battle,        ///< battle commands and battle branches
  Continuation,  ///< lines consumed by the command before them; nothing on their own
  Movies,        ///< the movie command
};
inline constexpr int kFamilyCount = 9;

/// How a command waits for the message window before it runs.
enum class TWindowWait : uint8_t {
  None,
  Message,  ///< runs while the window is shut, or closing and kept open
  Closed,   ///< runs only while the window is shut (even a closing one waits)
};

struct TCommandInfo {
  int32_t Code;
  TFamily Family;
  TWindowWait Wait;
  const char* Name;
};

/// Every command code, in ascending order.
std::span<const TCommandInfo> CommandTable();
/// The table's entry of a code, or nullptr.
const TCommandInfo* FindCommand(int code);

class TDispatcher {
 public:
  /// Codes from here up are never in the table.
  static constexpr int kCodeLimit = 24000;

  TDispatcher();
  /// Registers the handler of a code of the table; raises std::logic_error
  /// for a code outside the table or one that has a handler already.
  void Register(int code, TCommandHandler handler);
  /// Notes that a family's file has registered its handlers.
  void MarkInstalled(TFamily family) { installed_[static_cast<size_t>(family)] = true; }
  bool Installed(TFamily family) const { return installed_[static_cast<size_t>(family)]; }

  TCommandHandler Handler(int code) const {
    return code >= 0 && code < kCodeLimit ? handlers_[static_cast<size_t>(code)] : nullptr;
  }
  TWindowWait Wait(int code) const {
    return code >= 0 && code < kCodeLimit ? static_cast<TWindowWait>(waits_[static_cast<size_t>(code)])
                                          : TWindowWait::None;
  }

 private:
  std::vector<TCommandHandler> handlers_;
  std::vector<uint8_t> waits_;
  bool installed_[kFamilyCount] = {};
};

/// The dispatcher with every installed family, built on first use.
const TDispatcher& Dispatcher();

// One per family file.
void InstallFlowCommands(TDispatcher& dispatcher);
void InstallDataCommands(TDispatcher& dispatcher);
void InstallMessageCommands(TDispatcher& dispatcher);
void InstallActorCommands(TDispatcher& dispatcher);
void InstallMapCommands(TDispatcher& dispatcher);
void InstallBattleCommands(TDispatcher& dispatcher);
void InstallScreenCommands(TDispatcher& dispatcher);
void InstallSoundCommands(TDispatcher& dispatcher);
void InstallMovieCommands(TDispatcher& dispatcher);

}  // namespace script

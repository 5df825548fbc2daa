// Small helpers the command families share.
#pragma once

#include <cstdint>

#include "data/event.h"
#include "state/field.h"
#include "state/globals.h"
#include "state/map_runtime.h"
#include "state/system.h"

namespace script {

inline int32_t Variable(int id) { return state::GameSystem().Variable(id); }

/// A value given literally or through a variable: operand `selector` 0 means
/// operand `value` is the value, 1 that it is a variable ID; anything else 0.
inline int32_t SelectedValue(const data::TLcfEventScriptLine& line, int selector, int value) {
  switch (line.Param(selector)) {
    case 0:
      return line.Param(value);
    case 1:
      return Variable(line.Param(value));
    default:
      return 0;
  }
}

/// The comparison of conditional branches: how 0 equal, 1 at least, 2 at
/// most, 3 greater, 4 less, 5 not equal; any other value never holds.
inline bool Compare(int64_t a, int64_t b, int how) {
  switch (how) {
    case 0:
      return a == b;
    case 1:
      return a >= b;
    case 2:
      return a <= b;
    case 3:
      return a > b;
    case 4:
      return a < b;
    case 5:
      return a != b;
    default:
      return false;
  }
}

/// The map runtime of the save data, or nullptr; asked for after most
/// commands, so the usual case takes no dynamic cast.
TLcfgMap* MapRuntime();

/// Every map event chooses its page again, so pages whose conditions now
/// hold take effect in this frame.
void RefreshMapPages();

/// A uniform random integer from lo to hi inclusive, in either order.
int64_t RandomBetween(int64_t lo, int64_t hi);

}  // namespace script

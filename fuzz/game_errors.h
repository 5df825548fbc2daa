// The one guard every fuzz target runs its code under. The game ends on its
// own errors by showing their message and closing (a damaged or missing
// file, a lookup of a record the database lacks, a call nested too deep, a
// picture the decoders reject); the display's reset and abort unwind the
// game loop on purpose. For a fuzz input those are a normal end. Anything
// else (a logic error, std::out_of_range, std::bad_alloc, a sanitizer
// report) goes on and stops the fuzzer.
#pragma once

#include "data/stream.h"
#include "gfx/bitmap.h"
#include "gfx/lumen_draw.h"
#include "platform/file_io.h"
#include "script/scripter.h"
#include "shell/input_script.h"

/// How many inputs ended on one of the game's errors so far. The replay
/// driver reads it to check that an input meant to raise one did, and a
/// target that does not include this guard does not link with the driver.
/// (Weak, so that it is emitted once whatever the optimizer inlines.)
extern "C" __attribute__((weak)) long StoryloomFuzzGameErrors(long add) {
  static long count = 0;
  count += add;
  return count;
}

namespace fuzzing {

namespace detail {

template <class F>
bool GuardGame(F& f) {
  try {
    f();
    return true;
  } catch (const platform::EFOpenError&) {
  } catch (const data::EStreamRead&) {
  } catch (const data::ELookupError&) {
  } catch (const script::ECallLimit&) {
  } catch (const gfx::EInvalidGraphic&) {
  } catch (const gfx::EZlibError&) {
  } catch (const gfx::ELumenDrawReset&) {
  } catch (const gfx::ELumenDrawAbort&) {
  } catch (const shell::EInputScriptError&) {
  }
  StoryloomFuzzGameErrors(1);
  return false;
}

template <class F, class E, class... Rest>
bool GuardAlso(F& f) {
  try {
    if constexpr (sizeof...(Rest) == 0)
      return GuardGame(f);
    else
      return GuardAlso<F, Rest...>(f);
  } catch (const E&) {
    StoryloomFuzzGameErrors(1);
    return false;
  }
}

}  // namespace detail

/// Runs f. True when it returned; false when it ended on one of the game's
/// errors or on one of Extra (a tool's own error type, such as the JSON
/// reader's). Every other exception passes through.
template <class... Extra, class F>
bool Guard(F&& f) {
  if constexpr (sizeof...(Extra) == 0)
    return detail::GuardGame(f);
  else
    return detail::GuardAlso<F, Extra...>(f);
}

}  // namespace fuzzing

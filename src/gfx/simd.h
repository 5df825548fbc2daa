// Which vector instructions the wide blits may use. The first blit times each way the
// processor offers on a sample and keeps the fastest (on some processors the gathers of the
// 256-bit way lose to plain code); tests and benchmarks can hold the blits to one level to
// check and measure every path. Every level draws the same pixels.
#pragma once

#include <optional>

namespace gfx {

enum class TVectorLevel { Scalar, Avx2, Avx512Vbmi };

/// The best level the processor supports.
TVectorLevel ProcessorVectorLevel();
/// The level the blits use: the held level (no higher than the processor's), or else the
/// fastest one measured on this machine.
TVectorLevel VectorLevel();
/// Holds the blits to a level; std::nullopt goes back to the measured choice.
void LimitVectorLevel(std::optional<TVectorLevel> level);

}  // namespace gfx

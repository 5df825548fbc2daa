// Which vector instructions the wide blits may use. They pick the best the processor has;
// tests and benchmarks can hold them to a lower level to check and measure every path.
#pragma once

namespace gfx {

enum class TVectorLevel { Scalar, Avx2, Avx512Vbmi };

/// The best level both the processor and the current limit allow.
TVectorLevel VectorLevel();
/// Caps the level (TVectorLevel::Avx512Vbmi lifts the cap).
void LimitVectorLevel(TVectorLevel level);

}  // namespace gfx

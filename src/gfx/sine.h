// The 256-step sine and cosine tables: angles are bytes, 256 steps per turn.
#pragma once

#include <array>

namespace gfx {

/// sin(k·π/128) for k = 0…255.
const std::array<double, 256>& SinTable();
/// cos(k·π/128) for k = 0…255.
const std::array<double, 256>& CosTable();

/// Table lookups with the angle taken modulo 256 (negative angles too).
inline double Sin256(int angle) { return SinTable()[unsigned(angle) & 255u]; }
inline double Cos256(int angle) { return CosTable()[unsigned(angle) & 255u]; }

}  // namespace gfx

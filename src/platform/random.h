// The game's one random generator. Its sequence depends only on the seed,
// on every compiler and standard library, so a recorded run replays alike.
#pragma once

#include <cstdint>

namespace platform {

class TRandom {
 public:
  explicit TRandom(uint64_t seed = 0) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t Next32();
  /// Uniform integer 0 ... n - 1; 0 when n <= 0.
  int Below(int n);
  /// Uniform real in [0, 1).
  double NextDouble();

 private:
  uint64_t state_ = 0;
};

/// The process-wide generator.
TRandom& Random();
/// random(n) of the game's rules: uniform 0 ... n - 1, and 0 for n <= 0.
inline int Random(int n) { return Random().Below(n); }

}  // namespace platform

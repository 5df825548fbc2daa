#include "platform/random.h"

namespace platform {

void TRandom::Seed(uint64_t seed) { state_ = seed; }

// SplitMix64: tiny, fast, and fully defined by its integer arithmetic.
uint32_t TRandom::Next32() {
  state_ += 0x9E3779B97F4A7C15ull;
  uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<uint32_t>(z >> 32);
}

int TRandom::Below(int n) {
  if (n <= 0) return 0;
  // Multiply-shift range reduction: exact integer arithmetic, no modulo bias
  // worth speaking of for the small ranges a game asks for.
  return static_cast<int>((static_cast<uint64_t>(Next32()) * static_cast<uint64_t>(n)) >> 32);
}

double TRandom::NextDouble() { return Next32() / 4294967296.0; }

TRandom& Random() {
  static TRandom generator;
  return generator;
}

}  // namespace platform

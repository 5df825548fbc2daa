// Fuzz inputs read as a stream of numbers: each read takes up to four bytes
// (fewer at the end, zero once the input is used up).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fuzzing {

inline int32_t Take(const uint8_t*& p, size_t& n) {
  int32_t v = 0;
  size_t k = n < 4 ? n : 4;
  std::memcpy(&v, p, k);
  p += k;
  n -= k;
  return v;
}

}  // namespace fuzzing

#include "gfx/sine.h"

#include <cmath>
#include <numbers>

namespace gfx {
namespace {

struct TTables {
  std::array<double, 256> Sin{};
  std::array<double, 256> Cos{};
  TTables() {
    for (int k = 0; k < 256; ++k) {
      Sin[k] = std::sin(k * std::numbers::pi / 128);
      Cos[k] = std::cos(k * std::numbers::pi / 128);
    }
  }
};

// Built on first use; a function-local object cannot be read before it is constructed,
// whatever order other start-up code runs in.
const TTables& Tables() {
  static const TTables tables;
  return tables;
}

}  // namespace

const std::array<double, 256>& SinTable() { return Tables().Sin; }
const std::array<double, 256>& CosTable() { return Tables().Cos; }

}  // namespace gfx

// The start-up logos "LOGO1"-"LOGO3", carried inside the program as XYZ bytes.
#pragma once

#include <cstdint>
#include <span>

namespace scenes {

/// The XYZ bytes of logo n (1-3); empty when the program carries none.
std::span<const uint8_t> LogoResource(int n);

}  // namespace scenes

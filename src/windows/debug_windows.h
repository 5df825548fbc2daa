// The test-play debug screen's windows: the groups of ten switch or
// variable IDs of a page, the ten IDs of a group with names and values, and
// the entry of a variable's new value digit by digit.
#pragma once

#include <cstdint>

#include "windows/window.h"

namespace windows {

/// Switches or variables.
enum class TDebugMode : uint8_t { Switches = 0, Variables = 1 };

/// How many switches or variables the database names.
int DebugCount(TDebugMode mode);

class TLcfDebugLeftWindow : public TLcfWindow {
 public:
  void Refresh() override;
  TDebugMode Mode = TDebugMode::Switches;
  int Position = 0;  ///< page × 10 + group
};

class TLcfDebugRightWindow : public TLcfWindow {
 public:
  void Refresh() override;
  TDebugMode Mode = TDebugMode::Switches;
  int Position = 0;  ///< the IDs Position × 10 + 1 … + 10
};

class TLcfDebugValueWindow : public TLcfWindow {
 public:
  static constexpr int kCells = 7;  ///< the sign and six digits
  static constexpr int32_t kLimit = 999999;

  /// Lays the window out for `Value` with the cursor on the last digit.
  void Open();
  void Refresh() override;
  /// Left and right choose a cell; up and down turn the sign or a digit (no carry).
  void Update() override;
  void Draw() override;
  void DrawOn(gfx::TLumenBoard& board);

  int32_t Value = 0;
};

/// The seven characters of a value: the sign and six digits ("-000042").
std::string DebugValueText(int32_t value);

}  // namespace windows

// Face cells: 48×48 pictures cut from a face-set image of four columns.
#pragma once

#include <string>

#include "gfx/sheet.h"

namespace state {

inline constexpr int kFaceSize = 48;

/// A fresh 48×48 face sheet whose colour 0 is transparent.
gfx::TLumenSheet NewFaceSheet();

/// Loads cell `index` (column index mod 4, row index div 4) of the image
/// named `name` in folder "FaceSet" into the sheet, mirrored left to right
/// when `flipped`. An empty name clears the sheet to colour 0. A failure to
/// load raises the image loader's exception.
void LoadFaceCell(gfx::TLumenSheet& sheet, const std::string& name, int index, bool flipped);

}  // namespace state

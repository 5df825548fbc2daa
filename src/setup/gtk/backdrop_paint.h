// Painting the installer's backdrop with cairo: the window's draw handler
// calls it, and tests paint into an image without a display.
#pragma once

#include <cairo.h>

namespace setup {

/// Paints the 64 lines of the backdrop over a `width` x `height` area.
void PaintBackdrop(cairo_t* cr, int width, int height);

}  // namespace setup

// The windowed interface of the installer and the uninstaller, on GTK 3.
// This folder is the only place that includes GTK.
#pragma once

#include "setup/setup_main.h"

namespace setup {

/// The installer's windows: backdrop, first dialog, folder chooser, disk
/// prompts, progress window and boxes. Makes nothing when GTK cannot start.
GuiFactory GtkUiFactory();
/// The uninstaller's one question box (no backdrop, no owner window).
GuiFactory GtkScrubberUiFactory();

}  // namespace setup

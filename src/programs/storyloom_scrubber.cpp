// storyloom-scrubber: removes a game that storyloom-setup installed.
#include <string>
#include <vector>

#include "setup/gtk/gtk_ui.h"
#include "setup/setup_main.h"

int main(int argc, char** argv) {
  return setup::ScrubberMain(std::vector<std::string>(argv + 1, argv + argc), setup::GtkScrubberUiFactory());
}

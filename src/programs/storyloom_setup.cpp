// storyloom-setup: installs a game from its distribution medium.
#include <string>
#include <vector>

#include "setup/gtk/gtk_ui.h"
#include "setup/setup_main.h"

int main(int argc, char** argv) {
  return setup::SetupMain(std::vector<std::string>(argv + 1, argv + argc), setup::GtkUiFactory());
}

// StoryRun: plays a game folder.
#include "shell/main/startup.h"

int main(int argc, char** argv) { return shell::StoryRunMain(argc, argv); }

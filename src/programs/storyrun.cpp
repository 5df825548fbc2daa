// StoryRun: plays a game folder.
#include "app/startup.h"

int main(int argc, char** argv) { return app::StoryRunMain(argc, argv); }

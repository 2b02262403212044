// morvane-gui: the windows. Users start it through morvane, which runs it when
// no command-line mode is asked for.
#include "app/GuiMain.h"

int main(int argc, char** argv) { return mrv::RunGui(argc, argv); }

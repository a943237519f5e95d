// varnel: the window program.
//   varnel [FILE]             opens the main window, and FILE in it when given
//   varnel --help, --version  print and exit
// `varnel --screenshot FILE.png [--lang bo|zh] [--panel none|convert|extension]
// [--size WxH]` renders the main window offscreen into a PNG and exits (a developer
// and test aid).
#include "ui/AppMain.h"

int main(int argc, char** argv) {
    return varnel::ui::AppMain(argc, argv);
}

// The program: the application, the main window (whose creation loads the
// settings and the list file named on the command line), then the dialogs,
// and the event loop until the window closes.
#include <string>
#include <vector>

#include "core/base/Prompts.h"
#include "gui/widgets/GuardedApplication.h"
#include "gui/widgets/ProgramIcon.h"
#include "gui/widgets/QtPrompts.h"
#include "gui/window/SifterlyForm.h"

int main(int argc, char** argv) {
  sifterly::GuardedApplication app(argc, argv);
  // Every window of the program shows its icon, and the desktop names it.
  app.setWindowIcon(sifterly::programIcon());
  app.setDesktopFileName("sifterly");
  sifterly::QtPrompts qtPrompts;
  sifterly::setPrompts(&qtPrompts);
  // Qt has taken its own options out of argv; the rest are the program's,
  // as the bytes they are.
  std::vector<std::string> args(argv + 1, argv + argc);
  int rc = 0;
  {
    sifterly::TSifterlyForm form(std::move(args));
    form.CreateDialogs();
    form.show();
    rc = app.exec();
  }
  sifterly::setPrompts(nullptr);
  return rc;
}

#include <new>

#include "updater/text_view.h"
#include "updater/updater_view.h"

namespace updater {

UpdaterView* CreateUpdaterView(UpdaterViewKind kind, UpdatePhases phases) {
  // FIXME: the graphical view (updater/gui/) is not written yet; until it is,
  // the graphical modes get the text view too.
  (void)kind;
  return new (std::nothrow) TextView(phases);
}

}  // namespace updater

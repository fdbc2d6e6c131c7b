// The front end the main function chooses from the update mode: the
// character-mode text view or the graphical view. Views come from
// CreateUpdaterView; the update phases reach a view only through this
// interface, and a view runs the phases it was handed, so neither knows the
// other's header.
#pragma once

#include <cstdint>

namespace updater {

class UpdaterView;

// What a view runs as its operate step (the text view on the calling thread,
// the graphical view on a job thread): the update phases, told which view
// to notify. Answers the phases' result code.
using UpdatePhases = int32_t (*)(UpdaterView* view);

class UpdaterView {
 public:
  virtual ~UpdaterView() = default;
  [[nodiscard]] virtual int32_t Initialize() = 0;
  // Runs the update phases (the text view runs them itself).
  [[nodiscard]] virtual int32_t Operate() = 0;
  [[nodiscard]] virtual int32_t Finalize() = 0;
  // After both verify phases.
  [[nodiscard]] virtual int32_t Start() = 0;
  // After the update and the mode step.
  [[nodiscard]] virtual int32_t Exit() = 0;
  // The release-check stop.
  virtual void ShowError(int32_t code) = 0;
};

enum class UpdaterViewKind { kText, kGraphical };

// The one place views are made: the view of that kind, running `phases` as
// its operate step, or null when it could not be allocated. The caller owns
// it.
UpdaterView* CreateUpdaterView(UpdaterViewKind kind, UpdatePhases phases);

}  // namespace updater

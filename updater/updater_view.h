// The front end the main function chooses from the update mode: the
// character-mode text view or the graphical view.
#pragma once

#include <cstdint>

namespace updater {

class UpdaterView {
 public:
  virtual ~UpdaterView() = default;
  virtual int32_t Initialize() = 0;
  // Runs the update phases (the text view runs them itself).
  virtual int32_t Operate() = 0;
  virtual int32_t Finalize() = 0;
  // After both verify phases.
  virtual int32_t Start() = 0;
  // After the update and the mode step.
  virtual int32_t Exit() = 0;
  // The release-check stop.
  virtual void ShowError(int32_t code) = 0;
};

}  // namespace updater

// UpdaterMainJob: the job "CallUpdaterMain" of the graphical mode. Its work
// (on a job worker) is the update phases; its completion (on the main loop)
// stops the busy indicator and, after a failure, opens the closing dialog
// that fits the stage the update had reached.
#pragma once

#include <cstdint>

#include "framework/runtime/job/job.h"

namespace updater::gui {

inline constexpr char kUpdaterMainJobName[] = "CallUpdaterMain";

class UpdaterMainJob final : public qel::Job {
 public:
  UpdaterMainJob();
  ~UpdaterMainJob() override;

  [[nodiscard]] int32_t Run() override;
  void Finish(int32_t result) override;
};

}  // namespace updater::gui

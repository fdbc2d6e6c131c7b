// The update context: the record that carries the overall result of the run
// through every step. Only the first failure that reaches it is kept.
#pragma once

#include <cstdint>

#include "updater/updater_result.h"

namespace updater {

class UpdateContext {
 public:
  UpdateContext() = default;
  virtual ~UpdateContext() = default;
  UpdateContext(const UpdateContext&) = delete;
  UpdateContext& operator=(const UpdateContext&) = delete;

  // kResultNotSet until a step stores its failure.
  int32_t result = kResultNotSet;
  // Set when the mode step could not write the update mode.
  int32_t modeChangeFailed = 0;
  // Low four bits of the update-mode byte at the start of the verify phases;
  // -1 while unknown.
  int32_t retryCount = -1;
  // 1: the mode step clears the update mode; 0: it counts a retry.
  int32_t clearUpdateMode = 1;
  // The update-mode byte as this run read it (at start-up, then again at
  // the start of the verify phases); -1 while unread or when the read
  // failed. The mode step rewrites the stored byte, so what the run is
  // (the final kind or not) is answered from this copy.
  int32_t updateMode = -1;
  // The first failure to write what the unit keeps of the run: the result
  // file, the engine log or the update-mode step; 0 while none. It is not
  // the update's outcome (a run can install and still lose its log), but
  // the process must not end as if all were well: it becomes the exit code
  // when the engine shuts down cleanly.
  int32_t unitWriteFailure = 0;
};

UpdateContext* GetUpdateContext();
void SetUpdateContext(UpdateContext* context);
// Stores the code only while the result is still unset.
void SetContextResult(UpdateContext* context, int32_t code);
// The outcome of the update so far: the stored failure, or 0 while none.
int32_t ContextFailure(const UpdateContext* context);
// Keeps the first failure to write the unit's records of the run.
void SetUnitWriteFailure(UpdateContext* context, int32_t code);

}  // namespace updater

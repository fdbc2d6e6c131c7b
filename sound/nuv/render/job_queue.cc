/*
 * Keeps a fixed-capacity list of job pointers in arena memory and drives the runner jobs over a
 * render request. A run does not empty the list, so the same jobs run again on the next request
 * until a reset sets the count back to 0. The request is cut into sub-blocks, and the whole list
 * is walked for one sub-block before the next begins.
 */
#include "sound/nuv/render/job_queue.h"

#include <cstring>

#include "sound/nuv/core/arena.h"
#include "sound/nuv/core/as_message.h"
#include "sound/nuv/core/nuv_result.h"

namespace nuv {
namespace {

constexpr uint32_t kMixedKindsMaxFrames = 256;

}  // namespace

int32_t AsJobQueueCreate(Arena* arena, uint32_t capacity, AsJobQueue** queue) {
  // Both allocations are requested before the null check, so a measuring pass asks the arena for
  // the same two pieces as the real one.
  AsJobQueue* record = static_cast<AsJobQueue*>(AsArenaAlloc(arena, sizeof(AsJobQueue), 0, true));
  AsJob** entries =
      static_cast<AsJob**>(AsArenaAlloc(arena, AsSizeMul(sizeof(AsJob*), capacity), 0, true));
  if (record != nullptr) {
    record->entries = entries;
    record->capacity = capacity;
    record->count = 0;
  }
  if (queue != nullptr) *queue = record;
  return kAsOk;
}

void AsJobQueueReset(AsJobQueue* queue) { queue->count = 0; }

int32_t AsJobQueueBegin(AsJobQueue*, uint32_t) { return kAsOk; }

int32_t AsJobQueueEnd(AsJobQueue*) { return kAsOk; }

int32_t AsJobQueueAdd(AsJobQueue* queue, AsJob* job) {
  if (queue->count >= queue->capacity) {
    return AsPrintError(kAsErrorFull, "Overflow task entry count (%d)\n",
                        static_cast<int>(queue->count));
  }
  // Stores the pointer alone, so the job record must stay alive and in place for as long as the
  // queue may run it.
  queue->entries[queue->count++] = job;
  return kAsOk;
}

int32_t AsJobQueueRun(AsJobQueue* queue, const RenderContext* context, uint32_t frames) {
  const size_t frame_bytes =
      static_cast<size_t>(context->outputSampleSize) * context->outputChannels;
  if (queue->count == 0) {
    if (context->output != nullptr) std::memset(context->output, 0, frames * frame_bytes);
    return kAsOk;
  }
  uint32_t runner_jobs = 0;
  uint32_t coprocessor_jobs = 0;
  for (uint32_t i = 0; i < queue->count; ++i) {
    if (queue->entries[i]->kind == kAsJobKindRunner) {
      ++runner_jobs;
    } else if (queue->entries[i]->kind == kAsJobKindCoprocessor) {
      ++coprocessor_jobs;
    }
  }
  if (runner_jobs == 0) return kAsOk;
  uint32_t step = context->granularity;
  // With a granularity of 512, one co-processor job queued and 600 frames requested, the step
  // becomes 256 and the sub-blocks are 256, 256 and 88 frames.
  if (coprocessor_jobs != 0 && step > kMixedKindsMaxFrames) step = kMixedKindsMaxFrames;
  // A zero granularity would never advance; the render cycle does not pass one.
  if (step == 0) return kAsErrorInvalid;
  for (uint32_t start = 0; start < frames; start += step) {
    const uint32_t left = frames - start;
    // The copy shares the bus buffer pointers with the caller's context, so successive sub-blocks
    // reuse the same bus memory. Samples that one job leaves there for another must be used within
    // the same sub-block.
    RenderContext block = *context;
    block.granularity = left < step ? left : step;
    block.output = context->output + static_cast<size_t>(start) * frame_bytes;
    for (uint32_t i = 0; i < queue->count; ++i) {
      AsJob* job = queue->entries[i];
      if (job->kind != kAsJobKindRunner) continue;
      // Jobs of the library's racks cannot fail; a result changes nothing.
      static_cast<void>(job->entry(&block, job->arguments, job->extra));
    }
  }
  return kAsOk;
}

int32_t AsJobQueueDestroy(AsJobQueue* queue) { return queue != nullptr ? kAsOk : kAsErrorInvalid; }

}  // namespace nuv

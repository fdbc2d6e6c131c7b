// The CORE's job queue and job runner. Racks add their jobs in their
// Schedule; the runner cuts a render request into sub-blocks of at most the
// context's granularity and runs every job on each, in queue order.
#pragma once

#include <cstdint>

#include "sound/nuv/render/render_context.h"

namespace nuv {

struct Arena;

struct AsJobQueue {
  AsJob** entries;
  uint32_t capacity;
  uint32_t count;
};

// Allocates the queue record and its entry array from the arena (the queue is
// null while measuring).
[[nodiscard]] int32_t AsJobQueueCreate(Arena* arena, uint32_t capacity, AsJobQueue** queue);
void AsJobQueueReset(AsJobQueue* queue);
[[nodiscard]] int32_t AsJobQueueBegin(AsJobQueue* queue, uint32_t pass);
[[nodiscard]] int32_t AsJobQueueEnd(AsJobQueue* queue);
// Appends the job; a full queue prints "Overflow task entry count (%d)\n" and
// answers kAsErrorFull.
[[nodiscard]] int32_t AsJobQueueAdd(AsJobQueue* queue, AsJob* job);
// Runs the jobs over `frames` frames. Without jobs the output is zero-filled;
// with co-processor jobs only it is left alone; beside co-processor jobs the
// sub-blocks are at most 256 frames.
[[nodiscard]] int32_t AsJobQueueRun(AsJobQueue* queue, const RenderContext* context,
                                    uint32_t frames);
[[nodiscard]] int32_t AsJobQueueDestroy(AsJobQueue* queue);

}  // namespace nuv

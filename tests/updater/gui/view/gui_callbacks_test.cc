// The update job of the graphical mode when the global heap has no room for
// it, for its shared reference or for its place in the queue: the update
// never runs, so the failure must reach the run's result itself (the phases
// that would have stored it never ran). Otherwise the run ends with the
// success line and a result file of 0 while nothing is installed.
#include "updater/gui/view/gui_callbacks.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "framework/runtime/job/job_queue.h"
#include "updater/gui/gui_result.h"
#include "updater/gui/view/gui_view.h"

namespace updater::gui {
namespace {

int32_t g_run_failure = 0;
void NoteRunFailure(int32_t code) { g_run_failure = code; }
int32_t NoPhases(UpdaterView*) { return 0; }

GuiRunCalls RecordingCalls() {
  GuiRunCalls calls;
  calls.set_run_failure = NoteRunFailure;
  return calls;
}

TEST(UpdateJobStartTest, WithoutAJobQueueTheRunFailsWithTheOutOfMemoryCode) {
  ASSERT_EQ(nullptr, qel::JobQueue::GetDefault());
  GuiView view(NoPhases, RecordingCalls());
  g_run_failure = 0;
  OnPluginStart(nullptr);
  EXPECT_EQ(kGuiNoMemory, g_run_failure);
  EXPECT_TRUE(UpdateJobFinished());
}

// The room left in the heap grows until the job is queued: below that the
// job, its shared reference or the queue's list node finds no room, and
// each of those ends the run with the out-of-memory code as its result.
TEST(UpdateJobStartTest, AtEveryRoomTooSmallToQueueTheJobTheRunFailsWithTheOutOfMemoryCode) {
  qel::JobQueue* queue = qel::JobQueue::CreateDefault(nullptr);
  ASSERT_NE(nullptr, queue);
  {
    GuiView view(NoPhases, RecordingCalls());
    int failed = 0;
    bool queued = false;
    for (uint32_t room = 0; room <= 4096 && !queued; room += 8) {
      SCOPED_TRACE(room);
      g_run_failure = 0;
      ResetUpdateJobState();
      const uint32_t pending = queue->GetPendingCount();
      {
        // The free size drains the per-thread caches into the heap, so that
        // the fill takes their blocks too.
        (void)qel::GetGlobalHeap()->GetFreeSize();
        qel::GlobalHeapFill fill(room);
        if (!fill.HasRoom()) continue;
        OnPluginStart(nullptr);
      }
      queued = queue->GetPendingCount() > pending;
      if (queued) {
        EXPECT_EQ(0, g_run_failure);
        EXPECT_FALSE(UpdateJobFinished());
      } else {
        ++failed;
        EXPECT_EQ(kGuiNoMemory, g_run_failure);
        EXPECT_TRUE(UpdateJobFinished());
      }
    }
    EXPECT_TRUE(queued) << "the job is queued once there is room";
    EXPECT_GT(failed, 0);
    // The queue runs the job (its phases do nothing) and finishes it.
    qel::JobQueue::DestroyDefault();
  }
}

}  // namespace
}  // namespace updater::gui

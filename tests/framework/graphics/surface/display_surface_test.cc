// The display surface in its five modes, against the recording fake (whose
// display queue runs the display callback at once) with the real display
// and shared frame buffer stand-ins, on the virtual clock.
#include "framework/graphics/surface/display_surface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/runtime/heap/heap_fault.h"
#include "framework/graphics/surface/surface_result.h"
#include "platform/clock/clock.h"
#include "platform/display/display_testing.h"
#include "platform/display/shared_fb_testing.h"
#include "platform/display/tov_display.h"
#include "platform/kernel/debug_capture.h"
#include "tests/framework/graphics/fake_gpu_device.h"

namespace qel {
namespace {

constexpr int16_t kWidth = 64;
constexpr int16_t kHeight = 32;
constexpr uint32_t kVideoType = 0x09408060;

// Holds at most one surface at a time, in surface_. The GPU fake is a member, so it is still alive
// while TearDown takes the surface, the context and the graphics memory apart.
class DisplaySurfaceTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::SetDisplaySinkForTesting("none");
    platform::ResetSharedFbForTesting();
    DisplaySurface::SetContentReady(true);
    DisplaySurface::SetSuppliedFrame(nullptr);
    DisplayDialogCount = 0;
    TovRvxInitializeParams init{2, 1, &DisplaySurface::DisplayCallback,
                                DisplaySurface::kCallbackRecordSize, 0};
    // The GPU comes up first, then graphics memory, then the context; TearDown undoes the last two
    // in reverse.
    ASSERT_EQ(0, gpu_.Initialize(&init, 0, 2, 1));
    GraphMem::Init(8u << 20, 0, false);
    const QglContextParams params{4194304, 0};
    ASSERT_GE(QglContext::Create(&params), 0);
    context_ = QglContext::Get();
    // Taken once the context exists, so that the context's own blocks are in the baseline and a
    // later difference comes from the surface alone.
    blocks_before_ = GraphMem::ListedBlocksForTesting();
    // Drops the start-up calls, so that tests can expect exact counts and take blocks[0] as the
    // surface's first allocation.
    gpu_.ClearCalls();
  }
  // Drop uses context_, so it has to run before the context is destroyed. For a test that has
  // already dropped its surface it does nothing.
  void TearDown() override {
    Drop();
    QglContext::Destroy();
    GraphMem::Term();
    platform::ResetSharedFbForTesting();
    DisplaySurface::SetContentReady(false);
    DisplaySurface::SetSuppliedFrame(nullptr);
    DisplayDialogCount = 0;
  }

  // Takes the reference that Drop gives back. It overwrites surface_ without releasing the old
  // one, so a test that makes a second surface calls Drop in between.
  DisplaySurface* Make(int32_t mode) {
    surface_ = DisplaySurface::Create(kWidth, kHeight, 4, 1, 2, 101, 1, mode);
    surface_->AddRef();
    return surface_;
  }
  // Can be called twice: surface_ is null after the first call and the second returns at once.
  void Drop() {
    if (surface_ == nullptr) return;
    // The scene is flushed and the current target unset before the release, so that the context is
    // not left working on a surface that is gone.
    context_->FlushScene();
    (void)context_->SetCurrentTarget(nullptr);
    // surface_ is already null when Release runs, so nothing reached from there can find the old
    // pointer in the fixture.
    std::exchange(surface_, nullptr)->Release();
  }
  // One frame as the environment runs it: begin, draw (a clear, and a draw
  // when `draw`), flip, next buffer.
  int32_t Frame(bool draw) {
    // A refused begin ends the frame here: nothing is drawn or flipped and the buffer stays, and
    // the caller gets the negative result.
    const int32_t begun = Surface::BeginFrameLocked(surface_);
    if (begun < 0) return begun;
    EXPECT_EQ(0, surface_->BeginDraw());
    const float black[4] = {0, 0, 0, 1};
    EXPECT_EQ(0, surface_->Clear(black, 4));
    // The clear alone does not count as drawing. This mark is what separates Frame(true) from
    // Frame(false).
    if (draw) surface_->MarkDrawn();
    // The flip's result is kept while NextBuffer still runs, so a failed flip is reported after
    // the same sequence of calls as a good one.
    const int32_t flipped = Surface::FlipLocked(surface_);
    surface_->NextBuffer();
    return flipped;
  }
  // Counts calls since the last ClearCalls, not since the start of the test.
  size_t Count(const char* name) const { return gpu_.CallsNamed(name).size(); }

  test::FakeGpuDevice gpu_;
  QglContext* context_ = nullptr;
  DisplaySurface* surface_ = nullptr;
  size_t blocks_before_ = 0;
};

// A display whose per-buffer records found no room used to start as if
// whole and then fail its flips frame after frame (the screen ran at half
// its rate, or stood still). Every heap request of its making fails in turn:
// a display that then answers a start result of 0 must show its frames.
TEST_F(DisplaySurfaceTest, ADisplayThatStartsWithoutAPartSaysSoInsteadOfFailingItsFlips) {
  for (const int32_t mode : {DisplaySurface::kModeOwnMemory, DisplaySurface::kModeSharedOwner}) {
    SCOPED_TRACE(mode);
    // The first pass only counts the heap requests of a creation that succeeds. That total is the
    // upper bound for n below, so the loop follows along when the surface gains or loses an
    // allocation.
    SetHeapFault(HeapFaultPlan{HeapFaultMode::kCount, 0});
    Make(mode);
    ClearHeapFault();
    const uint64_t requests = HeapFaultRequests();
    ASSERT_EQ(0, surface_->GetInitResult());
    Drop();
    platform::ResetSharedFbForTesting();
    ASSERT_GT(requests, 1u) << "the surface itself and its parts";
    int refused = 0;
    // The first request is the surface object: no surface at all then.
    for (uint64_t n = 2; n <= requests; ++n) {
      SCOPED_TRACE(n);
      SetHeapFault(HeapFaultPlan{HeapFaultMode::kOnce, n});
      DisplaySurface* made = DisplaySurface::Create(kWidth, kHeight, 4, 1, 2, 101, 1, mode);
      ClearHeapFault();
      // Proves that request n was really reached and refused. Without it a creation making fewer
      // requests would pass untested.
      ASSERT_EQ(1u, HeapFaultFailures());
      ASSERT_NE(nullptr, made);
      made->AddRef();
      // Frame and Drop work on surface_, so the surface made here has to be stored there; Make is
      // not used because the fault must cover Create alone.
      surface_ = made;
      // Two outcomes are accepted: a negative start result, or a surface that works in full. A
      // start result of 0 with a part missing fails the checks below.
      if (made->GetInitResult() < 0) {
        ++refused;
      } else {
        // Started whole: every buffer has its sync object and its drawn mark.
        for (int32_t buffer = 0; buffer < made->GetBufferCount(); ++buffer) {
          EXPECT_NE(nullptr, made->GetSyncObject(buffer)) << buffer;
          if (mode == DisplaySurface::kModeOwnMemory) {
            EXPECT_EQ(0xFF, made->GetDrawn(buffer)) << buffer;
          }
        }
        platform::DebugCapture capture;
        // Three frames over two buffers use buffers 1, 0 and 1, so both are flipped and one of
        // them is used again.
        for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(0, Frame(true)) << frame;
        // The flip's result alone is not enough: a refused queue entry is logged under "Flip"
        // while Frame still returns 0, so the log is searched too.
        EXPECT_EQ(std::string::npos, capture.Text().find("Flip")) << capture.Text();
      }
      Drop();
      platform::ResetSharedFbForTesting();
    }
    // Keeps the loop from passing emptily, as it would if no refused request ever led to a failed
    // start.
    EXPECT_GT(refused, 0) << "some part is one the display cannot do without";
  }
}

TEST_F(DisplaySurfaceTest, ModeZeroTakesVideoMemoryAndASyncObjectPerBuffer) {
  DisplaySurface* surface = Make(DisplaySurface::kModeOwnMemory);
  EXPECT_EQ(0, surface->GetInitResult());
  EXPECT_TRUE(surface->GpuObjectsReady());
  const std::vector<test::FakeGpuCall> blocks = gpu_.CallsNamed("tovSysmemAllocBlock");
  ASSERT_FALSE(blocks.empty());
  EXPECT_EQ("TovQelFrameBufferMemory", blocks[0].text);
  EXPECT_EQ(kVideoType, blocks[0].args[0]);
  EXPECT_EQ(0u, blocks[0].args[1] % DisplaySurface::kMemoryGranule);
  EXPECT_EQ(2u, Count("tovRvxSyncObjectCreate"));
  EXPECT_EQ(2u, Count("tovRvxColorSurfaceInit"));
  EXPECT_EQ(1u, Count("tovRvxCreateRenderTarget"));
  EXPECT_EQ(1u, Count("tovRvxDepthStencilSurfaceInit"));
  // Drawing starts in buffer 1, not 0, which the buffer numbers in the tests below build on.
  EXPECT_EQ(1, surface->GetCurrentBuffer());
  // 0xFF is the mark of a buffer that has not been through a frame yet; later marks are 0 or 1
  // style values set by clearing and drawing.
  EXPECT_EQ(0xFF, surface->GetDrawn(0));
  EXPECT_EQ(0xFF, surface->GetDrawn(1));
  const DisplayCallbackRecord& record = surface->GetCallbackRecord();
  EXPECT_EQ(nullptr, record.frame);
  // The pitch is in bytes and the row length in pixels of 4 bytes, hence the division. The record
  // has its sizes from the start, but no frame address until a flip.
  EXPECT_EQ(static_cast<uint32_t>(surface->GetPitch() / 4), record.row_length);
  EXPECT_EQ(64u, record.width);
  EXPECT_EQ(32u, record.height);
  EXPECT_EQ(surface->GetColorMemory(), surface->GetBufferPixels(0));
}

TEST_F(DisplaySurfaceTest, ADrawnFrameIsQueuedShownAndTheBuffersSwap) {
  DisplaySurface* surface = Make(DisplaySurface::kModeOwnMemory);
  ASSERT_EQ(0, Frame(true));
  const std::vector<test::FakeGpuCall> queued = gpu_.CallsNamed("tovRvxDisplayQueueAddEntry");
  ASSERT_EQ(1u, queued.size());
  EXPECT_EQ(0u, queued[0].args[0]) << "no buffer was queued before";
  // An entry carries two sync objects: that of the buffer shown before and that of the new one.
  // The first flip gives (0, sync 1), the second (sync 1, sync 0).
  EXPECT_EQ(reinterpret_cast<uintptr_t>(surface->GetSyncObject(1)), queued[0].args[1]);
  DisplayCallbackRecord record;
  // The queue keeps the record as raw bytes, so it is copied into a typed record before its fields
  // are read.
  std::memcpy(&record, gpu_.QueuedRecords()[0].data(), sizeof(record));
  EXPECT_EQ(surface->GetBufferPixels(1), record.frame);
  EXPECT_EQ(1, platform::DisplayFrameCount()) << "the callback handed the frame over";
  // The fake has run the callback inside the flip, so the pending mark is already cleared here
  // without a WaitFlip.
  EXPECT_FALSE(surface->FlipPending());
  EXPECT_EQ(1, surface->GetLastQueued());
  EXPECT_EQ(0, surface->GetCurrentBuffer());
  EXPECT_EQ(0, surface->GetFrameState());

  ASSERT_EQ(0, Frame(true));
  const std::vector<test::FakeGpuCall> second = gpu_.CallsNamed("tovRvxDisplayQueueAddEntry");
  ASSERT_EQ(2u, second.size());
  EXPECT_EQ(reinterpret_cast<uintptr_t>(surface->GetSyncObject(1)), second[1].args[0]);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(surface->GetSyncObject(0)), second[1].args[1]);
  EXPECT_EQ(2, platform::DisplayFrameCount());
}

TEST_F(DisplaySurfaceTest, FramesWithNothingDrawnQueueNothingAndKeepTheBuffers) {
  DisplaySurface* surface = Make(DisplaySurface::kModeOwnMemory);
  ASSERT_EQ(0, Frame(true));   // buffer 1 drawn and shown
  ASSERT_EQ(0, Frame(false));  // buffer 1 was drawn: still a frame
  EXPECT_EQ(2u, Count("tovRvxDisplayQueueAddEntry"));
  // Two queued frames took the current buffer from 1 to 0 and back to 1. The empty frames that
  // follow must leave it there even though Frame calls NextBuffer each time.
  const int32_t current = surface->GetCurrentBuffer();
  ASSERT_EQ(0, Frame(false));  // neither buffer drawn since its clear
  ASSERT_EQ(0, Frame(false));
  EXPECT_EQ(2u, Count("tovRvxDisplayQueueAddEntry"));
  EXPECT_EQ(current, surface->GetCurrentBuffer());
  EXPECT_FALSE(surface->FlipIssued());
  // The third entry shows that skipping is not lasting: one drawn frame is enough to start
  // queueing again.
  ASSERT_EQ(0, Frame(true));  // a drawing is shown again
  EXPECT_EQ(3u, Count("tovRvxDisplayQueueAddEntry"));
}

TEST_F(DisplaySurfaceTest, BeforeAnyPageNothingIsQueued) {
  DisplaySurface::SetContentReady(false);
  Make(DisplaySurface::kModeOwnMemory);
  // The frames are marked as drawn, so only the missing content holds them back, and the flips
  // still answer 0.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(0, Frame(true));
  EXPECT_EQ(0u, Count("tovRvxDisplayQueueAddEntry"));
  EXPECT_EQ(0, platform::DisplayFrameCount());
}

TEST_F(DisplaySurfaceTest, QueuedFramesArePacedToTheDisplaysBlanks) {
  Make(DisplaySurface::kModeOwnMemory);
  DisplayDialogCount = 1;  // a dialog wants every frame paced
  // One frame runs before the clock is read, so the measured span starts from a display already in
  // step.
  ASSERT_EQ(0, Frame(true));
  const uint64_t start = platform::Clock::NowUs();
  for (int i = 0; i < 60; ++i) {
    ASSERT_EQ(0, Frame(true));
    surface_->WaitFlip();
  }
  const uint64_t took = platform::Clock::NowUs() - start;
  // 60 frames at about 16,667 us each make 1,000,000 us; the bounds allow 1 percent either way.
  // Without pacing the virtual clock would hardly move and the lower bound would fail.
  EXPECT_GE(took, 990000u);
  EXPECT_LE(took, 1010000u) << "one frame a display period";
  // The 60 timed frames and the one before them.
  EXPECT_EQ(61, platform::DisplayFrameCount());
  EXPECT_LT(DisplaySurface::LastFrameDuration(), DisplaySurface::kFramePeriodUs);
}

TEST_F(DisplaySurfaceTest, WaitFlipWaitsForTheCallbackAndGivesUpAfterASecond) {
  DisplaySurface* surface = Make(DisplaySurface::kModeOwnMemory);
  // With nothing pending it waits only for a pending display switch.
  const uint64_t before = platform::Clock::NowUs();
  surface->WaitFlip();
  // Exact equality is possible because the clock is virtual: it would have moved had WaitFlip
  // slept at all.
  EXPECT_EQ(before, platform::Clock::NowUs());

  gpu_.SetRunDisplayCallback(false);  // the display thread is late
  ASSERT_EQ(0, Frame(true));
  EXPECT_TRUE(surface->FlipPending());
  {
    platform::DebugCapture capture;
    const uint64_t waiting = platform::Clock::NowUs();
    surface->WaitFlip();
    // The wait must last the full second before giving up, and must leave a warning, as WaitFlip
    // has no result to report the timeout with.
    EXPECT_GE(platform::Clock::NowUs() - waiting, 1000000u);
    EXPECT_NE(std::string::npos,
              capture.Text().find("[WARNING]DisplaySurface::WaitFlip: the display did not take"));
  }
  EXPECT_TRUE(surface->FlipPending()) << "the frame is still on its way";
  // Runs the held callback by hand. It is the callback, not the timeout, that clears the pending
  // mark, and the next WaitFlip then returns without moving the clock.
  gpu_.RunQueuedCallback(0);
  EXPECT_FALSE(surface->FlipPending());
  const uint64_t after = platform::Clock::NowUs();
  surface->WaitFlip();
  EXPECT_EQ(after, platform::Clock::NowUs());
}

TEST_F(DisplaySurfaceTest, ThePendingFlipIsClearedForAFrameTheLibraryRefused) {
  DisplaySurface* surface = Make(DisplaySurface::kModeOwnMemory);
  // Refuses the first queue entry. No callback will come for it, so a pending mark left set would
  // make the next WaitFlip sit out its whole second.
  gpu_.FailCall("tovRvxDisplayQueueAddEntry", 1, kTovRvxErrorUninitialized);
  platform::DebugCapture capture;
  ASSERT_EQ(0, Frame(true));
  EXPECT_FALSE(surface->FlipPending());
  EXPECT_FALSE(surface->FlipIssued());
  EXPECT_NE(std::string::npos, capture.Text().find("[ERROR]DisplaySurface::Flip"));
}

TEST_F(DisplaySurfaceTest, TheCallbackHandsTheFrameToTheDisplayAndWakesTheWaiter) {
  // 4 rows of 8 pixels, 128 bytes, each with its own value, so a row read from the wrong offset
  // cannot match by chance.
  std::vector<uint8_t> pixels(8 * 4 * 4);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i);
  uint8_t pending = 1;
  Mutex mutex("TovQelTestDisplayMutex");
  Cond cond(&mutex, "TovQelTestDisplayCond");
  // The row length is 8 but the width only 6, which leaves two pixels at the end of each row that
  // must not be shown.
  const DisplayCallbackRecord record{pixels.data(), 8, 6, 4, 0, &pending, &mutex, &cond};
  DisplaySurface::DisplayCallback(&record);
  EXPECT_EQ(0, pending);
  const platform::DisplayFrame shown = platform::LastDisplayFrameForTesting();
  ASSERT_EQ(6u, shown.width);
  ASSERT_EQ(4u, shown.height);
  // Row 3 starts at byte 8 * 4 * 3 = 96 in the source and at 6 * 4 * 3 = 72 in the shown frame,
  // whose rows are packed; 24 bytes are compared. The last row is used because a wrong stride is
  // furthest off there.
  EXPECT_EQ(0, std::memcmp(&pixels[8 * 4 * 3], &shown.pixels[6 * 4 * 3], 6 * 4))
      << "rows of the row length";
}

TEST_F(DisplaySurfaceTest, ModeZeroGivesEverythingBackWhenItGoes) {
  Make(DisplaySurface::kModeOwnMemory);
  // Leaves only the calls of the release to be counted.
  gpu_.ClearCalls();
  Drop();
  EXPECT_EQ(1u, Count("tovRvxFinish"));
  EXPECT_EQ(1u, Count("tovRvxQueryF"));
  EXPECT_EQ(2u, Count("tovRvxSyncObjectDestroy"));
  EXPECT_EQ(1u, Count("tovRvxQueryC"));
  // Back at the count from before the surface, so no graphics memory block of its own remains.
  EXPECT_EQ(blocks_before_, GraphMem::ListedBlocksForTesting());
  const std::vector<std::string> names = gpu_.CallNames();
  const auto finish = std::find(names.begin(), names.end(), "tovRvxFinish");
  const auto queue = std::find(names.begin(), names.end(), "tovRvxQueryF");
  const auto sync = std::find(names.begin(), names.end(), "tovRvxSyncObjectDestroy");
  // The names are in call order and find gives the first of each, so these two checks put the
  // finish before the queue call and both before the first sync object is destroyed. Queue entries
  // refer to sync objects, which therefore have to outlast them.
  EXPECT_LT(finish, queue);
  EXPECT_LT(queue, sync);
}

TEST_F(DisplaySurfaceTest, ModeOneOwnsASharedFrameBufferAndAnnouncesEachFrame) {
  DisplaySurface* surface = Make(DisplaySurface::kModeSharedOwner);
  EXPECT_EQ(0, surface->GetInitResult());
  EXPECT_EQ(1, platform::SharedFbLiveForTesting());
  size_t size = 0;
  void* base = platform::SharedFbMemoryForTesting(&size);
  // In this mode the colour memory is the shared frame buffer itself, not a block of the surface's
  // own.
  EXPECT_EQ(base, surface->GetColorMemory());
  EXPECT_EQ(0u, size % DisplaySurface::kMemoryGranule);
  EXPECT_GT(static_cast<uint8_t*>(surface->GetSecondaryMemory()), static_cast<uint8_t*>(base));
  ASSERT_NE(nullptr, DisplaySurface::SecondTarget());
  EXPECT_EQ(surface->GetSecondaryMemory(), DisplaySurface::SecondTarget()->GetBufferPixels(0));
  const std::vector<test::FakeGpuCall> registered = gpu_.CallsNamed("tovRvxRegisterBufferA");
  ASSERT_EQ(2u, registered.size());
  // Shared buffer numbers count from 1 while buffer indexes count from 0, so index 1 has number 2.
  EXPECT_EQ(1u, registered[0].args[0]);
  EXPECT_EQ(2u, registered[1].args[0]);
  EXPECT_EQ(2u, surface->GetSharedNumber(1));

  // Two draw requests, one served: the current buffer counts as drawn.
  ASSERT_TRUE(platform::AddSharedFbRequestsForTesting({false, true}));
  // Beginning the frame is what serves the request: it announces the current buffer, index 1,
  // under number 2, along with the secondary and depth memory.
  ASSERT_EQ(0, Surface::BeginFrameLocked(surface));
  const std::vector<TovSharedFbFrame> announced = platform::SharedFbAnnouncedForTesting();
  ASSERT_EQ(1u, announced.size());
  EXPECT_EQ(surface->GetBufferPixels(1), announced[0].frame);
  EXPECT_EQ(2u, announced[0].buffer_number);
  EXPECT_EQ(surface->GetSecondaryMemory(), announced[0].secondary);
  EXPECT_EQ(surface->GetDepthMemory(), announced[0].depth);
  EXPECT_EQ(1, platform::SharedFbEndedForTesting());
  EXPECT_EQ(1, surface->GetDrawn(1));
  EXPECT_NE(0, surface->GetFlags() & Surface::kFlagCleared) << "the frame counts as cleared";
  // The test never calls MarkDrawn or Clear; the drawn and cleared marks set while beginning are
  // enough for the flip to queue the frame.
  ASSERT_EQ(0, Surface::FlipLocked(surface));
  EXPECT_EQ(1u, Count("tovRvxDisplayQueueAddEntry"));

  gpu_.ClearCalls();
  Drop();
  // One call for each of the two registered buffers.
  EXPECT_EQ(2u, Count("tovRvxQueryA"));
  EXPECT_EQ(0, platform::SharedFbLiveForTesting());
  EXPECT_EQ(nullptr, DisplaySurface::SecondTarget());
}

TEST_F(DisplaySurfaceTest, ModeOneHandsTheSharedCounterOnWithEachFrame) {
  DisplaySurface* surface = Make(DisplaySurface::kModeSharedOwner);
  ASSERT_EQ(0, Frame(false));
  DisplayCallbackRecord record;
  // The newest record is the one of the frame just flipped.
  std::memcpy(&record, gpu_.QueuedRecords().back().data(), sizeof(record));
  EXPECT_EQ(0u, record.shared_counter);
  // A client of the same shared frame buffer draws and hands a frame back.
  const int32_t client = tovSharedFbOpen(1, 2, 4, kHeight);
  ASSERT_GT(client, 0);
  TovSharedFbFrame frame{};
  frame.frame = surface->GetColorMemory();
  frame.buffer_number = 1;
  ASSERT_TRUE(platform::PostSharedFbClientFrameForTesting(frame));
  TovSharedFbInfo info{};
  ASSERT_EQ(0, tovSharedFbGetClientInfo(client, &info));
  // Closing hands the client's frame back. That one return is what takes the counter in the next
  // record from 0 to 1.
  ASSERT_EQ(0, tovSharedFbClose(client, &info.frame));
  ASSERT_EQ(0, Frame(false));
  std::memcpy(&record, gpu_.QueuedRecords().back().data(), sizeof(record));
  EXPECT_EQ(1u, record.shared_counter);
  EXPECT_EQ(2u, Count("tovRvxDisplayQueueAddEntry"))
      << "frames of mode 1 count as cleared, so each one is shown";
  ASSERT_EQ(0, tovSharedFbRelease(client));
}

// The test stands in for the system: it owns the shared frame buffer and
// gives the client its frames.
class DisplaySurfaceClientTest : public DisplaySurfaceTest {
 protected:
  // The base SetUp resets the shared frame buffer, so the owner has to be created after it.
  void SetUp() override {
    DisplaySurfaceTest::SetUp();
    TovSharedFbParams params{};
    params.record_size = sizeof(params);
    // Room for two buffers with two addresses each, one granule apiece; Given lays them out.
    params.memory_size = 4 * DisplaySurface::kMemoryGranule;
    owner_ = tovSharedFbCreate(1, &params);
    ASSERT_GT(owner_, 0);
    base_ = static_cast<uint8_t*>(platform::SharedFbMemoryForTesting());
  }
  // The surface is a client of this memory, so it goes before the owner destroys it. The Drop in
  // the base TearDown then finds nothing to do.
  void TearDown() override {
    Drop();
    (void)tovSharedFbDestroy(owner_);
    DisplaySurfaceTest::TearDown();
  }
  // Builds the frame for buffer number 1 or 2; other numbers would point outside the four
  // granules. Number 1 has its frame at granule 0 and its second at granule 2, number 2 at
  // granules 1 and 3.
  TovSharedFbFrame Given(uint32_t number, uint32_t width, uint32_t height) const {
    TovSharedFbFrame frame{};
    frame.frame = base_ + (number - 1) * DisplaySurface::kMemoryGranule;
    frame.second_frame = base_ + (number + 1) * DisplaySurface::kMemoryGranule;
    frame.row_length = width;
    frame.width = width;
    frame.height = height;
    frame.buffer_number = number;
    return frame;
  }

  int32_t owner_ = 0;
  uint8_t* base_ = nullptr;
};

TEST_F(DisplaySurfaceClientTest, ModeTwoDrawsTheFramesItIsGivenAndHandsThemBack) {
  DisplaySurface* surface = Make(DisplaySurface::kModeSharedClient);
  EXPECT_EQ(0, surface->GetInitResult());
  // A client has no colour memory of its own; each frame brings its address.
  EXPECT_EQ(nullptr, surface->GetColorMemory());
  const std::vector<test::FakeGpuCall> numbers = gpu_.CallsNamed("tovRvxRegisterBufferB");
  ASSERT_EQ(2u, numbers.size());
  EXPECT_EQ(1u, numbers[0].args[0]);
  EXPECT_EQ(2u, numbers[1].args[0]);

  // No frame for the client now: the frame is skipped and nothing handed back.
  EXPECT_EQ(kTovSharedFbErrorNoFrame, Surface::BeginFrameLocked(surface));
  // State 2 marks the skipped frame. The flip still has to be called and answers 0, but has
  // nothing to hand back.
  EXPECT_EQ(2, surface->GetFrameState());
  ASSERT_EQ(0, Surface::FlipLocked(surface));
  EXPECT_TRUE(platform::SharedFbHandedBackForTesting().empty());

  // A frame of another size: the surface takes it and a new render target.
  ASSERT_TRUE(platform::PostSharedFbClientFrameForTesting(Given(1, 48, 24)));
  // From here the counts cover only what the change of size causes.
  gpu_.ClearCalls();
  ASSERT_EQ(0, Surface::BeginFrameLocked(surface));
  EXPECT_EQ(48, surface->GetWidth());
  EXPECT_EQ(24, surface->GetHeight());
  EXPECT_EQ(1u, Count("tovRvxQueryC"));
  EXPECT_EQ(1u, Count("tovRvxCreateRenderTarget"));
  EXPECT_EQ(0, surface->GetCurrentBuffer()) << "buffer number 1";
  const std::vector<test::FakeGpuCall> colour = gpu_.CallsNamed("tovRvxColorSurfaceInit");
  ASSERT_EQ(1u, colour.size());
  EXPECT_EQ(reinterpret_cast<uintptr_t>(base_), colour[0].args[8]);
  // 48 is both the width and the row length of the given frame, so the colour surface was set up
  // from the frame and not from the 64 the surface was made with.
  EXPECT_EQ(48u, colour[0].args[5]);
  ASSERT_NE(nullptr, DisplaySurface::CurrentSharedFrame());
  EXPECT_EQ(1u, DisplaySurface::CurrentSharedFrame()->display_request);

  // Frames are not cleared in mode 2.
  const float black[4] = {0, 0, 0, 1};
  EXPECT_EQ(0, surface->Clear(black, 4));
  EXPECT_EQ(0u, Count("tovRvxDraw"));
  // Lock hands out the frame's memory, once.
  EXPECT_EQ(base_, surface->Lock(0));
  // A second Lock is refused until Unlock. The pairing matters to later steps too, so each Lock in
  // these tests is followed by an Unlock.
  EXPECT_EQ(nullptr, surface->Lock(0));
  surface->Unlock();

  ASSERT_EQ(0, Surface::FlipLocked(surface));
  const std::vector<TovSharedFbFrame> back = platform::SharedFbHandedBackForTesting();
  ASSERT_EQ(1u, back.size());
  EXPECT_EQ(base_, back[0].frame);
  EXPECT_EQ(1u, back[0].display_request);
  // After the flip the frame belongs to the system again, so no current shared frame may remain.
  EXPECT_EQ(nullptr, DisplaySurface::CurrentSharedFrame());

  gpu_.ClearCalls();
  Drop();
  EXPECT_EQ(2u, Count("tovRvxQueryB"));
  // The one handle left is owner_, which TearDown destroys.
  EXPECT_EQ(1, platform::SharedFbOpenHandlesForTesting()) << "only the system's";
}

TEST_F(DisplaySurfaceClientTest, ModeThreeDrawsAtTheSecondAddressAndClears) {
  DisplaySurface* surface = Make(DisplaySurface::kModeSharedClientSecond);
  ASSERT_TRUE(platform::PostSharedFbClientFrameForTesting(Given(2, kWidth, kHeight)));
  gpu_.ClearCalls();
  ASSERT_EQ(0, Surface::BeginFrameLocked(surface));
  EXPECT_EQ(0u, Count("tovRvxCreateRenderTarget")) << "same size";
  EXPECT_EQ(1, surface->GetCurrentBuffer());
  // Number 2 has its second address at granule 2 + 1 = 3; the plain frame address would be granule
  // 1.
  const uint8_t* second = base_ + 3 * DisplaySurface::kMemoryGranule;
  const std::vector<test::FakeGpuCall> colour = gpu_.CallsNamed("tovRvxColorSurfaceInit");
  ASSERT_EQ(1u, colour.size());
  EXPECT_EQ(reinterpret_cast<uintptr_t>(second), colour[0].args[8]);
  // Mode 3 really clears, which is a draw call, so drawing has to begin first.
  ASSERT_EQ(0, surface->BeginDraw());
  const float black[4] = {0, 0, 0, 1};
  EXPECT_EQ(0, surface->Clear(black, 4));
  EXPECT_EQ(1u, Count("tovRvxDraw")) << "mode 3 clears";
  EXPECT_EQ(second, surface->Lock(1));
  surface->Unlock();
  ASSERT_EQ(0, Surface::FlipLocked(surface));
  EXPECT_EQ(1u, platform::SharedFbHandedBackForTesting().size());
}

TEST_F(DisplaySurfaceTest, ModeFourDrawsIntoTheSuppliedFrame) {
  DisplaySurface* surface = Make(DisplaySurface::kModeSupplied);
  EXPECT_EQ(0, surface->GetInitResult());
  EXPECT_EQ(nullptr, surface->GetColorMemory());
  EXPECT_EQ(0u, Count("tovRvxSyncObjectCreate"));
  const std::vector<test::FakeGpuCall> blocks = gpu_.CallsNamed("tovSysmemAllocBlock");
  ASSERT_EQ(1u, blocks.size());
  EXPECT_EQ(0x0E208050u, blocks[0].args[0]) << "the render target's memory";
  // Without a supplied frame there is nowhere to draw, so the frame is refused though the surface
  // itself started well.
  EXPECT_EQ(kSurfaceErrorNotPossible, Surface::BeginFrameLocked(surface));

  // 64 * 32 pixels of 4 bytes, 8192 bytes, with no gap between rows because the row length equals
  // the width.
  std::vector<uint8_t> memory(kWidth * kHeight * 4);
  int sync_token = 0;
  TovSharedFbFrame frame{};
  frame.frame = memory.data();
  frame.row_length = kWidth;
  frame.width = kWidth;
  frame.height = kHeight;
  frame.sync = &sync_token;
  DisplaySurface::SetSuppliedFrame(&frame);
  gpu_.ClearCalls();
  ASSERT_EQ(0, Surface::BeginFrameLocked(surface));
  const std::vector<test::FakeGpuCall> colour = gpu_.CallsNamed("tovRvxColorSurfaceInit");
  ASSERT_EQ(1u, colour.size());
  EXPECT_EQ(reinterpret_cast<uintptr_t>(memory.data()), colour[0].args[8]);
  ASSERT_EQ(0, surface->BeginDraw());
  context_->BeginScene(0);
  const std::vector<test::FakeGpuCall> scenes = gpu_.CallsNamed("tovRvxBeginScene");
  ASSERT_EQ(1u, scenes.size());
  // Mode 4 makes no sync objects, so the scene has to carry the one that came with the frame.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(&sync_token), scenes[0].args[2]);
  EXPECT_EQ(0u, scenes[0].args[4]) << "no depth";
  EXPECT_EQ(memory.data(), surface->Lock(0));
  surface->Unlock();
  ASSERT_EQ(0, Surface::FlipLocked(surface));
  // The flip ends the scene but queues nothing: showing the frame is left to whoever supplied it.
  EXPECT_EQ(0u, Count("tovRvxDisplayQueueAddEntry"));
  EXPECT_FALSE(context_->SceneOpen());
}

TEST_F(DisplaySurfaceTest, OnlyDisplaySurfacesHaveFrames) {
  // A null surface gets an error result, as does a surface that is not a display surface, so
  // callers need no check of their own.
  EXPECT_EQ(kSurfaceErrorBadState, Surface::BeginFrameLocked(nullptr));
  // Null memory is enough here, since both calls must refuse the surface before touching its
  // pixels.
  Surface* texture = Surface::SurfaceOverMemory(4, 4, 4, 1, 1, nullptr, 0, 1);
  texture->AddRef();
  EXPECT_EQ(kSurfaceErrorBadState, Surface::BeginFrameLocked(texture));
  EXPECT_EQ(kSurfaceErrorBadState, Surface::FlipLocked(texture));
  texture->Release();
  DisplaySurface* surface = Make(DisplaySurface::kModeOwnMemory);
  EXPECT_EQ(kSurfaceErrorNotPossible, surface->ResetTexture());
}

}  // namespace
}  // namespace qel

/*
 * Drives a shared frame buffer from both ends in one process. An owner creates it, announces
 * frames and answers the requests that come with them; a client opens it, takes the frame posted
 * to it and hands that frame back. Both go by integer handles to the same process-wide state,
 * which the ForTesting hooks fill in for the system and read back. A create has to come before an
 * open, and a client's handle stays until it is released, even past the owner's destroy.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/display/shared_fb_testing.h"
#include "platform/display/tov_shared_fb.h"
#include "platform/kernel/debug_capture.h"

namespace platform {
namespace {

// Four buffers of 262144 bytes, so FrameAt's numbers run from 1 to 4.
constexpr uint32_t kMemory = 4 * 262144;

class SharedFbTest : public ::testing::Test {
 protected:
  // A failed ASSERT returns with handles still open; the resets keep them from showing in the next
  // test's counts.
  void SetUp() override { ResetSharedFbForTesting(); }
  void TearDown() override { ResetSharedFbForTesting(); }

  static int32_t Create(uint32_t size = kMemory) {
    TovSharedFbParams params{};
    params.record_size = sizeof(params);
    params.memory_size = size;
    return tovSharedFbCreate(kTovSharedFbKindDisplay, &params);
  }
  // Numbers count from 1: buffer 2 starts at base + 262144, its second_frame 4096 bytes further
  // on. Zero would wrap the unsigned subtraction and point far outside the memory.
  static TovSharedFbFrame FrameAt(void* base, uint32_t number) {
    TovSharedFbFrame frame{};
    frame.frame = static_cast<uint8_t*>(base) + (number - 1) * 262144;
    frame.second_frame = static_cast<uint8_t*>(frame.frame) + 4096;
    frame.row_length = 256;
    frame.width = 200;
    frame.height = 100;
    frame.buffer_number = number;
    return frame;
  }
};

TEST_F(SharedFbTest, CreationRecordsThatDoNotFitAreRefused) {
  struct Case {
    const char* name;
    int32_t kind;
    uint32_t record_size;
    uint32_t memory_size;
  };
  // Each row breaks one condition and keeps the rest valid, so a refusal can't be put down to
  // another field. The last size is 4096 more than the one Create uses.
  const Case cases[] = {
      {"other kind", 2, sizeof(TovSharedFbParams), kMemory},
      {"wrong record size", 1, 20, kMemory},
      {"no memory size", 1, sizeof(TovSharedFbParams), 0},
      {"size off the granule", 1, sizeof(TovSharedFbParams), kMemory + 4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TovSharedFbParams params{};
    params.record_size = c.record_size;
    params.memory_size = c.memory_size;
    DebugCapture capture;
    EXPECT_EQ(kTovSharedFbErrorInvalidArgument, tovSharedFbCreate(c.kind, &params));
    EXPECT_NE(std::string::npos, capture.Text().find("tovSharedFbCreate: "));
  }
  EXPECT_EQ(kTovSharedFbErrorInvalidArgument, tovSharedFbCreate(1, nullptr));
  EXPECT_EQ(0, SharedFbLiveForTesting());
}

TEST_F(SharedFbTest, TheOwnerSeesZeroedMemoryOfItsSize) {
  const int32_t owner = Create();
  ASSERT_GT(owner, 0);
  TovSharedFbInfo info{};
  ASSERT_EQ(0, tovSharedFbGetInfo(owner, &info));
  ASSERT_NE(nullptr, info.base);
  EXPECT_EQ(kMemory, info.memory_size);
  EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(info.base) % 4096);
  const auto* bytes = static_cast<const uint8_t*>(info.base);
  // Samples the two ends; the second is also the furthest byte that the size allows.
  EXPECT_EQ(0, bytes[0]);
  EXPECT_EQ(0, bytes[kMemory - 1]);
  EXPECT_EQ(0, tovSharedFbQueryB(owner));
  ASSERT_EQ(0, tovSharedFbDestroy(owner));
  EXPECT_EQ(kTovSharedFbErrorBadHandle, tovSharedFbGetInfo(owner, &info));
  EXPECT_EQ(0, SharedFbLiveForTesting());
}

TEST_F(SharedFbTest, AnnouncedFramesServeTheirPendingRequests) {
  const int32_t owner = Create();
  ASSERT_GT(owner, 0);
  TovSharedFbFrame frame = FrameAt(SharedFbMemoryForTesting(), 1);
  // With no request pending the announcement returns 0, which leaves no valid index: even 0 is
  // refused.
  EXPECT_EQ(0, tovSharedFbWaitFrames(owner, &frame));
  EXPECT_EQ(kTovSharedFbErrorInvalidArgument, tovSharedFbQueryA(owner, 0));
  ASSERT_EQ(0, tovSharedFbEndFrames(owner));

  // One flag per request, true for one that can be served. tovSharedFbWaitFrames returns their
  // count, and indexes 0 to 2 then give each request's own result.
  ASSERT_TRUE(AddSharedFbRequestsForTesting({true, false, true}));
  frame = FrameAt(SharedFbMemoryForTesting(), 2);
  ASSERT_EQ(3, tovSharedFbWaitFrames(owner, &frame));
  EXPECT_EQ(0, tovSharedFbQueryA(owner, 0));
  EXPECT_EQ(kTovSharedFbErrorRequestRefused, tovSharedFbQueryA(owner, 1));
  EXPECT_EQ(0, tovSharedFbQueryA(owner, 2));
  EXPECT_EQ(kTovSharedFbErrorInvalidArgument, tovSharedFbQueryA(owner, 3));
  EXPECT_EQ(kTovSharedFbErrorInvalidArgument, tovSharedFbQueryA(owner, -1));
  ASSERT_EQ(0, tovSharedFbEndFrames(owner));
  // Ending the frames drops their requests, so an index that worked a moment ago is out of range.
  EXPECT_EQ(kTovSharedFbErrorInvalidArgument, tovSharedFbQueryA(owner, 0));

  const std::vector<TovSharedFbFrame> announced = SharedFbAnnouncedForTesting();
  ASSERT_EQ(2u, announced.size());
  EXPECT_EQ(1u, announced[0].buffer_number);
  EXPECT_EQ(2u, announced[1].buffer_number);
  EXPECT_EQ(frame.frame, announced[1].frame);
  EXPECT_EQ(2, SharedFbEndedForTesting());
}

TEST_F(SharedFbTest, AClientDrawsTheFramesTheSystemGivesIt) {
  DebugCapture capture;
  EXPECT_EQ(kTovSharedFbErrorNotFound, tovSharedFbOpen(1, 2, 4, 544));
  const int32_t owner = Create();
  const int32_t client = tovSharedFbOpen(1, 3, 4, 544);
  ASSERT_GT(client, 0);
  EXPECT_NE(owner, client);

  TovSharedFbInfo info{};
  ASSERT_EQ(0, tovSharedFbGetInfo(client, &info));
  EXPECT_EQ(SharedFbMemoryForTesting(), info.base);
  EXPECT_EQ(3u, info.mode);
  EXPECT_EQ(4u, info.color_format);
  EXPECT_EQ(544u, info.height);
  EXPECT_EQ(nullptr, info.frame.frame);

  EXPECT_EQ(kTovSharedFbErrorNoFrame, tovSharedFbGetClientInfo(client, &info));
  // This hands back a frame and leaves the handle open. Holding none gives NoFrame, both before a
  // frame is taken and again after it was returned.
  EXPECT_EQ(kTovSharedFbErrorNoFrame, tovSharedFbClose(client, nullptr));
  const TovSharedFbFrame given = FrameAt(info.base, 2);
  ASSERT_TRUE(PostSharedFbClientFrameForTesting(given));
  ASSERT_EQ(0, tovSharedFbGetClientInfo(client, &info));
  EXPECT_EQ(given.frame, info.frame.frame);
  EXPECT_EQ(given.second_frame, info.frame.second_frame);
  EXPECT_EQ(2u, info.frame.buffer_number);
  EXPECT_EQ(200u, info.frame.width);

  TovSharedFbFrame drawn = info.frame;
  // Changed by the client, so the check below shows that its own record travels back, not the one
  // posted.
  drawn.display_request = 1;
  ASSERT_EQ(0, tovSharedFbClose(client, &drawn));
  EXPECT_EQ(kTovSharedFbErrorNoFrame, tovSharedFbClose(client, &drawn));
  const std::vector<TovSharedFbFrame> back = SharedFbHandedBackForTesting();
  ASSERT_EQ(1u, back.size());
  EXPECT_EQ(1u, back[0].display_request);
  EXPECT_EQ(1, tovSharedFbQueryB(owner)) << "the owner counts handed-back frames";

  // The parties' calls are their own.
  EXPECT_EQ(kTovSharedFbErrorBadHandle, tovSharedFbWaitFrames(client, &drawn));
  EXPECT_EQ(kTovSharedFbErrorBadHandle, tovSharedFbGetClientInfo(owner, &info));
  EXPECT_EQ(kTovSharedFbErrorBadHandle, tovSharedFbRelease(owner));
  EXPECT_EQ(kTovSharedFbErrorBadHandle, tovSharedFbDestroy(client));
}

TEST_F(SharedFbTest, ReleasingAClientHandsBackItsFrame) {
  const int32_t owner = Create();
  const int32_t client = tovSharedFbOpen(1, 2, 4, 100);
  ASSERT_TRUE(PostSharedFbClientFrameForTesting(FrameAt(SharedFbMemoryForTesting(), 1)));
  TovSharedFbInfo info{};
  ASSERT_EQ(0, tovSharedFbGetClientInfo(client, &info));
  // The frame is still held, as no tovSharedFbClose came first, so the release itself has to hand
  // it back.
  ASSERT_EQ(0, tovSharedFbRelease(client));
  EXPECT_EQ(1u, SharedFbHandedBackForTesting().size());
  EXPECT_EQ(kTovSharedFbErrorBadHandle, tovSharedFbRelease(client));
  EXPECT_EQ(1, SharedFbOpenHandlesForTesting());
  ASSERT_EQ(0, tovSharedFbDestroy(owner));
  EXPECT_EQ(0, SharedFbOpenHandlesForTesting());
}

TEST_F(SharedFbTest, AClientOutlivesItsSharedFrameBufferOnlyToBeReleased) {
  const int32_t owner = Create();
  const int32_t client = tovSharedFbOpen(1, 2, 4, 100);
  // Destroyed with the client still open. The client's handle then answers BadHandle to queries,
  // yet can still be released.
  ASSERT_EQ(0, tovSharedFbDestroy(owner));
  TovSharedFbInfo info{};
  EXPECT_EQ(kTovSharedFbErrorBadHandle, tovSharedFbGetInfo(client, &info));
  EXPECT_EQ(kTovSharedFbErrorBadHandle, tovSharedFbGetClientInfo(client, &info));
  EXPECT_EQ(kTovSharedFbErrorNotFound, tovSharedFbOpen(1, 2, 4, 100));
  EXPECT_EQ(0, tovSharedFbRelease(client));
  EXPECT_EQ(0, SharedFbOpenHandlesForTesting());
}

}  // namespace
}  // namespace platform

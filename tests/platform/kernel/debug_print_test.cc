#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/debug_capture.h"
#include "platform/kernel/debug_print.h"
#include "platform/kernel/tov_kernel.h"

namespace {

TEST(DebugPrintTest, CaptureHoldsTheExactText) {
  platform::DebugCapture capture;
  EXPECT_EQ(13, tovKernelPrintf("0x%08x %d\n", 0x80180006u, 7));
  EXPECT_EQ("0x80180006 7\n", capture.Text());
  capture.Clear();
  EXPECT_EQ("", capture.Text());
}

TEST(DebugPrintTest, LongTextIsNotCut) {
  platform::DebugCapture capture;
  const std::string long_text(5000, 'x');
  EXPECT_EQ(5001, tovKernelPrintf("%s!", long_text.c_str()));
  EXPECT_EQ(long_text + "!", capture.Text());
}

TEST(DebugPrintTest, LinesFromManyThreadsStayWhole) {
  platform::DebugCapture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) tovKernelPrintf("thread %d line %d\n", t, i);
    });
  }
  for (auto& t : threads) t.join();
  const std::string text = capture.Text();
  size_t lines = 0;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    ASSERT_NE(std::string::npos, end);
    EXPECT_EQ(0u, text.compare(start, 7, "thread "));
    start = end + 1;
    ++lines;
  }
  EXPECT_EQ(200u, lines);
}

TEST(DebugPrintTest, WithoutCaptureTheTextGoesToStderr) {
  testing::internal::CaptureStderr();
  tovKernelPrintf("to stderr %s\n", "now");
  EXPECT_EQ("to stderr now\n", testing::internal::GetCapturedStderr());
}

std::string hooked_text;
void Collect(const char* text, size_t size) { hooked_text.append(text, size); }

// A hook takes stderr's place, a capture still comes first, and taking the
// hook away gives stderr back.
TEST(DebugPrintTest, HookTakesWhatWouldGoToStderr) {
  hooked_text.clear();
  testing::internal::CaptureStderr();
  EXPECT_EQ(nullptr, platform::SetDebugPrintHook(&Collect));
  EXPECT_EQ(9, tovKernelPrintf("hooked %d\n", 1));
  {
    platform::DebugCapture capture;
    tovKernelPrintf("captured\n");
    EXPECT_EQ("captured\n", capture.Text());
  }
  EXPECT_EQ(&Collect, platform::SetDebugPrintHook(&platform::DiscardDebugPrint));
  tovKernelPrintf("dropped\n");
  EXPECT_EQ(&platform::DiscardDebugPrint, platform::SetDebugPrintHook(nullptr));
  tovKernelPrintf("stderr again\n");
  EXPECT_EQ("stderr again\n", testing::internal::GetCapturedStderr());
  EXPECT_EQ("hooked 1\n", hooked_text);
}

}  // namespace

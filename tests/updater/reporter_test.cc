/*
 * Follows each report through the reporter to its three outlets: the service's operations, the
 * installed callbacks and the debug text. Fakes for the first two append one line per call to two
 * global lists. The tests compare these lists mostly as a whole, so a missing, extra or reordered
 * call fails as a wrong value does. The reporter keeps state between calls, such as the progress
 * of the current phase and whether an outcome has gone out, so the fixture resets it around every
 * test.
 */
#include "updater/reporter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/debug_capture.h"
#include "platform/processmgr/processmgr_testing.h"
#include "platform/processmgr/tov_processmgr.h"

namespace updater {
namespace {

// What reached the service, one line per forwarded call.
std::vector<std::string> g_forwarded;
// Kept apart from the service's list because the callbacks also hear reports that are held back
// from the service.
std::vector<std::string> g_callbacks;

// The text is built from pointer and length, so a -1 passed on unresolved, or a wrong length,
// would not give the expected line.
int32_t Status(uint32_t phase, uint32_t weight, const char* text, int32_t length) {
  g_forwarded.push_back("status " + std::to_string(phase) + " " + std::to_string(weight) + " " +
                        std::string(text, length));
  return 0;
}
int32_t Progress(uint32_t phase, int32_t percent) {
  g_forwarded.push_back("progress " + std::to_string(phase) + " " + std::to_string(percent));
  return 0;
}
int32_t Outcome(int32_t code, const char* text, int32_t length) {
  g_forwarded.push_back("outcome " + std::to_string(code) + " " + std::string(text, length));
  return 0;
}
int32_t Number(const char* name, int32_t length, uint32_t value) {
  g_forwarded.push_back("number " + std::string(name, length) + " " + std::to_string(value));
  // Differs from the other fakes' 0, so that a test can tell the service's answer from a default.
  return 7;
}
int32_t Text(const char* name, int32_t length, const char* text, int32_t text_length) {
  g_forwarded.push_back("text " + std::string(name, length) + " " + std::string(text, text_length));
  return 0;
}

int32_t OnStart(uint32_t phase, uint32_t, const char* text) {
  g_callbacks.push_back("start " + std::to_string(phase) + " " + text);
  return 0;
}
int32_t OnEnd(uint32_t phase, uint32_t, int32_t percent) {
  g_callbacks.push_back("end " + std::to_string(phase) + " " + std::to_string(percent));
  return 0;
}
int32_t OnError(int32_t code, const char* text) {
  g_callbacks.push_back("error " + std::to_string(code) + " " + text);
  return 0;
}

class ReporterTest : public testing::Test {
 protected:
  void SetUp() override {
    // The reset comes before the fakes are installed, and the lists are emptied last, so each test
    // starts with nothing recorded.
    ResetReporterForTesting();
    SetServiceReportOps(ServiceReportOps{Status, Progress, Outcome, Number, Text});
    SetReportCallbacks(OnStart, OnEnd, OnError);
    g_forwarded.clear();
    g_callbacks.clear();
  }
  void TearDown() override { ResetReporterForTesting(); }
};

TEST_F(ReporterTest, ProgressForwardedOnlyWhenItRisesWithinAPhase) {
  platform::DebugCapture capture;
  ReportPhaseStart(0x80000005, 0, 300, "verifying data phase 2...", 25);
  ReportPhaseEnd(5, 0, 40, nullptr, -1);
  // 30 after 40 still reaches the callback, but not the service.
  ReportPhaseEnd(5, 0, 30, nullptr, -1);
  ReportPhaseEnd(5, 0, 100, "done.", -1);
  // A new phase starts the comparison afresh: its 10 is forwarded although the phase before had
  // reached 100.
  ReportPhaseStart(0x80000006, 0, 300, "next", -1);
  ReportPhaseEnd(6, 0, 10, nullptr, -1);

  EXPECT_EQ((std::vector<std::string>{"status 2147483653 300 verifying data phase 2...",
                                      "progress 5 40", "progress 5 100", "status 2147483654 300 next",
                                      "progress 6 10"}),
            g_forwarded);
  EXPECT_EQ((std::vector<std::string>{"start 2147483653 verifying data phase 2...", "end 5 40",
                                      "end 5 30", "end 5 100", "start 2147483654 next", "end 6 10"}),
            g_callbacks);
  // Each end report without text prints one dot, the falling 30 included; one with text prints an
  // information line instead.
  EXPECT_EQ("[INFO]verifying data phase 2...\n..[INFO]done.\n[INFO]next\n.", capture.Text());
}

TEST_F(ReporterTest, FirstOutcomeWinsAndSuccessLinesPrintAsInformation) {
  platform::DebugCapture capture;
  ReportResult(static_cast<int32_t>(0x80182415), "verifying data phase 1 failed.", 30);
  ReportResult(static_cast<int32_t>(0x80180001), "second", -1);
  ReportResult(0, "operation done (SUCCESS).", 25);

  // The fake writes the code as signed decimal, here -2145901547; the debug text shows the same
  // code as 80182415.
  EXPECT_EQ(std::vector<std::string>{"outcome " + std::to_string(static_cast<int32_t>(0x80182415)) +
                                     " verifying data phase 1 failed."},
            g_forwarded);
  ASSERT_EQ(2u, g_callbacks.size()) << "a success line calls no callback";
  EXPECT_EQ("[ERROR]verifying data phase 1 failed.: 80182415\n[ERROR]second: 80180001\n"
            "[INFO]operation done (SUCCESS).\n",
            capture.Text());
}

// A zero code counts as the first outcome too, so the later error is not forwarded.
TEST_F(ReporterTest, SuccessLineIsForwardedWhenItComesFirst) {
  ReportResult(0, "operation done (SUCCESS).", 25);
  ReportResult(static_cast<int32_t>(0x80180001), "later", -1);
  EXPECT_EQ(std::vector<std::string>{"outcome 0 operation done (SUCCESS)."}, g_forwarded);
}

TEST_F(ReporterTest, ValueNamesAreClippedTo63CharactersWithTheirLength) {
  char buffer[kValueNameBufferSize];
  const std::string long_name(70, 'n');
  EXPECT_EQ(7, SetNumberValue("SdkVersion", 10, 5)) << "the service's answer is returned";
  // The buffer is a local array, so it must be detached before the test body returns; TearDown
  // runs only after that.
  SetValueNameBuffer(buffer);
  EXPECT_EQ(7, SetNumberValue(long_name.c_str(), 70, 9));
  EXPECT_EQ(0, SetTextValue("SysRepository", 13, "/repo", 5));
  SetValueNameBuffer(nullptr);
  EXPECT_EQ((std::vector<std::string>{"number SdkVersion 5", "number " + std::string(63, 'n') + " 9",
                                      "text SysRepository /repo"}),
            g_forwarded);
}

TEST_F(ReporterTest, AbsentServiceOperationsAreSkipped) {
  SetServiceReportOps(ServiceReportOps{});
  platform::ResetProcessCountsForTesting();
  ReportPhaseStart(3, 0, 30, "start", -1);
  ReportPhaseEnd(3, 0, 100, nullptr, -1);
  ReportResult(1, "x", -1);
  EXPECT_EQ(0, SetNumberValue("n", 1, 1));
  EXPECT_EQ(0, SetTextValue("n", 1, "t", 1));
  EXPECT_TRUE(g_forwarded.empty());
  // The two phase reports and the result make three; the two value calls before this check add
  // nothing.
  EXPECT_EQ(3, platform::ProcessKeepAwakeCount()) << "every report keeps the unit awake";
}

}  // namespace
}  // namespace updater

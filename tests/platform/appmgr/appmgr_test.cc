/*
 * Checks the application manager's calls: focus and service status must follow a foreground flag
 * that the test flips, and path conversion must copy a path unchanged or refuse it. The flag is
 * shared with whatever runs next, so the first test sets it back to true.
 */
#include "platform/appmgr/appmgr_testing.h"
#include "platform/appmgr/tov_appmgr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AppMgrTest, FocusAndStatusFollowTheForeground) {
  TovAppMgrFocusStatus focus;
  TovAppMgrAppStatus status;
  ASSERT_EQ(kTovAppMgrOk, tovAppMgrQueryA(&focus));
  EXPECT_LT(focus.status, 0);  // bit 31: in the foreground
  ASSERT_EQ(kTovAppMgrOk, tovAppMgrGetStatus(0, &status));
  EXPECT_NE(0, status.foreground_services);

  platform::SetAppForegroundForTesting(false);
  ASSERT_EQ(kTovAppMgrOk, tovAppMgrQueryA(&focus));
  EXPECT_GE(focus.status, 0);
  ASSERT_EQ(kTovAppMgrOk, tovAppMgrGetStatus(0, &status));
  EXPECT_EQ(0, status.foreground_services);
  platform::SetAppForegroundForTesting(true);

  EXPECT_EQ(0, tovAppMgrQueryD());
  EXPECT_EQ(kTovAppMgrErrorInvalidArg, tovAppMgrQueryA(nullptr));
  EXPECT_EQ(kTovAppMgrErrorInvalidArg, tovAppMgrGetStatus(1, &status));
}

TEST(AppMgrTest, PathConversionCopiesWhatFits) {
  char out[16];
  ASSERT_EQ(kTovAppMgrOk, tovAppMgrConvertPath("app0:a/b.bin", out, sizeof(out)));
  EXPECT_STREQ("app0:a/b.bin", out);
  // Fifteen characters and the terminating null fill the 16 bytes exactly; one character more is
  // refused and leaves an empty string, not a cut-off path.
  ASSERT_EQ(kTovAppMgrOk, tovAppMgrConvertPath("exactly15chars!", out, sizeof(out)));
  EXPECT_EQ(kTovAppMgrErrorPathTooLong, tovAppMgrConvertPath("sixteen chars!!!", out, sizeof(out)));
  EXPECT_STREQ("", out);
  EXPECT_EQ(kTovAppMgrErrorInvalidArg, tovAppMgrConvertPath(nullptr, out, sizeof(out)));
  EXPECT_EQ(kTovAppMgrErrorInvalidArg, tovAppMgrConvertPath("x", out, 0));
}

}  // namespace

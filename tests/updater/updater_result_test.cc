/*
 * Checks the two lookups from result code to name against small tables of codes and spelled names,
 * and pins the number behind kResultNotSet. Each lookup is expected to answer null for a code
 * outside its own set.
 */
#include "updater/updater_result.h"

#include <gtest/gtest.h>

#include "updater/debug_font.h"
#include "updater/engine/engine_result.h"

namespace updater {
namespace {

TEST(UpdaterResultTest, EveryListedCodeHasItsOwnName) {
  struct Case {
    int32_t code;
    const char* name;
  };
  const Case kShell[] = {{kResultNotSet, "kResultNotSet"},
                         {kTextViewNotReady, "kTextViewNotReady"}};
  for (const Case& c : kShell) {
    // Adds the case's name to a failure message, since the checks in the loop share the same
    // lines.
    SCOPED_TRACE(c.name);
    ASSERT_NE(nullptr, ShellResultName(c.code));
    EXPECT_STREQ(c.name, ShellResultName(c.code));
  }
  const Case kFont[] = {{kDbgFontNotInitialized, "kDbgFontNotInitialized"},
                        {kDbgFontListFull, "kDbgFontListFull"},
                        {kDbgFontBadGeometry, "kDbgFontBadGeometry"}};
  for (const Case& c : kFont) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(nullptr, DbgFontResultName(c.code));
    EXPECT_STREQ(c.name, DbgFontResultName(c.code));
  }
  EXPECT_EQ(nullptr, ShellResultName(kEngineErrorReleaseCheckMode)) << "the engine's, not ours";
  // Zero has no name either, so whoever prints a name has to handle null.
  EXPECT_EQ(nullptr, DbgFontResultName(0));
}

TEST(UpdaterResultTest, NotSetSharesTheEnginesQueueClosedValue) {
  // The context's "not set" must keep its value; the sharing is safe only
  // while the queue-closed code stays inside the engine.
  EXPECT_EQ(static_cast<int32_t>(0x80180008), kResultNotSet);
  EXPECT_EQ(kEngineErrorQueueClosed, kResultNotSet);
}

}  // namespace
}  // namespace updater

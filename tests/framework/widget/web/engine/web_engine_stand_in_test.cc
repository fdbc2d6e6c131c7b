// The stand-in engine itself: it must catch the program's misuse and count
// faults per call over all its views.
#include "tests/support/web_engine/web_engine_stand_in.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/support/temp_unit.h"

namespace qrt_test {
namespace {

TEST(WebEngineStandInTest, ADetachedDocumentFailsTheTestOnEveryCall) {
  TempUnit unit;
  WebEngineStandIn engine;
  StandInDocumentView document(&engine, 10, 10);
  document.first_companion()->Release();
  EXPECT_EQ(0, document.SetVisibleRegion(0, 0, 1, 1)) << "one companion left: still attached";
  document.second_companion()->Release();
  EXPECT_TRUE(document.detached());
  EXPECT_NONFATAL_FAILURE((void)document.SendKeyEvent(0, 13, 13, 0), "after the document core detached");
  EXPECT_NONFATAL_FAILURE((void)document.PaintRegion(1, 1, 0, 0, 1, 1), "after the document core detached");
  EXPECT_NONFATAL_FAILURE(document.first_companion()->Release(), "released twice");
}

TEST(WebEngineStandInTest, ADestroyedViewFailsTheTestAndFaultsCountPerCallOverEveryView) {
  TempUnit unit("fault.web.SetFlag = 2:0x80001111,3:0x80002222\n");
  WebEngineStandIn engine;
  StandInWebView first(&engine, nullptr);
  StandInWebView second(&engine, nullptr);
  EXPECT_EQ(0, first.SetFlag(1));
  EXPECT_EQ(static_cast<int32_t>(0x80001111), second.SetFlag(1));
  EXPECT_EQ(static_cast<int32_t>(0x80002222), first.SetFlag(1));
  engine.SetResult("SetFlag", 9);
  EXPECT_EQ(9, second.SetFlag(1));
  first.Destroy();
  EXPECT_NONFATAL_FAILURE((void)first.Reload(), "destroyed");
  EXPECT_NONFATAL_FAILURE(first.AnswerAlert(1), "destroyed");
}

}  // namespace
}  // namespace qrt_test

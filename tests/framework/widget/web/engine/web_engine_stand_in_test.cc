// The stand-in engine itself: it must catch the program's misuse, count
// faults per call, and paint exactly the damage it has not painted yet.
#include "tests/support/web_engine/web_engine_stand_in.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <vector>

#include "framework/drawobj/web/web_obj_port.h"
#include "tests/support/temp_unit.h"

namespace qrt_test {
namespace {

// Records each Paint as (x, y, w, h) and checks its pixels.
class RecordingPort : public qel::WebObjPort {
 public:
  int32_t SetClient(qel::WebObjClient*) override { return 0; }
  int32_t Paint(int32_t source_width, int32_t source_height, int32_t bytes_per_pixel,
                const void* pixels, uint32_t, float x, float y, float w, float h) override {
    rects.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(w),
                     static_cast<int32_t>(h)});
    EXPECT_EQ(4, bytes_per_pixel);
    const auto* bytes = static_cast<const uint8_t*>(pixels);
    // The last pixel of the block is the page pixel at its bottom-right.
    const StandInPixel p = StandInPagePixel(static_cast<int32_t>(x) + source_width - 1,
                                            static_cast<int32_t>(y) + source_height - 1);
    const uint8_t* last = bytes + (static_cast<size_t>(source_width) * source_height - 1) * 4;
    EXPECT_EQ(p.r, last[0]);
    EXPECT_EQ(p.g, last[1]);
    EXPECT_EQ(p.b, last[2]);
    EXPECT_EQ(255, last[3]);
    return 0;
  }
  int32_t SetPaintArea(float, float, float, float) override { return 0; }
  int32_t PaintFinished() override { return 0; }
  int32_t Discard() override { return 0; }
  int32_t SetPixelSize(int32_t, int32_t) override { return 0; }

  struct Painted {
    int32_t x, y, w, h;
    bool operator==(const Painted&) const = default;
  };
  std::vector<Painted> rects;
};

TEST(WebEngineStandInTest, PagePixelsFollowTheirFormula) {
  struct Case {
    int32_t x, y;
    StandInPixel pixel;
  };
  const Case cases[] = {{0, 0, {0, 0, 0, 255}},
                        {255, 255, {255, 255, 0, 255}},
                        {300, 600, {44, 88, 33, 255}},
                        {959, 2999, {191, 183, 179, 255}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    const StandInPixel p = StandInPagePixel(c.x, c.y);
    EXPECT_EQ(c.pixel.r, p.r);
    EXPECT_EQ(c.pixel.g, p.g);
    EXPECT_EQ(c.pixel.b, p.b);
    EXPECT_EQ(c.pixel.a, p.a);
  }
}

TEST(WebEngineStandInTest, APaintRequestPaintsOnlyWhatWasNotPaintedSinceTheLastClear) {
  TempUnit unit;
  WebEngineStandIn engine;
  StandInDocumentView document(&engine, 100, 50);
  RecordingPort port;
  document.port = &port;
  using P = RecordingPort::Painted;
  EXPECT_EQ(0, document.PaintRegion(64, 64, 0, 0, 10, 10));
  EXPECT_EQ((std::vector<P>{{0, 0, 10, 10}}), port.rects);
  port.rects.clear();
  EXPECT_EQ(0, document.PaintRegion(64, 64, 0, 0, 10, 10));
  EXPECT_TRUE(port.rects.empty()) << "nothing new to paint";
  EXPECT_EQ(0, document.PaintRegion(64, 64, 5, 5, 10, 10));
  EXPECT_EQ((std::vector<P>{{5, 10, 10, 5}, {10, 5, 5, 5}}), port.rects);
  port.rects.clear();
  // Past the page's edge nothing is painted; fractions cover whole pixels.
  EXPECT_EQ(0, document.PaintRegion(64, 64, 95.5f, 45.5f, 20, 20));
  EXPECT_EQ((std::vector<P>{{95, 45, 5, 5}}), port.rects);
  port.rects.clear();
  EXPECT_EQ(0, document.RepaintRegion(64, 64, 0, 0, 4, 4));
  EXPECT_EQ((std::vector<P>{{0, 0, 4, 4}}), port.rects) << "a repaint paints it all again";
  port.rects.clear();
  // The suspend forgets what was painted.
  EXPECT_EQ(0, document.PaintRegion(0, 0, 0, 0, 0, 0));
  EXPECT_TRUE(port.rects.empty());
  EXPECT_EQ(0, document.PaintRegion(64, 64, 0, 0, 2, 2));
  EXPECT_EQ((std::vector<P>{{0, 0, 2, 2}}), port.rects);
  EXPECT_EQ(6u, engine.Log().LinesStartingWith("PaintRegion").size());
}

TEST(WebEngineStandInTest, ADetachedDocumentFailsTheTestOnEveryCall) {
  TempUnit unit;
  WebEngineStandIn engine;
  StandInDocumentView document(&engine, 10, 10);
  document.first_companion()->Release();
  EXPECT_EQ(0, document.SetVisibleRegion(0, 0, 1, 1)) << "one companion left: still attached";
  document.second_companion()->Release();
  EXPECT_TRUE(document.detached());
  EXPECT_NONFATAL_FAILURE((void)document.SendKeyEvent(0, 13, 13, 0), "detached document core");
  EXPECT_NONFATAL_FAILURE((void)document.PaintRegion(1, 1, 0, 0, 1, 1), "detached document core");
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

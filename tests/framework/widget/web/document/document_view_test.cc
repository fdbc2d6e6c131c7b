// The stand-in engine's document on its own, over a recording port: which
// rectangles it paints for each request (only the damage within the region
// it was asked for; repaints whole; cut to the page), the pixels it sends,
// what it logs, its programmed failures, and that a call after the core
// detached fails the test.
#include "tests/support/web_engine/document_view.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/drawobj/web/web_obj_port.h"
#include "tests/support/web_engine/web_call_log.h"

namespace qrt_test {
namespace {

using PaintedRect = StandInDocumentView::PaintedRect;

// Notes each paint and keeps the bytes of the last one.
class RecordingPort : public qel::WebObjPort {
 public:
  int32_t SetClient(qel::WebObjClient*) override { return 0; }
  // Takes the page rectangle from the float arguments, which truncate cleanly only because the
  // view sends whole pixels, and checks that the source image is the same size, so nothing is
  // scaled on the way. It always answers 0, so a failing paint in these tests comes from the
  // programmed answers.
  int32_t Paint(int32_t sw, int32_t sh, int32_t bpp, const void* pixels, uint32_t, float x,
                float y, float w, float h) override {
    rects.push_back(PaintedRect{static_cast<int32_t>(x), static_cast<int32_t>(y),
                                static_cast<int32_t>(w), static_cast<int32_t>(h)});
    EXPECT_EQ(4, bpp);
    EXPECT_EQ(sw, static_cast<int32_t>(w));
    EXPECT_EQ(sh, static_cast<int32_t>(h));
    const auto* bytes = static_cast<const uint8_t*>(pixels);
    // Copied so that a test can read the pixels after the call has returned. Rows are taken as
    // tightly packed, sw * 4 bytes each.
    last.assign(bytes, bytes + static_cast<size_t>(sw) * sh * 4);
    last_width = sw;
    return 0;
  }
  int32_t SetPaintArea(float, float, float, float) override { return 0; }
  int32_t PaintFinished() override { return 0; }
  int32_t Discard() override { return 0; }
  int32_t SetPixelSize(int32_t, int32_t) override { return 0; }

  std::vector<PaintedRect> rects;
  std::vector<uint8_t> last;
  int32_t last_width = 0;
};

// It lives in the unnamed namespace, where argument-dependent lookup from gtest's templates does
// not find it, so the tests compare inside EXPECT_TRUE instead of using EXPECT_EQ on rectangles.
bool operator==(const PaintedRect& a, const PaintedRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The view is declared last because it is built with the address of log and a lambda that reads
// answers; it is also destroyed first, while those members still exist.
class DocumentViewTest : public ::testing::Test {
 protected:
  DocumentViewTest()
      : view(
            &log,
            [this](const std::string& call) -> std::optional<int32_t> {
              // Looked up at call time by the bare call name, so a test can program an answer
              // after construction. No entry means the view gives its own result.
              auto it = answers.find(call);
              if (it == answers.end()) return std::nullopt;
              return it->second;
            },
            960, 3000) {
    view.port = &port;
  }
  WebCallLog log;
  std::map<std::string, int32_t> answers;
  RecordingPort port;
  StandInDocumentView view;
};

// The steps share one view and their order matters, because damage is measured against the region
// of the step before. Moving from rows 0-543 to 11-554 leaves 544-554 to paint; moving back
// repaints rows 0-10, although the first step had painted them. The empty region forgets
// everything, so the next step paints in full. A region from 0.5 to 100.5 grows outward to pixels
// 0-100, which is 101 wide.
TEST_F(DocumentViewTest, PaintsOnlyTheDamageWithinTheAskedRegion) {
  struct Step {
    const char* name;
    bool repaint;
    float x, y, w, h;
    std::vector<PaintedRect> painted;
  };
  const std::vector<Step> steps = {
      {"first region", false, 0, 0, 960, 544, {{0, 0, 960, 544}}},
      {"11 rows down", false, 0, 11, 960, 544, {{0, 544, 960, 11}}},
      {"back up", false, 0, 0, 960, 544, {{0, 0, 960, 11}}},
      {"the same again", false, 0, 0, 960, 544, {}},
      {"a repaint paints all", true, 0, 0, 960, 544, {{0, 0, 960, 544}}},
      {"the suspend", false, 0, 0, 0, 0, {}},
      {"after the suspend all", false, 0, 0, 960, 544, {{0, 0, 960, 544}}},
      {"sideways and down", false, 100, 100, 960, 544,
       {{100, 544, 860, 100}, {960, 100, 0, 444}}},
      {"past the page's end", false, 0, 2900, 960, 544, {{0, 2900, 960, 100}}},
      {"between pixels", false, 0.5f, 10.25f, 100, 50, {{0, 10, 101, 51}}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    port.rects.clear();
    // The zero-sized step also passes a zero surface size, which is the form a suspend takes.
    const int32_t result = s.repaint ? view.RepaintRegion(960, 544, s.x, s.y, s.w, s.h)
                                     : view.PaintRegion(s.w == 0 ? 0 : 960, s.w == 0 ? 0 : 544,
                                                        s.x, s.y, s.w, s.h);
    EXPECT_EQ(0, result);
    std::vector<PaintedRect> expected;
    for (const PaintedRect& r : s.painted) {
      // Drops strips that the page edge cut to nothing: the sideways step would reveal columns
      // from 960 on, but the page ends there.
      if (r.width > 0 && r.height > 0) expected.push_back(r);
    }
    ASSERT_EQ(expected.size(), port.rects.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_TRUE(expected[i] == port.rects[i])
          << i << ": " << port.rects[i].x << "," << port.rects[i].y << " "
          << port.rects[i].width << "x" << port.rects[i].height;
    }
  }
}

TEST_F(DocumentViewTest, SendsTheKnownPixelsBlueFirst) {
  ASSERT_EQ(0, view.RepaintRegion(960, 544, 250, 700, 20, 10));
  ASSERT_EQ(20, port.last_width);
  struct Probe {
    int32_t x, y;  // page pixel
  };
  for (const Probe p : {Probe{250, 700}, Probe{255, 709}, Probe{256, 700}, Probe{269, 704}}) {
    SCOPED_TRACE(::testing::Message() << p.x << "," << p.y);
    // Byte offset in the 20-pixel-wide copy that starts at page (250, 700). For (255, 709) it is
    // (9 * 20 + 5) * 4 = 740.
    const size_t at = (static_cast<size_t>(p.y - 700) * 20 + (p.x - 250)) * 4;
    const StandInPixel want = StandInPagePixel(p.x, p.y);
    EXPECT_EQ(want.b, port.last[at]);
    EXPECT_EQ(want.g, port.last[at + 1]);
    EXPECT_EQ(want.r, port.last[at + 2]);
    EXPECT_EQ(255, port.last[at + 3]);
  }
  // Fixed numbers, so the pattern is not checked only against itself: 44 is 300 - 256, 188 is 700
  // - 512, and blue is 33.
  const StandInPixel p = StandInPagePixel(300, 700);
  EXPECT_EQ(44, p.r);
  EXPECT_EQ(188, p.g);
  EXPECT_EQ(16 * 2 + 1, p.b);
}

TEST_F(DocumentViewTest, LogsEveryCallAndAnswersProgrammedFailures) {
  answers["SendKeyEvent"] = 5;
  answers["PaintRegion"] = -9;
  EXPECT_EQ(0, view.SetVisibleRegion(0, 10, 960, 544));
  EXPECT_EQ(5, view.SendKeyEvent(0, 13, 13, 0));
  EXPECT_EQ(0, view.SendPointerEvent(1, 480, 1500, 1, 0, 0, 0));
  EXPECT_EQ(-9, view.PaintRegion(960, 544, 0, 0, 960, 544));
  EXPECT_TRUE(port.rects.empty()) << "a refused paint paints nothing";
  // Each line holds the call name, its arguments and the result, and programmed failures are
  // logged like successes.
  const std::vector<std::string> expected = {
      "SetVisibleRegion 0 10 960 544 -> 0", "SendKeyEvent 0 13 13 0 -> 5",
      "SendPointerEvent 1 480 1500 1 0 0 0 -> 0", "PaintRegion 960 544 0 0 960 544 -> -9"};
  EXPECT_EQ(expected, log.Lines());
}

// Detaching takes both companions; after the first release alone the view still counts as
// attached.
TEST_F(DocumentViewTest, ACallAfterTheCoreDetachedFailsTheTest) {
  view.first_companion()->Release();
  EXPECT_FALSE(view.detached());
  view.second_companion()->Release();
  EXPECT_TRUE(view.detached());
  EXPECT_EQ(nullptr, view.port) << "the engine forgets the document's clients";
  // EXPECT_NONFATAL_FAILURE passes only if the statement raises exactly one nonfatal failure
  // containing the given text, so the view's own complaint is what is tested here.
  EXPECT_NONFATAL_FAILURE((void)view.PaintRegion(960, 544, 0, 0, 960, 544), "detached");
  EXPECT_NONFATAL_FAILURE((void)view.SendKeyEvent(0, 8, 0, 0), "detached");
  EXPECT_NONFATAL_FAILURE(view.first_companion()->Release(), "twice");
}

}  // namespace
}  // namespace qrt_test

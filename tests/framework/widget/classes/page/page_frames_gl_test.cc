// Pages drawn through their camera on the GPU stand-in (EGL surfaceless,
// GLES on llvmpipe), with the display writing each frame as a PNG file that
// the tests read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/effects/scene/effect_world_access.h"
#include "framework/graphics/surface/display_surface.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/box/box.h"
#include "framework/widget/classes/camera/camera.h"
#include "framework/widget/classes/page/page.h"
#include "framework/widget/classes/plane/plane.h"
#include "framework/widget/environment/effect_entry_steps.h"
#include "framework/widget/screen/screen_view.h"
#include "platform/display/display_testing.h"
#include "tests/framework/graphics/gl_frame_fixture.h"
#include "tests/framework/graphics/png_read.h"
#include "tests/framework/widget/classes/page/page_gl_fixture.h"
#include "tests/support/temp_path.h"
#include "tests/support/widget/frame_harness.h"

namespace qel::widget {
namespace {

namespace fs = std::filesystem;
using testing::FrameHarness;
using testing::FrameHarnessOptions;
using testing::HarnessGraphics;

// Matches the clear colour (0, 0, 0, 1) that Start sets on the page's screen view.
const uint32_t kClear = qel::test::Rgba(0, 0, 0, 255);
const uint32_t kRed = qel::test::Rgba(255, 0, 0, 255);

// Each test calls Start first, because the harness, page and camera do not exist before it. Planes
// are then added, and Show runs three frames and returns the last one. The page is centred on
// frame pixel (480, 272) at one unit per pixel, which is where the expected edges below come from.
class PageFramesGlTest : public testing::PageGlFixture {};

// The plane is as large as the camera's view, so the four corner pixels must be red too. A shift
// or scale error of a pixel or more would uncover an edge.
TEST_F(PageFramesGlTest, ViewSizedPlaneFillsTheFrameExactly) {
  Start(1);
  AddPlane(page, 960.0f, 544.0f, Vector4(1.0f, 0.0f, 0.0f, 1.0f));
  const qel::test::PngPixels png = Show();
  // Show only records a failed read and carries on, so this stops the test before pixels are taken
  // from a missing image.
  ASSERT_TRUE(png.ok);
  // The first entry names std::pair so that the element type can be deduced; the bare braces after
  // it have no type of their own.
  for (auto [x, y] : {std::pair{0u, 0u}, {959u, 0u}, {0u, 543u}, {959u, 543u}, {480u, 272u}}) {
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    EXPECT_TRUE(qel::test::Near(kRed, png.At(x, y)));
  }
}

// 940 x 524 in a 960 x 544 frame leaves (960 - 940) / 2 = 10 pixels at each side, so red runs from
// x 10 to 949 and y 10 to 533. The samples sit a pixel or two either side of each edge.
TEST_F(PageFramesGlTest, SmallerPlaneLeavesItsBorderExactly) {
  Start(1);
  AddPlane(page, 940.0f, 524.0f, Vector4(1.0f, 0.0f, 0.0f, 1.0f));
  const qel::test::PngPixels png = Show();
  ASSERT_TRUE(png.ok);
  // 10 pixels of clear colour on every side.
  EXPECT_TRUE(qel::test::Near(kClear, png.At(8, 272)));
  EXPECT_TRUE(qel::test::Near(kRed, png.At(11, 272)));
  EXPECT_TRUE(qel::test::Near(kRed, png.At(948, 272)));
  EXPECT_TRUE(qel::test::Near(kClear, png.At(951, 272)));
  EXPECT_TRUE(qel::test::Near(kClear, png.At(480, 8)));
  EXPECT_TRUE(qel::test::Near(kRed, png.At(480, 11)));
  EXPECT_TRUE(qel::test::Near(kRed, png.At(480, 532)));
  EXPECT_TRUE(qel::test::Near(kClear, png.At(480, 535)));
}

// The parent's alpha is 0, so the red inside its bounds can only come from the child. Unclipped,
// the child would cover x 160..800 and y 80..464, and the four outer samples would be red as well.
TEST_F(PageFramesGlTest, ClipModeOneParentScissorsItsChild) {
  Start(1);
  // A transparent 320 x 192 parent that clips, over a child twice its size.
  Plane* parent = AddPlane(page, 320.0f, 192.0f, Vector4(1.0f, 1.0f, 1.0f, 0.0f));
  parent->state_flags1_ |= kFlag1TouchClip;
  // The old clip mode bits are cleared first so that they cannot combine with the new mode 1. The
  // cast is there because the bit operations yield an int.
  parent->draw_flags_ = static_cast<uint16_t>((parent->draw_flags_ & ~kDrawFlagClipModeMask) | 1);
  AddPlane(parent, 640.0f, 384.0f, Vector4(1.0f, 0.0f, 0.0f, 1.0f));
  const qel::test::PngPixels png = Show();
  ASSERT_TRUE(png.ok);
  // The parent covers x 320..640 and y 176..368 of the frame.
  EXPECT_TRUE(qel::test::Near(kRed, png.At(480, 272)));
  EXPECT_TRUE(qel::test::Near(kRed, png.At(322, 178)));
  EXPECT_TRUE(qel::test::Near(kRed, png.At(637, 365)));
  EXPECT_TRUE(qel::test::Near(kClear, png.At(317, 272))) << "left of the parent";
  EXPECT_TRUE(qel::test::Near(kClear, png.At(643, 272))) << "right of it";
  EXPECT_TRUE(qel::test::Near(kClear, png.At(480, 172))) << "above it";
  EXPECT_TRUE(qel::test::Near(kClear, png.At(480, 371))) << "below it";
}

TEST_F(PageFramesGlTest, DisplayAngleOfHalfPiTurnsThePage) {
  Start(2);  // the display mode turned by pi / 2
  // The camera turns by the opposite sign of the display mode's angle. The samples below are
  // symmetrical about the centre, so this line is what pins the direction.
  EXPECT_NEAR(-1.5707964f, camera->GetAngle(0), 1e-5f);
  // 300 wide and 100 high on the page: 100 wide and 300 high in the frame.
  AddPlane(page, 300.0f, 100.0f, Vector4(1.0f, 0.0f, 0.0f, 1.0f));
  const qel::test::PngPixels png = Show();
  ASSERT_TRUE(png.ok);
  EXPECT_TRUE(qel::test::Near(kRed, png.At(480, 272)));
  // Turned, the plane covers x 430..530 and y 122..422. Unturned it would cover x 330..630 and y
  // 222..322, so y 132 and 412 would be clear and x 420 and 540 red.
  EXPECT_TRUE(qel::test::Near(kRed, png.At(480, 272 - 140)));
  EXPECT_TRUE(qel::test::Near(kRed, png.At(480, 272 + 140)));
  EXPECT_TRUE(qel::test::Near(kClear, png.At(480 - 60, 272)));
  EXPECT_TRUE(qel::test::Near(kClear, png.At(480 + 60, 272)));
  // Red at x 435 and clear at 420 place the left edge between them, near the expected 430.
  EXPECT_TRUE(qel::test::Near(kRed, png.At(480 - 45, 272)));
}

TEST_F(PageFramesGlTest, VerticalBoxStacksThreeColouredPlanes) {
  Start(1);
  // The box gets no size here; the planes' own sizes and the vertical layout decide where each one
  // lands, in the order they are added.
  auto* box = NewForTest<Box>(page, 0);
  box->SetLayoutType(kBoxLayoutVertical);
  const uint32_t kGreen = qel::test::Rgba(0, 255, 0, 255);
  const uint32_t kBlue = qel::test::Rgba(0, 0, 255, 255);
  AddPlane(box, 200.0f, 100.0f, Vector4(1.0f, 0.0f, 0.0f, 1.0f));
  AddPlane(box, 200.0f, 100.0f, Vector4(0.0f, 1.0f, 0.0f, 1.0f));
  AddPlane(box, 200.0f, 100.0f, Vector4(0.0f, 0.0f, 1.0f, 1.0f));
  const qel::test::PngPixels png = Show();
  ASSERT_TRUE(png.ok);
  // The 200 x 300 stack sits in the middle of the frame, the first child on
  // top: rows 122..222 red, 222..322 green, 322..422 blue, x 380..580.
  EXPECT_TRUE(qel::test::Near(kRed, png.At(480, 125)));
  // Samples lie 3 pixels inside each colour's band, so red at y 219 and green at y 225 hold the
  // border at 222 and leave no room for a wide gap. The clear samples lie 4 or more pixels outside
  // the stack.
  EXPECT_TRUE(qel::test::Near(kRed, png.At(383, 219)));
  EXPECT_TRUE(qel::test::Near(kGreen, png.At(480, 225)));
  EXPECT_TRUE(qel::test::Near(kGreen, png.At(577, 319)));
  EXPECT_TRUE(qel::test::Near(kBlue, png.At(480, 325)));
  EXPECT_TRUE(qel::test::Near(kBlue, png.At(480, 419)));
  EXPECT_TRUE(qel::test::Near(kClear, png.At(480, 118))) << "above the stack";
  EXPECT_TRUE(qel::test::Near(kClear, png.At(480, 426))) << "below it";
  EXPECT_TRUE(qel::test::Near(kClear, png.At(376, 272))) << "left of it";
  EXPECT_TRUE(qel::test::Near(kClear, png.At(584, 272))) << "right of it";
}

}  // namespace
}  // namespace qel::widget

// A text object drawn for real: the graphics start-up starts the text
// system through its seam with the slot fonts, the text thread lays out and
// renders the text, and the object draws it through the basic drawer on the
// GPU stand-in; the frame read back shows the text's colour inside its box,
// right-aligned lines where they belong, and nothing outside the box.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "framework/drawobj/pass/current_render_pass.h"
#include "framework/drawobj/pass/render_state.h"
#include "framework/drawobj/text/text_obj.h"
#include "framework/drawobj/text/text_result.h"
#include "framework/drawobj/text/text_system.h"
#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/graphics/surface/graphics_seams.h"
#include "framework/graphics/surface/graphics_start.h"
#include "tests/framework/drawobj/font/font_test_support.h"
#include "tests/framework/drawobj/pass/replay_render_state.h"
#include "tests/framework/graphics/gl_frame_fixture.h"

namespace qel {
namespace {

using test::Channel;

constexpr int16_t kWidth = 160;
constexpr int16_t kHeight = 80;
constexpr uint32_t kTextPoolBytes = 2u << 20;

class TextObjGlTest : public test::GlFrameTest {
 protected:
  static void SetUpTestSuite() { test::StartGlContext(); }
  static void TearDownTestSuite() { test::StopGlContext(); }

  void SetUp() override {
    GlFrameTest::SetUp();
    saved_seam_ = GetTextSeam();
    RegisterTextSeam();
    const std::filesystem::path slots = std::filesystem::path(QRT_TEST_FONT_DIR) / "slots";
    const char* names[4] = {"slot0.otf", "slot1.otf", "slot2.otf", "slot3.ttf"};
    for (int i = 0; i < 4; ++i) fonts_[i] = qel_test::ReadBytes(slots / names[i]);
    text_pool_ = GraphMem::Alloc(0, kTextPoolBytes, "TovQelTextSurfaceMemory", nullptr);
    ASSERT_NE(nullptr, text_pool_);
    SetDefaultSurfacePool(pool_);
    GraphicsUtilityParams params;
    params.text_pool_base = text_pool_;
    params.text_pool_size = kTextPoolBytes;
    params.language = 1;
    for (int i = 0; i < 4; ++i) {
      params.font_memory[i] = {fonts_[i].data(), static_cast<uint32_t>(fonts_[i].size())};
    }
    ASSERT_EQ(0, GraphicsUtilityInit(params));
    ASSERT_NE(nullptr, GetTextQueue());
    pass_ = RenderState::Create(nullptr, String("page"), 0, 0, RenderState::kDefaultBufferSize);
  }
  void TearDown() override {
    SetCurrentRenderPasses(nullptr, nullptr);
    delete pass_;
    SetDefaultSurfacePool(nullptr);
    GraphicsUtilityTerm();  // text shut-down through the seam
    EXPECT_EQ(nullptr, GetTextQueue());
    SetTextSeam(saved_seam_);
    GraphMem::Free(0, text_pool_);
    GlFrameTest::TearDown();
  }

  // Frames of the widget core until the text thread has nothing left to do
  // for the object, then one more that draws what it prepared.
  void Settle(TextObj* object) {
    for (int frame = 0; frame < 2000; ++frame) {
      SetCurrentRenderPasses(pass_, nullptr);
      DrawPass draw_pass;
      object->Validate();
      object->StepRedraw(&world_);
      object->Update(&world_, kDrawObjNoColor, &draw_pass, 1.0f);
      SetCurrentRenderPasses(nullptr, nullptr);
      pass_->DestroyCalls();
      if ((object->layout()->GetState() & 0x0377) == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    object->Validate();
  }
  void DrawFrame(TextObj* object) {
    SetCurrentRenderPasses(pass_, nullptr);
    DrawPass draw_pass;
    object->Validate();
    object->Update(&world_, kDrawObjNoColor, &draw_pass, 1.0f);
    SetCurrentRenderPasses(nullptr, nullptr);
    test::ReplayRenderState(pass_);
  }
  Surface* Screen() {
    Surface* target = Target(kWidth, kHeight);
    ClearTo(0, 0, 0, 1);
    const float hw = kWidth / 2.0f;
    const float hh = kHeight / 2.0f;
    context_->Projection().LoadMatrix(Matrix4::Ortho(-hw, hw, -hh, hh, -1.0f, 1.0f));
    context_->View().LoadIdentity();
    context_->Model().LoadIdentity();
    return target;
  }

  TextSeam saved_seam_;
  std::string fonts_[4];
  void* text_pool_ = nullptr;
  RenderState* pass_ = nullptr;
  Matrix4 world_ = Matrix4::Identity();
};

bool IsRed(uint32_t p) { return Channel(p, 0) > 120 && Channel(p, 1) < 80 && Channel(p, 2) < 80; }
bool IsBlack(uint32_t p) { return Channel(p, 0) < 8 && Channel(p, 1) < 8 && Channel(p, 2) < 8; }

TEST_F(TextObjGlTest, ATextObjectShowsItsRightAlignedLinesInsideItsBox) {
  Surface* target = Screen();
  TextObj object(0x01);
  // A 120 x 60 box centred 10 pixels left of the screen's centre: its
  // top-left corner is at pixel (10, 10) of the frame.
  object.SetPos(Vector4(-10, 0, 0, 0));
  object.SetSize(Vector4(120, 60, 0, 0));
  const WString text(u"Wide line\nend");
  ASSERT_GT(object.SetString(&text), 0);
  const float red[4] = {1, 0, 0, 1};
  ASSERT_GT(object.SetRangeColorStyle(TextStyle::kFontColor, 0, 0, red), 0);
  ASSERT_GT(object.SetRangeFloatStyle(TextStyle::kFontSize, 0, 0, 22.0f), 0);
  ASSERT_GT(object.SetIntProperty(TextLayout::kTextAlign, 2), 0);
  Settle(&object);
  TextLineInfo first, second;
  ASSERT_EQ(kTextOk, object.GetLineInfo(0, &first));
  ASSERT_EQ(kTextOk, object.GetLineInfo(1, &second));
  ASSERT_GT(first.rect.width, second.rect.width);

  DrawFrame(&object);
  const std::vector<uint32_t> p = Pixels(target, "text_obj_two_lines");
  int red_first = 0, red_second = 0;
  int second_min_x = kWidth;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t pixel = At(p, kWidth, x, y);
      const bool in_box = x >= 10 && x < 130 && y >= 10 && y < 70;
      if (!in_box) {
        EXPECT_TRUE(IsBlack(pixel)) << "outside the box " << x << "," << y;
        continue;
      }
      if (!IsRed(pixel)) continue;
      const float box_y = static_cast<float>(y - 10);
      if (box_y < second.rect.y) {
        ++red_first;
      } else {
        ++red_second;
        second_min_x = std::min(second_min_x, x - 10);
      }
    }
  }
  EXPECT_GT(red_first, 60);
  EXPECT_GT(red_second, 20);
  // The short line starts where right alignment put it.
  EXPECT_GE(static_cast<float>(second_min_x) + 1.0f, second.rect.x);
}

TEST_F(TextObjGlTest, TheSelectionAndTheCaretLieWhereTheLayoutPutThem) {
  Surface* target = Screen();
  TextObj object(0x01);
  object.SetPos(Vector4(-10, 0, 0, 0));  // the box's top-left at pixel (10, 10)
  object.SetSize(Vector4(120, 60, 0, 0));
  const WString text(u"Hello world");
  ASSERT_GT(object.SetString(&text), 0);
  ASSERT_GT(object.SetRangeFloatStyle(TextStyle::kFontSize, 0, 0, 20.0f), 0);
  ASSERT_EQ(kTextOk, object.SetCaretVisible(1));
  Settle(&object);
  ASSERT_EQ(kTextOk, object.SetSelection(0, 5));
  ASSERT_EQ(kTextOk, object.SetCaretPos(6));
  const float blue[4] = {0, 0, 1, 1};
  ASSERT_EQ(kTextOk, object.SetSelectionColor(blue));
  TextGlyphInfo end_of_hello, caret;
  ASSERT_EQ(kTextOk, object.GetGlyphInfo(5, &end_of_hello));
  ASSERT_EQ(kTextOk, object.GetGlyphInfo(6, &caret));
  TextLineInfo line;
  ASSERT_EQ(kTextOk, object.GetLineInfo(0, &line));

  DrawFrame(&object);
  const std::vector<uint32_t> p = Pixels(target, "text_obj_selection_caret");
  const int middle = 10 + static_cast<int>(line.rect.y + line.rect.height * 0.5f);
  int caret_columns = 0, caret_first = -1, selected_last = -1;
  for (int x = 0; x < kWidth; ++x) {
    const uint32_t pixel = At(p, kWidth, x, middle);
    if (Channel(pixel, 0) == 140 && Channel(pixel, 1) == 247 && Channel(pixel, 2) == 0) {
      ++caret_columns;
      if (caret_first < 0) caret_first = x;
    }
    // The blue selection behind the white text.
    if (Channel(pixel, 0) < 100 && Channel(pixel, 2) > 200) selected_last = x;
  }
  EXPECT_EQ(3, caret_columns);
  EXPECT_EQ(10 + static_cast<int>(caret.x), caret_first);
  // The selection ends where "Hello" ends; the text after the space is not
  // covered, only drawn.
  EXPECT_NEAR(10.0f + end_of_hello.x, static_cast<float>(selected_last) + 1.0f, 1.0f);
  for (int x = 10; x < 10 + static_cast<int>(end_of_hello.x); ++x) {
    EXPECT_FALSE(IsBlack(At(p, kWidth, x, middle))) << "a hole in the selection at " << x;
  }
}

}  // namespace
}  // namespace qel

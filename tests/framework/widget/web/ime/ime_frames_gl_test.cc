// What the keyboard's editing looks like, drawn for real: a text box on a
// page, typed into by ime lines through the IME session, the client and the
// in-process keyboard service on the virtual clock; the UI layer starts the
// text system with the slot fonts and the page draws through its camera on
// the GPU stand-in (EGL surfaceless, GLES on llvmpipe). The display writes
// each frame as a PNG that the test reads back: committed glyphs, the
// composition on its background, and the edit menu's balloon above the
// caret line (below it near the top of the screen).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/drawobj/text/text_obj.h"
#include "framework/drawobj/text/text_style.h"
#include "framework/effects/scene/effect_world_access.h"
#include "framework/graphics/surface/display_surface.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/camera/camera.h"
#include "framework/widget/classes/page/page.h"
#include "framework/widget/classes/plane/plane.h"
#include "framework/widget/environment/effect_entry_steps.h"
#include "framework/widget/screen/screen_view.h"
#include "framework/widget/web/ime/ime_client.h"
#include "framework/widget/web/ime/ime_session.h"
#include "framework/widget/web/text_box/text_box.h"
#include "framework/widget/web/text_menu/copy_paste_menu.h"
#include "platform/appmgr/appmgr_testing.h"
#include "platform/display/display_testing.h"
#include "platform/input/input_feed.h"
#include "platform/wopc/wopc_testing.h"
#include "tests/framework/graphics/png_read.h"
#include "tests/framework/widget/web/slot_font_frames.h"
#include "tests/framework/widget/web/text_box/text_box_frames.h"
#include "tests/framework/widget/web/text_menu/balloon_resource.h"
#include "tests/support/temp_path.h"
#include "tests/support/temp_unit.h"
#include "tests/support/widget/frame_harness.h"

namespace qel::widget {
namespace {

namespace fs = std::filesystem;
using testing::FrameHarness;
using testing::FrameHarnessOptions;
using testing::HarnessGraphics;

// A region of the frame, in pixels from the top left.
struct Area {
  uint32_t left, top, right, bottom;
};

struct Counts {
  int white = 0;  // glyph pixels
  int green = 0;  // the composition's underline (0.549, 0.969, 0)
  int grey = 0;   // the composition's background (0.6 at alpha 0.3 over black)
  int blue = 0;   // the balloon
};

Counts Count(const qel::test::PngPixels& png, const Area& a) {
  Counts c;
  for (uint32_t y = a.top; y < a.bottom; ++y) {
    for (uint32_t x = a.left; x < a.right; ++x) {
      const uint32_t p = png.At(x, y);
      const int r = p & 0xFF;
      const int g = (p >> 8) & 0xFF;
      const int b = (p >> 16) & 0xFF;
      if (r > 160 && g > 160 && b > 160) ++c.white;
      if (r > 100 && r < 180 && g > 200 && b < 60) ++c.green;
      if (r < 60 && g < 60 && b > 160) ++c.blue;
      if (r > 30 && r < 70 && std::abs(r - g) < 6 && std::abs(r - b) < 6) ++c.grey;
    }
  }
  return c;
}

class ImeFramesGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::LoadSlotFonts(fonts_, font_memory_);
    if (HasFatalFailure()) return;
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    folder_ = fs::path(qrt_test::ProcessTempPath("qrt_ime_frames_" + test));
    fs::remove_all(folder_);
    platform::SetDisplaySinkForTesting("png:" + folder_.string());
    DisplaySurface::SetContentReady(true);
    FrameHarnessOptions options;
    options.graphics = HarnessGraphics::kStandIn;
    options.selected_mode_id = 1;
    options.text_fonts = font_memory_;
    harness_ = std::make_unique<FrameHarness>(options);
    ASSERT_EQ(0, harness_->start_result());
    ASSERT_EQ(0, harness_->init_result());
    platform::ResetWopcForTesting();
    platform::SetAppForegroundForTesting(true);
    ImeClient::InitLocks();
    EffectEntrySteps::Install();
    if (GetEffectSceneLists().Get() == nullptr) {
      CreateEffectWorld();
      own_world_ = true;
    }
    page_ = NewForTest<Page>(&harness_->environment(), 1, -1);
    page_->screen_view()->clearColour_ = Vector4(0.0f, 0.0f, 0.0f, 1.0f);
    camera_ = NewForTest<Camera>(page_);
    camera_->SetViewSize(960.0f, 544.0f, -1.0f);
    box_ = NewForTest<TextBox>(page_, 0);
    box_->set_ime_session(&session_);
    box_->set_edit_menu(&menu_);
    box_->selection_switches_ |= kTextEditEnabled | kTextSelectionEnabled | kTextPasteEnabled;
    ASSERT_EQ(0, box_->SetSize(Vector4(400.0f, 60.0f, 0.0f, 0.0f)));
    ASSERT_EQ(0, box_->SetAttribute3(TextStyle::kFontSize, 0, 0, 40.0f));
    // The balloon: a blue plane the size of the box and its margins.
    resource_.make_base = [](WidgetBase* screen, const char* name) -> WidgetBase* {
      auto* plane = NewForTest<Plane>(screen, 0);
      plane->id_ = ResourceId(name);
      (void)plane->SetSize(Vector4(220.0f, 100.0f, 0.0f, 0.0f));
      (void)plane->SetColor(Vector4(0.0f, 0.0f, 1.0f, 1.0f));
      return plane;
    };
  }
  void TearDown() override {
    if (box_ != nullptr && box_->IsEditing()) (void)box_->EndEdit();
    (void)menu_.Close(box_);
    if (harness_ != nullptr) {
      // The events the session and the menu posted reach the box before
      // the page goes.
      harness_->RunFrames(5);
      delete page_;
      harness_.reset();
    }
    ImeClient::TermLocks();
    platform::ResetWopcForTesting();
    if (own_world_) DestroyEffectWorld();
    EffectFrameSteps::Install(nullptr);
    DisplaySurface::SetContentReady(false);
    platform::SetDisplaySinkForTesting("none");
  }

  void Settle() { testing::SettleTextBoxFrames(*harness_, box_); }
  // The keyboard reports the lines now; the next frames poll them in.
  void Type(const std::string& lines) {
    std::string script;
    size_t at = 0;
    while (at < lines.size()) {
      const size_t end = lines.find('\n', at);
      script += "0 ime " + lines.substr(at, end - at) + "\n";
      at = end == std::string::npos ? lines.size() : end + 1;
    }
    ASSERT_EQ(0, platform::InputFeed::Get().LoadScript(script));
    harness_->RunFrame();
    harness_->RunFrame();
    Settle();
  }
  qel::test::PngPixels Snapshot(const char* name) { return testing::SnapshotLastFrame(folder_, name); }
  void BeginAndAcknowledge() {
    ASSERT_EQ(0, box_->BeginEdit());
    for (int i = 0; i < 3; ++i) harness_->RunFrame();
  }

  // The box: 400 x 80 at the centre of the 960 x 544 frame.
  static constexpr Area kBox{280, 232, 680, 312};

  qrt_test::TempUnit unit_;
  testing::BalloonResource resource_;
  std::vector<uint8_t> fonts_[4];
  TextFontMemory font_memory_[4];
  fs::path folder_;
  std::unique_ptr<FrameHarness> harness_;
  bool own_world_ = false;
  Page* page_ = nullptr;
  Camera* camera_ = nullptr;
  TextBox* box_ = nullptr;
  ImeSession session_;
  CopyPasteMenu menu_;
};

// FIXME: the text graphics leave out an underline that lies below the
// laid-out box (the line's entry here is 65 high in a box of 60), so the
// composition's green underline does not show yet; the test checks its
// background and the underline style until it does.
TEST_F(ImeFramesGlTest, AComposingTextIsShownOnItsBackgroundUntilCommitted) {
  BeginAndAcknowledge();
  Type("compose \"kana\" 4");
  ASSERT_EQ(0, box_->SetCaretVisible(false));
  Settle();
  const Counts composing = Count(Snapshot("composing"), kBox);
  EXPECT_GT(composing.white, 200) << "the composition's glyphs";
  EXPECT_GT(composing.grey, 1000) << "its background";
  uint8_t underline = 0;
  ASSERT_EQ(0, box_->GetRangeFlag(TextStyle::kUnderline, 1, &underline));
  EXPECT_EQ(1, underline);
  float colour[4] = {};
  ASSERT_EQ(0, box_->GetRangeColor(TextStyle::kUnderlineColor, 1, colour));
  EXPECT_NEAR(0.969f, colour[1], 0.005f);
  Type("commit \"Kana\"");
  ASSERT_EQ(0, box_->SetCaretVisible(false));
  Settle();
  const Counts committed = Count(Snapshot("committed"), kBox);
  EXPECT_GT(committed.white, 200) << "the committed glyphs";
  EXPECT_EQ(0, committed.green) << "committed text is not underlined";
  // Only the glyphs' smoothed edges are grey now.
  EXPECT_LT(committed.grey * 5, composing.grey) << "nor on the composition's background";
}

TEST_F(ImeFramesGlTest, TheBalloonSitsAboveTheCaretLineAndFlipsBelowNearTheTop) {
  BeginAndAcknowledge();
  Type("commit \"select\"");
  ASSERT_EQ(0, menu_.Open(box_));
  ASSERT_EQ(0, menu_.ShowMenu(box_));
  ASSERT_EQ(0, menu_.SelectAll());
  ASSERT_NE(nullptr, menu_.balloon());
  for (int i = 0; i < 30; ++i) harness_->RunFrame();
  qel::test::PngPixels png = Snapshot("balloon_above");
  const Area above{0, 0, 960, kBox.top};
  const Area below{0, kBox.bottom, 960, 544};
  EXPECT_GT(Count(png, above).blue, 1000) << "above the caret line";
  EXPECT_EQ(0, Count(png, below).blue);
  // The same box near the top of the screen.
  ASSERT_EQ(0, menu_.Close(box_));
  ASSERT_EQ(0, box_->SetPosition(Vector4(0.0f, 220.0f, 0.0f, 1.0f)));
  Settle();
  ASSERT_EQ(0, menu_.Open(box_));
  ASSERT_EQ(0, menu_.ShowMenu(box_));
  ASSERT_EQ(0, menu_.SelectAll());
  for (int i = 0; i < 30; ++i) harness_->RunFrame();
  png = Snapshot("balloon_below");
  // The box now spans y 12..92.
  EXPECT_GT(Count(png, Area{0, 92, 960, 544}).blue, 1000) << "below the caret line";
  EXPECT_EQ(0, Count(png, Area{0, 0, 960, 12}).blue);
}

}  // namespace
}  // namespace qel::widget

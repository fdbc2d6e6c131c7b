// A text box drawn for real on a page: the UI layer starts the text system
// with the slot fonts, the text thread lays out and renders the box's text,
// and the page draws it through its camera on the GPU stand-in (EGL
// surfaceless, GLES on llvmpipe); the display writes each frame as a PNG
// file that the test reads back. Typed characters show as glyphs, the caret
// shows and then fades with its blink, and a masked text shows its last
// character while it is revealed and hides it again once masked again.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/drawobj/text/text_obj.h"
#include "framework/drawobj/text/text_style.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/web/text_box/text_box.h"
#include "framework/widget/web/text_box/text_input_interface.h"
#include "tests/framework/widget/web/slot_font_frames.h"
#include "tests/framework/widget/web/text_box/text_box_frames.h"

namespace qel::widget {
namespace {

namespace fs = std::filesystem;

// The box: 400 x 60 at the centre of the 960 x 544 frame.
constexpr uint32_t kLeft = 280;
constexpr uint32_t kTop = 242;
constexpr uint32_t kRight = 680;
constexpr uint32_t kBottom = 302;

class OpenSession : public TextInputInterface {
 public:
  TextBox* GetTextBox() override { return nullptr; }
  int32_t Open(TextBox*) override { return 0; }
  int32_t Close(TextBox*) override { return 0; }
  int32_t Poll(TextBox*) override { return 0; }
  int32_t OnTextChanged(TextBox*) override { return 0; }
  int32_t EndComposition(TextBox*, uint8_t) override { return 0; }
  int32_t RefreshMask(TextBox*) override { return 0; }
};

struct Counts {
  int white = 0;  // glyph pixels
  int red = 0;    // caret pixels
};

class TextBoxFramesGlTest : public testing::SlotFontPageFixture {
 protected:
  TextBoxFramesGlTest() : SlotFontPageFixture("qrt_text_box_frames_") {}
  void SetUp() override {
    StartWithSlotFonts();
    if (HasFatalFailure()) return;
    box_ = NewForTest<TextBox>(page, 0);
    box_->set_ime_session(&session_);
    box_->selection_switches_ |= kTextEditEnabled;
    ASSERT_EQ(0, box_->SetSize(Vector4(400.0f, 60.0f, 0.0f, 0.0f)));
    ASSERT_EQ(0, box_->SetAttribute3(TextStyle::kFontSize, 0, 0, 40.0f));
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    ASSERT_EQ(0, box_->SetCaretColor(red));
  }

  void Settle() { testing::SettleTextBoxFrames(*harness_, box_); }
  // The last frame shown, kept under `name` beside the others.
  static Counts Count(const qel::test::PngPixels& png) {
    Counts c;
    for (uint32_t y = kTop; y < kBottom; ++y) {
      for (uint32_t x = kLeft; x < kRight; ++x) {
        const uint32_t p = png.At(x, y);
        const int r = p & 0xFF;
        const int g = (p >> 8) & 0xFF;
        const int b = (p >> 16) & 0xFF;
        if (r > 160 && g > 160 && b > 160) ++c.white;
        if (r > 160 && g < 60 && b < 60) ++c.red;
      }
    }
    return c;
  }
  static int Differing(const qel::test::PngPixels& a, const qel::test::PngPixels& b) {
    int n = 0;
    for (uint32_t y = kTop; y < kBottom; ++y) {
      for (uint32_t x = kLeft; x < kRight; ++x) n += a.At(x, y) != b.At(x, y) ? 1 : 0;
    }
    return n;
  }
  void Type(const char16_t* text) {
    for (const char16_t* c = text; *c != 0; ++c) {
      uint32_t length = 0;
      ASSERT_EQ(0, box_->GetLength(&length));
      const char16_t one[2] = {*c, 0};
      ASSERT_EQ(0, box_->ReplaceText(length, 0, WString(one)));
      Settle();
      ASSERT_EQ(0, box_->SetCaretPos(length + 1));
    }
  }

  TextBox* box_ = nullptr;
  OpenSession session_;
};

TEST_F(TextBoxFramesGlTest, TypedGlyphsShowAndTheCaretShowsThenFades) {
  ASSERT_EQ(0, box_->BeginEdit());
  Type(u"Hello");
  Settle();
  // A move restarts the blink: the caret shows for 500 ms...
  ASSERT_EQ(0, box_->SetCaretPos(5));
  harness_->RunFrame();
  harness_->RunFrame();
  const Counts shown = Count(Snapshot("caret_shown"));
  EXPECT_GT(shown.white, 200) << "the glyphs of Hello";
  EXPECT_GT(shown.red, 40) << "the caret";
  // ...fades over 100 ms and stays hidden for 500 ms.
  for (int i = 0; i < 28 + 6 + 10; ++i) harness_->RunFrame();
  const Counts faded = Count(Snapshot("caret_faded"));
  EXPECT_EQ(0, faded.red);
  EXPECT_GT(faded.white, 200);
  uint32_t caret = 0;
  ASSERT_EQ(0, box_->GetCaretPos(&caret));
  EXPECT_EQ(5u, caret);
}

TEST_F(TextBoxFramesGlTest, AMaskedTextShowsARevealedCharacterUntilMaskedAgain) {
  ASSERT_EQ(0, box_->SetString(u"abcde"));
  ASSERT_EQ(0, box_->SetRangeFlag(TextStyle::kMask, 0, 0, true));
  Settle();
  const qel::test::PngPixels masked = Snapshot("masked");
  EXPECT_GT(Count(masked).white, 50) << "the mask characters";
  // The newest character in clear, as the input session shows it.
  ASSERT_EQ(0, box_->SetRangeFlag(TextStyle::kMask, 4, 1, false));
  Settle();
  const qel::test::PngPixels revealed = Snapshot("revealed");
  EXPECT_GT(Differing(masked, revealed), 20);
  // 2000 ms later it is masked again.
  for (int i = 0; i < 120; ++i) harness_->RunFrame();
  ASSERT_EQ(0, box_->SetRangeFlag(TextStyle::kMask, 4, 1, true));
  Settle();
  const qel::test::PngPixels again = Snapshot("masked_again");
  EXPECT_EQ(0, Differing(masked, again));
}

}  // namespace
}  // namespace qel::widget

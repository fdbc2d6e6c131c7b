// What the text widget tests share: a page on an environment whose text
// objects are laid out by the test itself over the fixed-metric glyph
// source (every character 10 units wide and lines 20 high at the default
// size), after each headless frame, as the text thread would; and a menu
// that records what the text widgets ask of it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/drawobj/text/text_queue.h"
#include "framework/drawobj/text/text_system_testing.h"
#include "framework/widget/web/text/text.h"
#include "framework/widget/web/text/text_menu_interface.h"
#include "tests/framework/drawobj/text/fake_font_rasterizer.h"
#include "tests/framework/widget/classes/class_test_support.h"

namespace qel::widget::testing {

class RecordingMenu : public TextMenuInterface {
 public:
  int32_t Open(Text* widget) override { return Note("open", widget); }
  int32_t Close(Text* widget) override { return Note("close", widget); }
  int32_t FollowPoint(Text* widget, const Vector2& point) override {
    last_point = point;
    return Note("follow", widget);
  }
  int32_t ShowMenu(Text* widget) override { return Note("show", widget); }
  int32_t HideMenu(Text* widget) override { return Note("hide", widget); }

  std::vector<std::string> calls;
  Vector2 last_point;

 private:
  int32_t Note(const char* what, Text*) {
    calls.push_back(what);
    return 0;
  }
};

class TextPageTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    SetTextQueueForTesting(&queue_);
  }
  void TearDown() override {
    PageTest::TearDown();
    while (queue_.count() > 0) {
      SharedRef<TextLayout> layout;
      (void)queue_.Pop(&layout);
    }
    SetTextQueueForTesting(nullptr);
  }
  // Lays out everything queued, as the text thread would.
  void LayOut() {
    while (queue_.count() > 0) {
      SharedRef<TextLayout> layout;
      if (queue_.Pop(&layout) != 0) continue;
      EXPECT_LE(0, layout->Render(&fonts_, nullptr, nullptr));
    }
  }
  // Headless frames, each followed by the text thread's work.
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      frames->Run();
      LayOut();
    }
  }
  // Frames until the widget reads ready (at most 10).
  void UntilReady(WidgetBase* w) {
    for (int i = 0; i < 10 && w->state_ != kWidgetStateReady; ++i) Frames();
    ASSERT_EQ(kWidgetStateReady, w->state_);
  }
  static Vector2 Visible(Text* text) {
    Vector2 v;
    EXPECT_EQ(0, text->GetVectorAttribute(TextLayout::kVisiblePos, &v));
    return v;
  }

  TextQueue queue_;
  qel_test::FakeFontRasterizer fonts_;
};

}  // namespace qel::widget::testing

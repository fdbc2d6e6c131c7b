// What the layout tests share: a TextLayout with its TextGraphics (no
// locks) over the fixed-metric fake rasterizer and a text surface cache,
// with passes run synchronously on the test's thread.
//
// The fake's default font (size 20): line height 20, ascent 15, every
// character 10 wide.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "framework/drawobj/text/text_graphics.h"
#include "framework/drawobj/text/text_layout.h"
#include "framework/drawobj/text/text_result.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/drawobj/text/fake_font_rasterizer.h"
#include "tests/framework/drawobj/text/text_test_support.h"

namespace qel_test {

// (first, count) of each run of a line.
using RunSpans = std::vector<std::pair<uint32_t, uint32_t>>;

class LayoutTest : public TextCacheTest {
 public:
  LayoutTest() {
    graphics_ = qel::NewForTest<qel::TextGraphics>(nullptr);
    layout_ = qel::UniqueForTest<qel::TextLayout>(graphics_, nullptr);
  }
  void TearDown() override {
    layout_.reset();
    TextCacheTest::TearDown();
  }

  // One synchronous pass.
  int32_t Pass() { return layout_->Render(&fonts_, with_emoji_ ? &emoji_ : nullptr, cache_.get()); }
  // Sets the text and lays it out.
  void Lay(const char16_t* text) {
    ASSERT_GE(layout_->SetString(qel::WString(text)), 0);
    // An empty text marks nothing on a new layout; lay it out anyway.
    layout_->SetStateBits(qel::TextLayout::kMarkLayout);
    ASSERT_EQ(qel::kTextOk, Pass());
  }
  void SetBox(float width, float height) {
    const float size[2] = {width, height};
    ASSERT_GE(layout_->SetVectorProperty(qel::TextLayout::kSize, size), 0);
  }
  void SetFlag(int32_t id, bool on = true) {
    ASSERT_GE(layout_->SetBoolProperty(id, on ? 1 : 0), 0);
  }

  uint32_t LineCount() const { return static_cast<uint32_t>(layout_->lines().size()); }
  RunSpans Runs(uint32_t line) const {
    RunSpans spans;
    for (const qel::GlyphRun* run : layout_->lines()[line]->runs) {
      spans.emplace_back(run->first, run->count);
    }
    return spans;
  }
  const qel::TextLine& Line(uint32_t index) const { return *layout_->lines()[index]; }
  float X(uint32_t pos) const { return layout_->chars()[pos].x; }

  FakeFontRasterizer fonts_;
  FakeEmojiFont emoji_;
  bool with_emoji_ = false;
  qel::TextGraphics* graphics_ = nullptr;  // owned by the layout
  std::unique_ptr<qel::TextLayout> layout_;
};

}  // namespace qel_test

// A layout of a long text with the global heap running out: every budget
// ends in a laid-out text or the text layer's out-of-memory code, and the
// layout, its lines, runs and styles all go again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/drawobj/text/text_graphics.h"
#include "framework/drawobj/text/text_layout.h"
#include "framework/drawobj/text/text_result.h"
#include "framework/drawobj/text/text_style.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/string/string_result.h"
#include "framework/runtime/string/wstring.h"
#include "tests/framework/drawobj/text/fake_font_rasterizer.h"
#include "tests/framework/drawobj/text/text_test_support.h"
#include "tests/support/heap/exhaustion_sweep.h"
#include "tests/support/heap/request_sweep.h"

namespace qel_test {
namespace {

using qel::GlobalPtr;
using qel::MakeGlobal;
using qel::TextLayout;

// Twenty lines of words, so that the layout wraps, breaks at line feeds and
// carries styled ranges across lines.
std::u16string LongText() {
  std::u16string text;
  for (int line = 0; line < 20; ++line) {
    for (int word = 0; word < 12; ++word) text += u"word" + std::u16string(1, u'a' + word) + u' ';
    text += u'\n';
  }
  return text;
}

class TextLayoutExhaustionTest : public TextCacheTest {
 protected:
  int32_t LayOut() {
    GlobalPtr<qel::TextGraphics> graphics = MakeGlobal<qel::TextGraphics>(nullptr);
    if (graphics == nullptr) return qel::kTextErrorNoMemory;
    GlobalPtr<TextLayout> layout = MakeGlobal<TextLayout>(graphics.Get(), nullptr);
    if (layout == nullptr) return qel::kTextErrorNoMemory;
    (void)graphics.Detach();  // the layout owns it
    // A string that finds no room is an empty one (its own line says so).
    const qel::WString string(text_.c_str());
    if (string.Length() != text_.size()) return qel::kStringNoMemory;
    const float size[2] = {400.0f, 2000.0f};
    int32_t rc = layout->SetVectorProperty(TextLayout::kSize, size);
    if (rc >= 0) rc = layout->SetString(string);
    if (rc >= 0) rc = layout->SetRangeFlagStyle(qel::TextStyle::kBold, 30, 400, 1);
    if (rc >= 0) rc = layout->SetRangeFloatStyle(qel::TextStyle::kFontSize, 500, 900, 30.0f);
    if (rc >= 0) {
      layout->SetStateBits(TextLayout::kMarkLayout);
      rc = layout->Render(&fonts_, nullptr, cache_.get());
    }
    if (rc >= 0 && layout->lines().size() < 20) rc = qel::kTextErrorBadArgument;
    layout = nullptr;
    cache_->Clear();
    return rc;
  }

  FakeFontRasterizer fonts_;
  const std::u16string text_ = LongText();
};

const std::vector<int32_t> kNoMemoryCodes = {qel::kTextErrorNoMemory, qel::kStringNoMemory};

TEST_F(TextLayoutExhaustionTest, ALongTextLaysOutOrAnswersNoMemoryAtEveryBudget) {
  qrt_test::ExhaustionSweep sweep;
  sweep.path = [&] { return LayOut(); };
  sweep.out_of_memory_codes = kNoMemoryCodes;
  sweep.step = 256;
  qrt_test::ExpectSweepPasses(sweep);
}

TEST_F(TextLayoutExhaustionTest, ALongTextLaysOutOrAnswersNoMemoryWhicheverRequestFails) {
  qrt_test::RequestSweep sweep;
  sweep.path = [&] { return LayOut(); };
  sweep.out_of_memory_codes = kNoMemoryCodes;
  sweep.jobs = 4;
  qrt_test::ExpectRequestSweepPasses(sweep);
}

}  // namespace
}  // namespace qel_test

// A layout of a long text with the global heap running out, and with each of
// its heap requests failing in turn: every time it ends in a laid-out text
// or the text layer's out-of-memory code, and the layout, its lines, runs
// and styles all go again; a text laid out under a fault has the lines and
// runs of the layout made with room to spare. (Each line keeps its runs in
// a std::vector, whose memory the system allocator gives: no sweep makes
// that short.)
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/drawobj/text/text_graphics.h"
#include "framework/drawobj/text/text_layout.h"
#include "framework/drawobj/text/text_line.h"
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
    laid_out_.clear();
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
    if (rc >= 0) laid_out_ = Lines(*layout);
    layout = nullptr;
    cache_->Clear();
    return rc;
  }

  // Each line's rectangle and ascent, and each of its runs: its extent,
  // characters, flags and pixel size.
  static std::string Lines(const TextLayout& layout) {
    std::string text;
    char line[160];
    for (const qel::TextLine* laid : layout.lines()) {
      std::snprintf(line, sizeof line, "line %g %g %g %g %g\n", laid->rect.x, laid->rect.y,
                    laid->rect.width, laid->rect.height, laid->ascent);
      text += line;
      for (const qel::GlyphRun* run : laid->runs) {
        std::snprintf(line, sizeof line, " run %g %g %g %u %u %u %ux%u\n", run->width,
                      run->height, run->bearing, run->first, run->count,
                      static_cast<unsigned>(run->flags), static_cast<unsigned>(run->pixelWidth),
                      static_cast<unsigned>(run->pixelHeight));
        text += line;
      }
    }
    return text;
  }

  qrt_test::SweptPath LongTextLayout() {
    qrt_test::SweptPath path;
    path.path = [this] { return LayOut(); };
    path.out_of_memory_codes = {qel::kTextErrorNoMemory, qel::kStringNoMemory};
    path.answer = [this] { return laid_out_; };
    return path;
  }

  FakeFontRasterizer fonts_;
  const std::u16string text_ = LongText();
  std::string laid_out_;
};

TEST_F(TextLayoutExhaustionTest, ALongTextLaysOutOrAnswersNoMemoryAtEveryBudget) {
  qrt_test::ExhaustionSweep sweep{LongTextLayout()};
  sweep.step = 256;
  qrt_test::ExpectSweepPasses(sweep);
}

TEST_F(TextLayoutExhaustionTest, ALongTextLaysOutOrAnswersNoMemoryWhicheverRequestFails) {
  qrt_test::RequestSweep sweep{LongTextLayout()};
  sweep.jobs = 4;
  qrt_test::ExpectRequestSweepPasses(sweep);
}

}  // namespace
}  // namespace qel_test

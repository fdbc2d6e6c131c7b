// Arbitrary UTF-16 text (line feeds, controls, lone surrogates, pictograms
// of U+F000..U+F8FF) with arbitrary layout properties (flags, line limits,
// box and window sizes with negatives, infinities and NaN, pitch, spacing,
// alignments) and style ranges through synchronous layout passes over the
// fixed-metric glyph source, then every query and caret move over the
// results, an edit and a render-only pass. Every pass must end and every
// read stay inside the results.
//
// Input: 3 flag bytes (the third's top bit measures through the metrics
// cache), 8 floats (box, visible position, visible size, line
// pitch, line space), a style-op count byte with 9 bytes per op (kind, u16
// position, u16 count, float value), then the text as little-endian UTF-16.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/drawobj/text/glyph_metrics_cache.h"
#include "framework/drawobj/text/text_graphics.h"
#include "framework/drawobj/text/text_layout.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "fuzz/drawobj/fuzz_reader.h"
#include "tests/framework/drawobj/text/fake_font_rasterizer.h"

namespace {

using qel_fuzz::Reader;

constexpr size_t kMaxUnits = 2048;

void Query(qel::TextLayout& layout) {
  float w = 0, h = 0;
  (void)layout.GetLayoutSize(&w, &h);
  (void)layout.GetSize(&w, &h);
  uint32_t lines = 0;
  if (layout.GetLineCount(&lines) == 0) {
    for (uint32_t i = 0; i <= lines; ++i) {
      qel::TextLineInfo info;
      (void)layout.GetLineInfo(i, &info);
    }
  }
  const uint32_t count = layout.char_count();
  for (uint32_t pos = 0; pos <= count + 1; ++pos) {
    qel::TextGlyphInfo info;
    (void)layout.GetGlyphInfo(pos, &info);
  }
  const uint32_t moves = count < 64 ? count + 2 : 64;
  for (uint32_t pos = 0; pos < moves; ++pos) {
    for (int move = 0; move < 4; ++move) {
      (void)layout.SetCaretPos(pos);
      switch (move) {
        case 0: (void)layout.MoveCaretUp(); break;
        case 1: (void)layout.MoveCaretDown(); break;
        case 2: (void)layout.MoveCaretLeft(); break;
        default: (void)layout.MoveCaretRight(); break;
      }
    }
    (void)layout.SetSelection(pos / 2, pos);
  }
  (void)layout.SetCaretPos(0xFFFFFFFFu);
  (void)layout.MoveCaretLeft();
  (void)layout.SetSelection(0xFFFFFFF0u, 0x20u);
  const float points[][2] = {{0, 0}, {w, h}, {-5, 5}, {w * 0.5f, h * 0.5f}, {1e30f, -1e30f}};
  for (const auto& a : points) {
    uint32_t pos = 0;
    (void)layout.GetPosFromPoint(a, &pos);
    (void)layout.SetCaretFromPoint(a);
    for (const auto& b : points) (void)layout.SetSelectionFromPoints(a, b);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  const uint8_t flags = in.Byte();
  const uint8_t more = in.Byte();
  const uint8_t max_lines = in.Byte();
  float floats[8];
  for (float& f : floats) f = in.Float();

  auto* fake = qel::NewForTest<qel_test::FakeFontRasterizer>();
  fake->SetGlyph(u'W', 0, 600, 600);  // wider than a segment
  fake->SetGlyph(u'j', -4, 5, 6);     // overhangs the line start
  fake->SetGlyph(u'.', 0, 3, 3);
  fake->SetGlyph(u'_', 2, 1, 0);      // right of nothing
  // Half the inputs measure through the metrics cache the text thread uses.
  qel::GlyphMetricsCache cached(fake);
  qel::FontRasterizer& fonts = (max_lines & 0x80) != 0 ? static_cast<qel::FontRasterizer&>(cached)
                                                        : *fake;
  qel_test::FakeEmojiFont emoji;
  qel::TextLayout layout(qel::NewForTest<qel::TextGraphics>(nullptr), nullptr);

  for (int bit = 0; bit < 8; ++bit) {
    (void)layout.SetBoolProperty(qel::TextLayout::kFirstFlag + bit, (flags >> bit) & 1);
  }
  (void)layout.SetBoolProperty(qel::TextLayout::kLastFlag, more & 1);
  (void)layout.SetIntProperty(qel::TextLayout::kAlignX, (more >> 2) & 3);
  (void)layout.SetIntProperty(qel::TextLayout::kAlignY, (more >> 4) & 3);
  (void)layout.SetIntProperty(qel::TextLayout::kTextAlign, (more >> 6) & 3);
  (void)layout.SetIntProperty(qel::TextLayout::kMaxLineCount, max_lines % 8);
  (void)layout.SetVectorProperty(qel::TextLayout::kSize, &floats[0]);
  (void)layout.SetVectorProperty(qel::TextLayout::kVisiblePos, &floats[2]);
  (void)layout.SetVectorProperty(qel::TextLayout::kVisibleSize, &floats[4]);
  (void)layout.SetFloatProperty(qel::TextLayout::kLinePitch, floats[6]);
  (void)layout.SetFloatProperty(qel::TextLayout::kLineSpace, floats[7]);

  struct StyleOp {
    uint8_t kind;
    uint16_t pos, count;
    float value;
  };
  std::vector<StyleOp> ops(in.Byte() % 8);
  for (StyleOp& op : ops) {
    op.kind = in.Byte();
    op.pos = in.Word();
    op.count = in.Word();
    op.value = in.Float();
  }
  std::vector<char16_t> units;
  while (in.left() >= 2 && units.size() < kMaxUnits) units.push_back(in.Word());
  // The store's strings end at the first zero unit.
  units.push_back(0);
  (void)layout.SetString(qel::WString(units.data()));
  (void)layout.SetPlaceholder(qel::WString(u"hint \uF000"));
  for (const StyleOp& op : ops) {
    switch (op.kind % 3) {
      case 0: (void)layout.SetRangeFloatStyle(1, op.pos, op.count, op.value); break;
      case 1: (void)layout.SetRangeFlagStyle(7 + op.kind / 3 % 7, op.pos, op.count, 1); break;
      default: {
        qel::TextStyle style;
        (void)style.SetFloat(1, op.value);
        (void)layout.SetRangeTextStyle(op.pos, op.count, style);
      }
    }
  }

  qel::FontRasterizer* pictograms = (more & 2) != 0 ? &emoji : nullptr;
  (void)layout.Render(&fonts, pictograms, nullptr);
  Query(layout);
  const float scrolled[2] = {floats[2] + 70.0f, floats[3] - 130.0f};
  (void)layout.SetVectorProperty(qel::TextLayout::kVisiblePos, scrolled);
  (void)layout.Render(&fonts, pictograms, nullptr);
  (void)layout.ReplaceString(1, 3, qel::WString(u"\n\uF001x"));
  (void)layout.Render(&fonts, pictograms, nullptr);
  Query(layout);
  layout.Discard();
  (void)layout.Render(&fonts, pictograms, nullptr);
  Query(layout);
  return 0;
}

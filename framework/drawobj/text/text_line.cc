/*
 * Keeps one line's run list and its extents, and rounds line and bitmap sizes for the layout pass.
 * TruncateRuns leaves the extents as they were, so a caller that needs them calls Recompute next.
 */
#include "framework/drawobj/text/text_line.h"

#include <cmath>

#include "framework/drawobj/text/text_result.h"

namespace qel {
namespace {

// Lines grow their run arrays ten entries at a time.
constexpr size_t kRunGrowth = 10;

void Raise(TextLine* line, const GlyphRun& run, float width) {
  // The width is replaced, not raised: the latest run added is the one that ends the line.
  line->rect.width = width;
  line->rect.height = std::fmax(line->rect.height, run.height);
  line->ascent = std::fmax(line->ascent, run.ascent);
}

}  // namespace

float WholeEven(float v) {
  float n = std::trunc(v);
  if (!std::isfinite(n)) return 0.0f;
  // 5.3 is cut to 5 and becomes 6, while 4.9 stays at 4.
  if (std::fmod(n, 2.0f) != 0.0f) n += 1.0f;
  return n;
}

uint16_t PixelExtent(float extent, float scale) {
  const float pixels = scale == 1.0f ? std::ceil(extent) : std::ceil(extent / scale);
  // The negated test also turns NaN into 0 before the cast.
  if (!(pixels > 0.0f)) return 0;
  if (pixels >= 65535.0f) return 65535;
  return static_cast<uint16_t>(pixels);
}

TextLine::~TextLine() { TruncateRuns(0); }

int32_t TextLine::AddGlyphRun(GlyphRun* run, float first_x) {
  if (runs.size() == runs.capacity()) runs.reserve(runs.size() + kRunGrowth);
  runs.push_back(run);
  if (runs.size() == 1 || run->width > 0.0f) Raise(this, *run, WholeEven(first_x + run->width));
  return kTextOk;
}

void TextLine::Recompute(const CharPlacement* chars) {
  rect.width = 0.0f;
  rect.height = 0.0f;
  ascent = 0.0f;
  for (size_t i = 0; i < runs.size(); ++i) {
    const GlyphRun& run = *runs[i];
    if (i == 0 || run.width > 0.0f) Raise(this, run, chars[run.first].x + run.width);
  }
}

void TextLine::TruncateRuns(size_t index) {
  for (size_t i = index; i < runs.size(); ++i) delete runs[i];
  if (index < runs.size()) runs.resize(index);
}

}  // namespace qel

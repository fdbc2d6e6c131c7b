// The render step of the layout pass: glyph runs in or near the visible
// window are drawn into text surfaces and handed to the TextGraphics.
#include <string>

#include "framework/drawobj/font/font_rasterizer.h"
#include "framework/drawobj/text/hash_text_id.h"
#include "framework/drawobj/text/text_graphics.h"
#include "framework/drawobj/text/text_layout.h"
#include "framework/drawobj/text/text_layout_pass.h"
#include "framework/drawobj/text/text_result.h"
#include "framework/graphics/surface/surface.h"

namespace qel {
namespace {

// Text just outside the window is rendered too, so that it is ready when it
// scrolls in.
constexpr float kWindowMargin = 64.0f;

bool IsControl(char16_t c) { return c < 0x0020 || (c >= 0x007F && c <= 0x009F); }

}  // namespace

int32_t TextLayout::RenderRuns(LayoutPass& pass) {
  if (Discarding()) return kTextErrorUnavailable;
  if (graphics_ == nullptr) return kTextOk;
  const TextLayoutParams& p = pass.params;
  float visible[2] = {p.visible_size[0], p.visible_size[1]};
  float scale[2] = {1.0f, 1.0f};
  const float laid[2] = {laid_width_, laid_height_};
  const uint16_t condense[2] = {TextLayoutParams::kCondenseX, TextLayoutParams::kCondenseY};
  for (int axis = 0; axis < 2; ++axis) {
    // Condensed text keeps its laid-out size and is drawn shrunk to the
    // window, which then spans the whole text on that axis.
    if (p.Has(condense[axis]) && visible[axis] > 0.0f && visible[axis] < laid[axis]) {
      scale[axis] = visible[axis] / laid[axis];
      visible[axis] = laid[axis];
    }
  }
  const TextRect window{p.visible_pos[0] - kWindowMargin, p.visible_pos[1] - kWindowMargin,
                        visible[0] + 2.0f * kWindowMargin, visible[1] + 2.0f * kWindowMargin};
  int32_t rc = kTextOk;
  for (TextLine* line : lines_) {
    if (Discarding()) {
      rc = kTextErrorUnavailable;
      break;
    }
    if (line != nullptr) (void)RenderLine(pass, line, window);
  }
  (void)graphics_->SetScale(scale[0], scale[1]);
  (void)graphics_->SetVisibleSize(visible[0], visible[1]);
  return rc;
}

int32_t TextLayout::RenderLine(LayoutPass& pass, TextLine* line, const TextRect& window) {
  const char16_t* text = pass.text.Data();
  const uint32_t length = pass.text.Length();
  std::u16string string;
  for (GlyphRun* run : line->runs) {
    const TextRect rect{line->rect.x + chars_[run->first].x,
                        line->rect.y + line->ascent - run->ascent, run->width, run->height};
    const TextRect overlap = IntersectTextRect(rect, window);
    if (!(overlap.width > 0.0f && overlap.height > 0.0f)) {
      if (run->entry != nullptr) {
        (void)graphics_->InvalidateEntry(run->entry);
        run->entry = nullptr;
      }
      continue;
    }
    if (run->entry != nullptr) continue;

    const bool ellipsis = (run->flags & GlyphRun::kEllipsis) != 0;
    uint32_t count = run->count;
    if (run->first > length) count = 0;
    if (count > length + 1 - run->first) count = length + 1 - run->first;
    if (!ellipsis && count > 0 && IsControl(text[run->first + count - 1])) --count;
    if (count == 0 && !ellipsis) continue;
    if (run->style->HasFlag(TextStyle::kFlagMask)) {
      string.assign(count, u'*');
    } else {
      string.assign(text + run->first, count);
    }
    if (ellipsis) string.append(u"...");

    FontRasterizer* source = pass.rasterizer;
    if ((run->flags & GlyphRun::kEmoji) != 0) {
      source = pass.emojiRasterizer;
      if (source == nullptr) return kTextErrorUnavailable;
    } else if (const int32_t rc = source->SetStyle(run->style); rc < 0) {
      return rc;
    }
    const auto n = static_cast<uint32_t>(string.size());
    Surface* surface = nullptr;
    int32_t rc = source->DrawGlyphs(pass.surfaceCache, run->pixelWidth, run->pixelHeight,
                                    string.data(), n, HashTextId(string.data(), n), &surface);
    if (rc >= 0) {
      rc = graphics_->AddEntry(rect, &run->style, &surface, &run->entry, run->bearing,
                               run->inkWidth);
    }
    // The graphics entry holds its own reference.
    if (surface != nullptr) surface->Release();
    if (rc < 0) return rc;
  }
  return kTextOk;
}

}  // namespace qel

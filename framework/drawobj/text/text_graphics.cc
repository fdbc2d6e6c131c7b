/*
 * Carries pending text state over to a drawn copy and turns that copy into quads. The setters and
 * AddEntry leave change flags; Update consumes them under the lock, and Draw then reads the drawn
 * copy without it. Draw builds one text matrix per call, and Send places each quad with it before
 * handing it to the sink. All instances share one unit quad, which goes away with the last of
 * them.
 */
#include "framework/drawobj/text/text_graphics.h"

#include <atomic>

#include "framework/drawobj/text/text_colour.h"
#include "framework/drawobj/text/text_draw_sink.h"
#include "framework/drawobj/text/text_drawer_sink.h"
#include "framework/drawobj/text/text_result.h"
#include "framework/drawobj/text/text_surface.h"
#include "framework/drawobj/text/text_unit_quad.h"

namespace qel {
namespace {

// Counts instances across the process, to find the last user of the shared unit quad.
std::atomic<uint32_t> g_live{0};

// out = a x b, column-major 4 x 4.
void Multiply(const float a[16], const float b[16], float out[16]) {
  // Collected in a local array so that out may be the same array as a or b.
  float r[16];
  for (int c = 0; c < 4; ++c) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[c * 4 + k];
      r[c * 4 + row] = sum;
    }
  }
  for (int i = 0; i < 16; ++i) out[i] = r[i];
}

// T(tx, ty, 0) x diag(sx, sy, sz, 1).
void TranslateScale(float tx, float ty, float sx, float sy, float sz, float out[16]) {
  for (int i = 0; i < 16; ++i) out[i] = 0.0f;
  out[0] = sx;
  out[5] = sy;
  out[10] = sz;
  out[12] = tx;
  out[13] = ty;
  out[15] = 1.0f;
}

void Modulate(const float a[4], const float b[4], float out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = a[i] * b[i];
}

bool HasArea(const TextRect& r) { return r.width > 0.0f && r.height > 0.0f; }

}  // namespace

TextGraphics::TextGraphics(RecursiveMutex* lock) : TextGraphicsBase(lock) { ++g_live; }

TextGraphics::~TextGraphics() {
  // fetch_sub returns the count before the subtraction, so 1 means this was the last instance.
  if (g_live.fetch_sub(1) == 1) TextUnitQuad::Release();
}

uint32_t TextGraphics::LiveCountForTesting() { return g_live.load(); }

TextRect TextGraphics::DrawnWindow() const {
  return TextRect{drawn_visible_pos_[0], drawn_visible_pos_[1], drawn_visible_size_[0],
                  drawn_visible_size_[1]};
}

int32_t TextGraphics::AddEntry(const TextRect& rect, const SharedRef<TextStyle>* style,
                               Surface* const* surface, TextGraphicsEntry** entry,
                               float glyph_offset, float glyph_width) {
  Lock();
  const SharedRef<TextStyle> no_style;
  GlobalPtr<TextGraphicsEntry> made_entry = MakeGlobal<TextGraphicsEntry>(
      rect, style != nullptr ? *style : no_style, surface != nullptr ? *surface : nullptr,
      glyph_offset, glyph_width);
  if (made_entry == nullptr) {
    Unlock();
    return kTextErrorNoMemory;
  }
  // From here entries_ owns the entry; Update or the base destructor deletes it.
  TextGraphicsEntry* made = made_entry.Detach();
  entries_.push_back(made);
  ++entry_count_;
  // The new entry needs both flags: one gets it into the draw list, the other gets it clipped.
  changes_ |= kChangedEntries | kClipEntries;
  if (entry != nullptr) *entry = made;
  Unlock();
  return kTextOk;
}

int32_t TextGraphics::SetEntryRect(TextGraphicsEntry* entry, const TextRect& rect) {
  if (entry == nullptr) return kTextErrorBadArgument;
  Lock();
  entry->rect = rect;
  // Clips against the drawn window, not the pending one, because Draw uses that window until the
  // next Update. A pending window change carries kClipEntries and clips the entry again then.
  entry->Clip(DrawnWindow());
  Unlock();
  return kTextOk;
}

int32_t TextGraphics::Update() {
  Lock();
  // The draw list is rebuilt before any clipping, so new entries are clipped in this same Update.
  // It must also be replaced whenever entries are deleted, or it would hold dangling pointers.
  if ((changes_ & kChangedEntries) != 0) {
    std::vector<TextGraphicsEntry*> kept;
    kept.reserve(entries_.size());
    for (TextGraphicsEntry* entry : entries_) {
      if (entry->removed != 0) {
        delete entry;
        --entry_count_;
      } else {
        kept.push_back(entry);
      }
    }
    entries_.swap(kept);
    draw_list_ = entries_;
  }
  if ((changes_ & kChangedVisiblePos) != 0) {
    drawn_visible_pos_[0] = visible_pos_[0];
    drawn_visible_pos_[1] = visible_pos_[1];
  }
  if ((changes_ & kChangedVisibleSize) != 0) {
    drawn_visible_size_[0] = visible_size_[0];
    drawn_visible_size_[1] = visible_size_[1];
  }
  if ((changes_ & kChangedScale) != 0) {
    drawn_scale_[0] = scale_[0];
    drawn_scale_[1] = scale_[1];
  }
  // Read after the position and size are copied, so all clipping below uses the new window.
  const TextRect window = DrawnWindow();
  if ((changes_ & kClipEntries) != 0) {
    for (TextGraphicsEntry* entry : draw_list_) entry->Clip(window);
  }
  if ((changes_ & kClipCaret) != 0) {
    const TextRect c = IntersectTextRect(
        window, TextRect{caret_pos_[0], caret_pos_[1], kCaretWidth, caret_height_});
    drawn_caret_pos_[0] = c.x;
    drawn_caret_pos_[1] = c.y;
    // A caret outside the window sideways gets height 0, which is what makes Draw skip it.
    drawn_caret_height_ = c.width > 0.0f ? c.height : 0.0f;
  }
  if ((changes_ & kClipSelection) != 0) {
    // Empty intersections stay in the list, matching selection_rects_ by index; Draw skips them.
    drawn_selection_.clear();
    for (const TextRect& r : selection_rects_)
      drawn_selection_.push_back(IntersectTextRect(window, r));
  }
  // Cleared before the lock is released, so a change made by another thread afterwards keeps its
  // flags for the next Update.
  changes_ = 0;
  Unlock();
  return kTextOk;
}

void TextGraphics::Send(TextDrawSink* sink, const float text_matrix[16], TextQuad* quad) const {
  float place[16];
  // Text y grows downwards and the model's y upwards, hence the minus sign: a rect at y 30 is
  // placed at -30.
  TranslateScale(quad->rect.x, -quad->rect.y, quad->rect.width, quad->rect.height, 1.0f, place);
  Multiply(text_matrix, place, quad->model);
  quad->mesh = TextUnitQuad::Get();
  (void)sink->DrawQuad(*quad);
}

int32_t TextGraphics::Draw(const float world[16], const float colour[4], Drawer* drawer) {
  if (drawer == nullptr) return kTextErrorBadArgument;
  TextDrawerSink sink(drawer);
  return Draw(world, colour, &sink);
}

int32_t TextGraphics::Draw(const float world[16], const float colour[4], TextDrawSink* sink) {
  if (world == nullptr || colour == nullptr || sink == nullptr) return kTextErrorBadArgument;
  (void)TextUnitQuad::Ensure();
  float text_matrix[16];
  float view[16];
  // Moves the window's corner to the origin. With scale 1 and a window at (10, 20), text point
  // (15, 30) is placed at (15, -30) and ends at (5, -10). The z scale of 0 flattens the text.
  TranslateScale(-drawn_visible_pos_[0], drawn_visible_pos_[1], drawn_scale_[0], drawn_scale_[1],
                 0.0f, view);
  Multiply(world, view, text_matrix);

  // Backgrounds.
  for (const TextGraphicsEntry* entry : draw_list_) {
    // Backgrounds get their own pass, so that no run's background covers the glyphs of a
    // neighbour.
    if (!entry->style || !HasArea(entry->clippedBox)) continue;
    float back[4];
    UnpackTextColour(entry->style->ColorWord(TextStyle::kBackColor), back);
    if (!(back[3] > 0.0f)) continue;
    TextQuad quad;
    quad.rect = entry->clippedBox;
    Modulate(colour, back, quad.colour);
    Send(sink, text_matrix, &quad);
  }
  // The selection.
  float selection[4];
  UnpackTextColour(selection_color_, selection);
  if (selection[3] > 0.0f) {
    for (const TextRect& r : drawn_selection_) {
      if (!HasArea(r)) continue;
      TextQuad quad;
      quad.rect = r;
      Modulate(colour, selection, quad.colour);
      Send(sink, text_matrix, &quad);
    }
  }
  // Glyph runs with their lines.
  const float top = drawn_visible_pos_[1];
  const float bottom = top + drawn_visible_size_[1];
  for (TextGraphicsEntry* entry : draw_list_) {
    if (!entry->style) continue;
    const TextStyle& style = *entry->style;
    float font[4];
    UnpackTextColour(style.ColorWord(TextStyle::kFontColor), font);
    if (font[3] > 0.0f && HasArea(entry->clippedGlyph) && entry->surface != nullptr) {
      TextQuad quad;
      auto* surface = static_cast<TextSurface*>(entry->surface);
      // A tinted surface takes the full font colour; any other takes only the font's alpha and
      // keeps its own colours.
      if (surface->IsTinted() != 0) {
        Modulate(colour, font, quad.colour);
      } else {
        const float alpha_only[4] = {1.0f, 1.0f, 1.0f, font[3]};
        Modulate(colour, alpha_only, quad.colour);
      }
      (void)surface->Tick();
      quad.texture = surface;
      const TextRect image = entry->GlyphRect();
      const TextRect& shown = entry->clippedGlyph;
      // A partly visible run shows only the matching part of its image, as fractions. For an image
      // at x 100, 40 wide, shown from 110 for 20, u is 0.25 and the width 0.5.
      if (!(shown == image)) {
        quad.has_region = true;
        quad.region[0] = (shown.x - image.x) / image.width;
        quad.region[1] = (shown.y - image.y) / image.height;
        quad.region[2] = shown.width / image.width;
        quad.region[3] = shown.height / image.height;
      }
      bool shadow = style.HasFlag(TextStyle::kFlagShadow);
      if (shadow) {
        float shade[4];
        UnpackTextColour(style.ColorWord(TextStyle::kShadowColor), shade);
        // The shadow is multiplied by the object's colour and the font's alpha, so it fades with
        // its text: shadow alpha 0.5 with font alpha 0.5 and object alpha 1 gives about 0.25.
        if (shade[3] > 0.0f) {
          const float alpha_only[4] = {1.0f, 1.0f, 1.0f, font[3]};
          Modulate(shade, colour, quad.shadow);
          Modulate(quad.shadow, alpha_only, quad.shadow);
          quad.has_shadow = true;
        } else {
          // An invisible shadow falls back to the kind without one, keeping quad.kind and
          // has_shadow in agreement.
          shadow = false;
        }
      }
      const bool emboss = style.HasFlag(TextStyle::kFlagEmboss);
      quad.kind = shadow ? (emboss ? TextQuad::kEmbossedShadowed : TextQuad::kShadowed)
                         : (emboss ? TextQuad::kEmbossed : TextQuad::kPlain);
      quad.rect = shown;
      Send(sink, text_matrix, &quad);
    }
    // Lines do not depend on the glyph image, so a styled run without a surface still gets them.
    // With y 10 and height 20 the underline starts at 28 and the strike line at 19.
    const struct {
      uint8_t flag;
      int32_t colour_index;
      float y;
    } lines[2] = {
        {TextStyle::kFlagUnderline, TextStyle::kUnderlineColor,
         entry->rect.y + entry->rect.height - kLineHeight},
        {TextStyle::kFlagStrike, TextStyle::kStrikeColor,
         entry->rect.y + (entry->rect.height - kLineHeight) * 0.5f},
    };
    for (const auto& line : lines) {
      if (!style.HasFlag(line.flag) || !(entry->clippedBox.width > 0.0f)) continue;
      // Both ends are inclusive: a line starting exactly at the bottom edge is still sent.
      if (line.y < top || line.y > bottom) continue;
      float line_colour[4];
      UnpackTextColour(style.ColorWord(line.colour_index), line_colour);
      if (!(line_colour[3] > 0.0f)) continue;
      TextQuad quad;
      // The horizontal extent comes from the clipped box, but y comes from the full rect, so
      // clipping never shifts a line vertically.
      quad.rect = TextRect{entry->clippedBox.x, line.y, entry->clippedBox.width, kLineHeight};
      Modulate(colour, line_colour, quad.colour);
      Send(sink, text_matrix, &quad);
    }
  }
  // The caret.
  float caret[4];
  UnpackTextColour(caret_color_, caret);
  if (caret_visible_ != 0 && caret[3] > 0.0f && drawn_caret_height_ > 0.0f) {
    TextQuad quad;
    quad.rect =
        TextRect{drawn_caret_pos_[0], drawn_caret_pos_[1], kCaretWidth, drawn_caret_height_};
    Modulate(colour, caret, quad.colour);
    Send(sink, text_matrix, &quad);
  }
  // Reached even if the sink refused quads, since Send drops its answers.
  return kTextOk;
}

}  // namespace qel

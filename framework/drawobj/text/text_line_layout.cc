// The layout pass: snapshot, layout step (line breaking), position step and
// commit. The render step is in text_layout_render.cc.
//
// The line breaker is this system's own: characters are measured one by one
// through the glyph sources, without shaping, kerning or bidirectional
// reordering, and lines break after the characters the break tables allow
// (with the Japanese line-breaking rules when kinsoku is on), at a change
// of style, or inside a word that does not fit.
#include <cmath>
#include <memory>

#include "framework/drawobj/text/line_break_tables.h"
#include "framework/drawobj/text/text_graphics.h"
#include "framework/drawobj/text/text_layout.h"
#include "framework/drawobj/text/text_layout_pass.h"
#include "framework/drawobj/text/text_result.h"
#include "framework/drawobj/text/text_system.h"
#include "framework/runtime/sync/mutex.h"

namespace qel {
namespace {

constexpr char16_t kLineFeed = 0x000A;
constexpr char16_t kAsterisk = 0x002A;
constexpr char16_t kFullStop = 0x002E;

bool IsPictogram(char16_t c) { return c >= 0xF000 && c <= 0xF8FF; }

// Offset of a block of `extent` in `space` for alignment 0, 1 or 2.
float AlignOffset(float space, int8_t align) {
  switch (align) {
    case 1: return space * 0.5f;
    case 2: return space;
    default: return 0.0f;
  }
}

GlyphMetrics EmptyGlyph(const FontMetrics& font) {
  GlyphMetrics glyph;
  glyph.font = font;
  return glyph;
}

}  // namespace

// ---- The pass ------------------------------------------------------------------------

int32_t TextLayout::Render(FontRasterizer* rasterizer, FontRasterizer* emoji,
                           TextSurfaceCache* cache) {
  std::unique_ptr<FontRasterizer, void (*)(FontRasterizer*)> made_rasterizer(
      nullptr, [](FontRasterizer* r) { delete r; });
  std::unique_ptr<FontRasterizer, void (*)(FontRasterizer*)> made_emoji(
      nullptr, [](FontRasterizer* r) { delete r; });
  if (rasterizer == nullptr) {
    made_rasterizer.reset(CreateTextRasterizer());
    rasterizer = made_rasterizer.get();
  }
  if (emoji == nullptr) {
    made_emoji.reset(CreateEmojiFont());
    emoji = made_emoji.get();
  }

  LayoutPass pass;
  pass.rasterizer = rasterizer;
  pass.emojiRasterizer = emoji;
  pass.surfaceCache = cache;
  uint16_t requested = 0;
  {
    // The lock covers the snapshot here and the commit at the end. The steps between read the
    // copies in `pass`, so a later change to the store cannot alter the text under them.
    LayoutLockHold hold(lock_);
    requested = GetState() & kRequestMask;
    SetStateBits(static_cast<uint16_t>(requested << 4));
    ClearStateBits(kRequestMask | kWaiting);
    if (GetState() == 0) return kTextOk;
    bool copied = rasterizer != nullptr;
    if (copied) {
      pass.params = params_;
      const TextStore& store = LaidStore();
      pass.text = store.GetString();
      copied = pass.text.Length() == store.GetLength();
      for (const TextStyleRun* run : store.GetRuns()) {
        if (!copied) break;
        MustTest<SharedRef<TextStyle>> style = MakeShared<TextStyle>(run->style);
        copied = static_cast<bool>(style);
        pass.runs.push_back(StyleRunSnapshot{copied ? style.Take() : nullptr, run->length});
      }
    }
    if (!copied) {
      ClearStateBits(kRunningMask);
      return kTextErrorNoMemory;
    }
  }

  TextLayoutParams& p = pass.params;
  // Without a width there is nothing to wrap against: measured against 0, nearly every character
  // after the first would go to a line of its own.
  if (p.Has(TextLayoutParams::kAdjustX) && !(p.size[0] > 0.0f)) {
    p.flags = static_cast<uint16_t>(p.flags & ~TextLayoutParams::kWordWrap);
  }
  int32_t rc = kTextOk;
  if ((requested & kRequestLayout) != 0) rc = BreakLines(pass);
  if (rc == kTextOk) {
    if (p.Has(TextLayoutParams::kAdjustX)) p.size[0] = laid_width_;
    if (p.Has(TextLayoutParams::kAdjustY)) p.size[1] = laid_height_;
    for (int axis = 0; axis < 2; ++axis) {
      // This has to come before the size is raised below. With a size of 100, no kAdjustX and text
      // laid out 150 wide, the window becomes 100 and the box 150, so RenderRuns can still
      // condense by 100 / 150.
      if (!(p.visible_size[axis] > 0.0f)) p.visible_size[axis] = p.size[axis];
    }
    // The box now holds the whole text, so PositionLines has no negative space to share out. The
    // negated test also replaces a NaN size.
    if (!(p.size[0] >= laid_width_)) p.size[0] = laid_width_;
    if (!(p.size[1] >= laid_height_)) p.size[1] = laid_height_;
    if ((requested & kRequestPosition) != 0) rc = PositionLines(pass);
    if (rc == kTextOk && !p.Has(TextLayoutParams::kNoRender) &&
        (requested & kRequestRender) != 0) {
      rc = RenderRuns(pass);
    }
  }

  LayoutLockHold hold(lock_);
  // A discard overrides whatever the steps returned, success included; their kTextErrorUnavailable
  // becomes kTextErrorDiscarded here.
  if (Discarding()) {
    ClearStateBits(kDiscard);
    rc = kTextErrorDiscarded;
    Reset();
  } else if (rc == kTextOk) {
    UpdateCaretRect();
    UpdateSelectionRects();
  } else {
    // A failed step loses its results, not the text: the next change lays
    // the text out again.
    DropResults();
  }
  ClearStateBits(kRunningMask);
  return rc;
}

// ---- Layout step -------------------------------------------------------------------

int32_t TextLayout::BreakLines(LayoutPass& pass) {
  if (Discarding()) return kTextErrorUnavailable;
  DropResults();
  const uint32_t length = pass.text.Length();
  chars_ = static_cast<CharPlacement*>(GlobalCalloc(size_t{length} + 1, sizeof(CharPlacement)));
  if (chars_ == nullptr) return kTextErrorNoMemory;
  char_count_ = length + 1;
  const char16_t* text = pass.text.Data();
  const TextLayoutParams& p = pass.params;
  FontRasterizer* rasterizer = pass.rasterizer;

  LineBreaker b;
  int32_t rc = kTextOk;
  uint64_t run_end = 0;
  for (const StyleRunSnapshot& run : pass.runs) {
    if (Discarding()) return kTextErrorUnavailable;
    run_end = std::min<uint64_t>(run_end + run.length, length);
    b.run = &run;
    b.masked = run.style->HasFlag(TextStyle::kFlagMask);
    if ((rc = rasterizer->SetStyle(run.style)) < 0) break;
    b.font = FontMetrics{0.0f, 0.0f, 1.0f};
    if ((rc = rasterizer->GetFontMetrics(&b.font)) < 0) break;
    b.glyph = EmptyGlyph(b.font);

    while (b.pos < run_end) {
      if (Discarding()) return kTextErrorUnavailable;
      // The open segment is the b.segCount characters ending at b.pos, the current one included,
      // so it starts at b.pos + 1 - b.segCount.
      ++b.segCount;
      bool new_line = false;
      const char16_t c = text[b.pos];
      CharPlacement& here = chars_[b.pos];
      if (c == kLineFeed) {
        // The line feed sits at the right edge of the last glyph, not at its advance. As the feed
        // is an empty glyph, the run's width ends at that edge.
        if (b.segCount > 1) here.x = chars_[b.pos - 1].x + b.glyph.right;
        b.glyph = EmptyGlyph(b.font);
        if (b.lineHeight == 0.0f) b.lineHeight = b.font.height * b.font.scale;
        if (b.segCount == 1) b.firstBearing = 0.0f;
        if ((rc = EmitGlyphRun(pass, b, false)) < 0) break;
        new_line = true;
      } else {
        bool emoji = false;
        if ((rc = MeasureChar(pass, b, c, here.x, &b.glyph, &emoji)) < 0) break;
        b.lineHeight = std::fmax(b.lineHeight, b.glyph.font.height);
        const float x = here.x;
        const float seg_x = chars_[b.pos + 1 - b.segCount].x;
        if (x == seg_x) b.firstBearing = b.glyph.left;
        // A character at x 0 is never sent on, since the next line would offer it no more room.
        if (p.Has(TextLayoutParams::kWordWrap) && x > 0.0f && x + b.glyph.right > p.size[0]) {
          // The character that does not fit is put back, and WrapBack may move b.pos further back.
          // The loop then resumes after b.pos and measures those characters again from x 0.
          --b.pos;
          --b.segCount;
          WrapBack(pass, b);
          bool last_emoji = false;
          // b.glyph still describes the character that overflowed, but EmitGlyphRun takes the
          // run's right end from it, so the line's new last character is measured again.
          if ((rc = MeasureChar(pass, b, text[b.pos], chars_[b.pos].x, &b.glyph, &last_emoji)) <
              0) {
            break;
          }
          b.glyph.advance = b.glyph.right;
          if ((rc = EmitGlyphRun(pass, b, last_emoji)) < 0) break;
          // For "ab" and a pictogram, b.segCount is 3 at the pictogram. It is put back, "ab"
          // becomes a run of 2, and the next round meets the pictogram with b.segCount 1, where
          // the branch below emits it alone.
          new_line = true;
        } else if (b.segCount > 1 && (emoji || (x - seg_x) + b.glyph.right > kMaxSegmentWidth)) {
          // The character starts the next segment; the previous one closes
          // this one.
          --b.pos;
          --b.segCount;
          bool last_emoji = false;
          if ((rc = MeasureChar(pass, b, text[b.pos], chars_[b.pos].x, &b.glyph, &last_emoji)) <
              0) {
            break;
          }
          if ((rc = EmitGlyphRun(pass, b, last_emoji)) < 0) break;
        } else if (emoji || p.Has(TextLayoutParams::kRunPerChar) ||
                   (b.segCount == 1 && b.glyph.right > kMaxSegmentWidth)) {
          // A glyph wider than a whole segment is a run of its own: splitting
          // before it would only move it into the next segment again.
          if ((rc = EmitGlyphRun(pass, b, emoji)) < 0) break;
        }
      }
      ++b.pos;
      CharPlacement& next = chars_[b.pos];
      if (new_line) {
        ++b.lineIndex;
        b.y += p.line_pitch != 0.0f ? p.line_pitch : b.lineHeight + p.line_space;
        b.lineHeight = 0.0f;
        next.x = 0.0f;
      } else {
        next.x = chars_[b.pos - 1].x + b.glyph.advance;
      }
      next.line = b.lineIndex;
    }
    if (rc < 0) break;

    // b.pos moves past `length` afterwards, so empty style runs that follow add nothing. Empty
    // text with a style run also gets its one line here.
    if (b.pos == length && text[b.pos] == 0) {
      // The end position closes the last line.
      ++b.segCount;
      if (b.segCount > 1) chars_[b.pos].x = chars_[b.pos - 1].x + b.glyph.right;
      b.glyph = EmptyGlyph(b.font);
      if (b.lineHeight == 0.0f) b.lineHeight = b.font.height * b.font.scale;
      if (b.segCount == 1) b.firstBearing = 0.0f;
      if ((rc = EmitGlyphRun(pass, b, false)) < 0) break;
      ++b.pos;
    } else if (b.segCount > 0) {
      // Glyph runs never span two style runs: the segment ends with the
      // run's last character.
      --b.pos;
      // EmitGlyphRun expects b.pos on the segment's last character, whose metrics b.glyph still
      // holds. The line itself goes on into the next style.
      rc = EmitGlyphRun(pass, b, false);
      ++b.pos;
      if (rc < 0) break;
    }
  }
  // The limit only ends the loop early: the lines made so far are a valid result.
  if (rc == kTextLineLimit) rc = kTextOk;
  if (rc < 0) return rc;

  float widest = 0.0f;
  const TextLine* last = nullptr;
  for (const TextLine* line : lines_) {
    if (Discarding()) return kTextErrorUnavailable;
    if (line == nullptr) continue;
    widest = std::fmax(widest, line->rect.width);
    last = line;
  }
  if (last != nullptr) {
    laid_width_ = widest;
    // The last line's own top: after a line limit the breaker's y has
    // already moved on to a line that was never made.
    laid_height_ = WholeEven(last->rect.y + last->rect.height);
  }
  return kTextOk;
}

bool TextLayout::IsBreakAfter(char16_t c, bool kinsoku) {
  // Asked first because it must overrule the rule below, which allows a break after every
  // character from 0x0530 up.
  if (kinsoku && InCharTable(NoBreakAfterChars(), c)) return false;
  if (c >= 0x0530) return true;
  return InCharTable(BreakAfterChars(), c);
}

bool TextLayout::BreakAllowedAfter(const LayoutPass& pass, uint32_t pos) const {
  const uint32_t length = pass.text.Length();
  if (pos > length) return false;
  const bool kinsoku = pass.params.Has(TextLayoutParams::kKinsoku);
  if (!IsBreakAfter(pass.text[pos], kinsoku)) return false;
  const char16_t next = pos + 1 <= length ? pass.text[pos + 1] : 0;
  return !kinsoku || !InCharTable(NoBreakBeforeChars(), next);
}

int32_t TextLayout::MeasureChar(LayoutPass& pass, LineBreaker& b, char16_t c, float pen_x,
                                GlyphMetrics* glyph, bool* emoji) const {
  *emoji = false;
  // Masking comes before the pictogram test, so a masked pictogram is measured as the asterisk
  // that RenderLine draws for it.
  if (b.masked) {
    c = kAsterisk;
  } else if (IsPictogram(c) && pass.emojiRasterizer != nullptr) {
    GlyphMetrics own;
    if (pass.emojiRasterizer->GetGlyphMetrics(c, &own) >= 0) {
      // Pictograms are scaled to the line's ascent.
      float scale = b.font.ascent / own.font.ascent;
      if (!std::isfinite(scale) || !(scale > 0.0f)) scale = 1.0f;
      glyph->left = std::trunc(own.left * scale);
      glyph->right = std::trunc(own.right * scale);
      glyph->advance = std::trunc(own.advance * scale);
      // The run keeps the text font's height. With ascents of 24 and 48 the scale is 0.5, and a
      // height of 30 then needs a bitmap 60 pixels high.
      glyph->font = FontMetrics{b.font.height, b.font.ascent, scale};
      *emoji = true;
      return kTextOk;
    }
  }
  GlyphMetrics measured = EmptyGlyph(b.font);
  if (const int32_t rc = pass.rasterizer->GetGlyphMetrics(c, &measured); rc < 0) return rc;
  // An image that would start left of the line moves the character right.
  if (pen_x + measured.left < 0.0f) {
    // At pen x 1, a left of -3 gives an overhang of 2: right and advance grow by 2 and left
    // becomes -1, so the image starts at the line's edge.
    const float overhang = -(pen_x + measured.left);
    measured.right += overhang;
    measured.advance += overhang;
    measured.left = -pen_x;
  }
  measured.right = std::fmax(measured.right, measured.advance);
  *glyph = measured;
  return kTextOk;
}

// Searches backwards for the nearest break, first in the open segment, then in the runs already on
// the line. If there is none, `b` stays unchanged and the caller breaks the word at b.pos.
void TextLayout::WrapBack(LayoutPass& pass, LineBreaker& b) {
  for (uint32_t k = 0; k < b.segCount; ++k) {
    if (BreakAllowedAfter(pass, b.pos - k)) {
      b.pos -= k;
      b.segCount -= k;
      return;
    }
  }
  (void)BreakInRuns(pass, b);
}

bool TextLayout::BreakInRuns(LayoutPass& pass, LineBreaker& b) {
  if (b.lineIndex >= lines_.size() || lines_[b.lineIndex] == nullptr) return false;
  TextLine* line = lines_[b.lineIndex];
  for (size_t r = line->runs.size(); r-- > 0;) {
    const GlyphRun* run = line->runs[r];
    // Only runs of the current style are opened again, because their characters are measured anew
    // with the style the rasterizer is set to now.
    if (run->style == b.run->style) {
      for (uint32_t j = run->count; j >= 1; --j) {
        if (BreakAllowedAfter(pass, run->first + j - 1)) {
          // The run's first j characters become the open segment again, for the caller to emit.
          // The run's fields must be read before TruncateRuns deletes it and the runs behind it.
          b.pos = run->first + j - 1;
          b.segCount = j;
          b.firstBearing = run->bearing;
          line->TruncateRuns(r);
          line->Recompute(chars_);
          b.lineHeight = line->rect.height;
          return true;
        }
      }
      continue;
    }
    // A change of style is always a break opportunity (after a run that
    // holds a character: an empty one has no last character to break after).
    if (run->count == 0) continue;
    // Run r stays whole. With b.segCount at 0 the caller's EmitGlyphRun adds nothing, and the new
    // line starts at the character after this run.
    b.pos = run->first + run->count - 1;
    b.segCount = 0;
    line->TruncateRuns(r + 1);
    line->Recompute(chars_);
    b.lineHeight = line->rect.height;
    return true;
  }
  return false;
}

int32_t TextLayout::EmitGlyphRun(LayoutPass& pass, LineBreaker& b, bool emoji) {
  if (b.segCount == 0) return kTextOk;
  const TextLayoutParams& p = pass.params;
  const uint32_t first = b.pos + 1 - b.segCount;
  const uint32_t count = b.segCount;
  // Cleared before the later returns, so a dropped run also leaves an empty segment.
  b.segCount = 0;
  const float first_x = chars_[first].x;
  const float last_x = chars_[b.pos].x;
  const float width = last_x - first_x + b.glyph.advance;

  bool stop = false;
  bool ellipsize = false;
  // Line indexes start at 0: a limit of 2 admits 0 and 1, and a limit of 0 means none.
  const bool over_limit = p.max_line_count != 0 && b.lineIndex >= p.max_line_count;
  if (p.Has(TextLayoutParams::kEllipsis)) {
    // `stop` leaves this run out, puts the full stops on what is already laid out and ends the
    // layout. `ellipsize` adds the run first and then cuts the line, and the layout goes on.
    if ((!p.Has(TextLayoutParams::kAdjustY) && b.y + b.lineHeight > p.size[1]) || over_limit) {
      stop = true;
    } else if (!p.Has(TextLayoutParams::kAdjustX) && first_x + width > p.size[0]) {
      if (first_x > p.size[0]) return kTextOk;
      ellipsize = true;
    }
  } else if (over_limit) {
    return kTextLineLimit;
  }

  if (!stop) {
    // Every line index up to this one gets a line, so no reader finds a
    // hole where every run of a line was dropped.
    while (lines_.size() <= b.lineIndex) {
      const bool current = lines_.size() == b.lineIndex;
      GlobalPtr<TextLine> made = MakeGlobal<TextLine>(current ? first_x : 0.0f, b.y);
      if (made == nullptr) return kTextErrorNoMemory;
      TextLine* line = made.Detach();
      lines_.push_back(line);
    }
    GlobalPtr<GlyphRun> made = MakeGlobal<GlyphRun>();
    if (made == nullptr) return kTextErrorNoMemory;
    GlyphRun* run = made.Detach();
    const float scale = b.glyph.font.scale;
    run->width = width;
    run->height = b.glyph.font.height;
    run->bearing = b.firstBearing;
    run->ascent = b.glyph.font.ascent;
    // Measured from the first image's left edge to the last one's right edge. With x from 10 to
    // 26, a right of 9 and a bearing of 1 that is 24 units, or 48 pixels at scale 0.5.
    run->pixelWidth = PixelExtent(last_x - first_x + b.glyph.right - b.firstBearing, scale);
    run->pixelHeight = PixelExtent(run->height, scale);
    run->inkWidth = static_cast<float>(run->pixelWidth) * scale;
    run->first = first;
    run->count = count;
    run->style = b.run->style;
    run->flags = emoji ? GlyphRun::kEmoji : 0;
    run->scale = scale;
    if (const int32_t rc = lines_[b.lineIndex]->AddGlyphRun(run, first_x); rc < 0) {
      delete run;
      return rc;
    }
  }

  if (stop || ellipsize) {
    // Begins at the current line, which may not have been made when `stop` is set, and moves up
    // while EllipsizeLine finds no place for the full stops.
    for (uint32_t index = b.lineIndex + 1; index-- > 0;) {
      const int32_t rc = EllipsizeLine(pass, index);
      if (rc >= 0) break;
      if (rc != kTextErrorUnavailable) return rc;
    }
    // EllipsizeLine changes the rasterizer's style, while BreakLines sets it only once per style
    // run and goes on measuring with it.
    if (const int32_t rc = pass.rasterizer->SetStyle(b.run->style); rc < 0) return rc;
    if (stop) return kTextLineLimit;
  }
  return kTextOk;
}

int32_t TextLayout::EllipsizeLine(LayoutPass& pass, uint32_t index) {
  if (index >= lines_.size() || lines_[index] == nullptr) return kTextErrorUnavailable;
  TextLine* line = lines_[index];
  const float box_width = pass.params.size[0];
  bool last_run = true;
  while (!line->runs.empty()) {
    GlyphRun* run = line->runs.back();
    if ((run->flags & GlyphRun::kEllipsis) != 0) return kTextOk;
    if (const int32_t rc = pass.rasterizer->SetStyle(run->style); rc < 0) return rc;
    GlyphMetrics dot;
    dot.font = FontMetrics{0.0f, 0.0f, 1.0f};
    if (const int32_t rc = pass.rasterizer->GetGlyphMetrics(kFullStop, &dot); rc < 0) return rc;
    const float dots = dot.right + 2.0f * dot.advance;

    // The line's own last run gives up at least its closing character.
    const int64_t most = last_run ? int64_t{run->count} - 1 : int64_t{run->count};
    // Only the line's sole remaining run may shrink to bare full stops. Another run must keep a
    // character, or it is dropped and the run before it is tried.
    const int64_t least = line->runs.size() == 1 ? 0 : 1;
    int64_t kept = -1;
    for (int64_t k = most; k >= least; --k) {
      // The full stops start where the first cut character stood. With characters at 0, 10, 20, 30
      // and 40, stops 11 wide and a box of 50, k = 4 needs 51 and k = 3 needs 41, so three stay.
      if (chars_[run->first + k].x + dots <= box_width) {
        kept = k;
        break;
      }
    }
    if (kept < 0) {
      line->TruncateRuns(line->runs.size() - 1);
      // The run now at the end did not close the line, so it may keep all its characters.
      last_run = false;
      continue;
    }
    const auto k = static_cast<uint32_t>(kept);
    const float first_x = chars_[run->first].x;
    if ((run->flags & GlyphRun::kEmoji) == 0) {
      run->width = chars_[run->first + k].x - first_x + dots;
      run->pixelWidth = PixelExtent(run->width - run->bearing, run->scale);
      run->inkWidth = static_cast<float>(run->pixelWidth) * run->scale;
      run->count = k;
      run->flags |= GlyphRun::kEllipsis;
      line->rect.width = WholeEven(first_x + run->width);
      return kTextOk;
    }
    // A pictogram cannot be cut: the full stops become a run of their own.
    GlobalPtr<GlyphRun> made = MakeGlobal<GlyphRun>();
    if (made == nullptr) return kTextErrorNoMemory;
    GlyphRun* stops = made.Detach();
    const float scale = dot.font.scale;
    stops->width = dots;
    stops->height = dot.font.height;
    stops->ascent = dot.font.ascent;
    stops->bearing = dot.left;
    stops->pixelWidth = PixelExtent(dots - dot.left, scale);
    stops->pixelHeight = PixelExtent(dot.font.height, scale);
    stops->inkWidth = static_cast<float>(stops->pixelWidth) * scale;
    stops->first = run->first + k;
    // The run covers no character; RenderLine accepts a count of 0 only together with kEllipsis.
    stops->count = 0;
    stops->style = run->style;
    stops->flags = GlyphRun::kEllipsis;
    stops->scale = scale;
    // With k at 0 the full stops replace the pictogram. This deletes `run`, so its fields are
    // copied above.
    if (k == 0) line->TruncateRuns(line->runs.size() - 1);
    line->runs.push_back(stops);
    line->rect.width = WholeEven(chars_[stops->first].x + dots);
    return kTextOk;
  }
  return kTextErrorUnavailable;
}

// ---- Position step -----------------------------------------------------------------

int32_t TextLayout::PositionLines(LayoutPass& pass) {
  if (Discarding()) return kTextErrorUnavailable;
  // The entries belong to the graphics, so they are invalidated there before the runs forget them
  // below. RenderLine skips a run that has an entry, so clearing them makes it draw again.
  if (graphics_ != nullptr) (void)graphics_->InvalidateAll();
  const TextLayoutParams& p = pass.params;
  const float offset_x = AlignOffset(p.size[0] - laid_width_, p.align_x);
  float y = AlignOffset(p.size[1] - laid_height_, p.align_y);
  for (TextLine* line : lines_) {
    if (line == nullptr) continue;
    line->rect.x = offset_x + AlignOffset(laid_width_ - line->rect.width, p.text_align);
    line->rect.y = y;
    for (GlyphRun* run : line->runs) run->entry = nullptr;
    y += p.line_pitch != 0.0f ? p.line_pitch : line->rect.height + p.line_space;
  }
  return kTextOk;
}

}  // namespace qel

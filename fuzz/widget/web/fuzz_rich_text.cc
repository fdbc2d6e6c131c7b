// Any bytes as rich text markup: through the reader and the tag handlers,
// the whole layout with a measuring text that answers at once, then a
// scroll down through every band and back up. Input: byte 0 picks the
// view's width (40 + 4 x byte) and the images' natural size, the rest is
// the markup (UTF-8, anything goes). Checks: the layout finishes once the
// images' sizes are known, the items are numbered in order with their
// edges from their position and size, and at every scroll offset exactly
// the items that overlap the visible band have a widget.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "framework/widget/web/rich_text/rich_text.h"
#include "tests/framework/widget/web/rich_text/fake_rich_text_measurer.h"

namespace {

using qel::Vector4;
using qel::widget::RichText;
using qel::widget::RichTextPlacedItem;

constexpr size_t kMaxBytes = 8192;
constexpr int kMaxFrames = 20000;

void Check(bool condition) {
  if (!condition) std::abort();
}

bool Near(float a, float b) {
  return std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::max(std::fabs(a), std::fabs(b)));
}

void CheckBand(RichText& view) {
  const float y = -view.scroll_offset();
  const float h = view.GetSize(0).y;
  for (int32_t i = 0; i < view.ItemCount(); ++i) {
    const RichTextPlacedItem* item = view.Item(i);
    Check((item->top > y - h && item->bottom < y) == (item->widget != nullptr));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > kMaxBytes) return 0;
  const float width = 40.0f + 4.0f * static_cast<float>(data[0]);
  const float height = 120.0f;
  qel::widget::testing::FakeRichTextMeasurerFactory measurers;
  RichText view(nullptr, 0);
  if (view.SetSize(Vector4(width, height, 0.0f, 0.0f)) < 0) return 0;
  view.SetMeasurerFactory(&measurers);
  view.SetMarkupUtf8(reinterpret_cast<const char*>(data + 1), size - 1);
  const float natural = static_cast<float>(data[0] & 0x3F);
  for (int frame = 0; frame < kMaxFrames && !view.layout_finished(); ++frame) {
    if (frame == 2) {
      for (size_t i = 0; i < view.images().size(); ++i) {
        Check(view.SetImageSize(static_cast<int32_t>(i), natural, natural * 0.5f) == 0);
      }
    }
    view.UpdateDrawObjs();
  }
  Check(view.layout_finished());
  Check(measurers.live.empty());
  for (int32_t i = 0; i < view.ItemCount(); ++i) {
    const RichTextPlacedItem* item = view.Item(i);
    Check(item->index == i);
    Check(item->left == item->position.x && item->bottom == item->position.y);
    // The far edges are sums of floats made in another order: the same
    // to within rounding.
    Check(Near(item->right, item->position.x + item->size.x));
    Check(Near(item->top, item->position.y + item->size.y));
  }
  CheckBand(view);
  const float end = view.content_height();
  for (float s = 0.0f; s <= end + height; s += height * 0.5f) {
    view.SetScrollOffset(s);
    CheckBand(view);
    (void)view.CountDownDeletion();  // the widgets that left the band go, as a frame does
  }
  for (float s = end + height; s >= -height; s -= height * 0.5f) {
    view.SetScrollOffset(s);
    CheckBand(view);
    (void)view.CountDownDeletion();
  }
  return 0;
}

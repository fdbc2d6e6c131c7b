// RichText: the visible band. Items have a child widget only while they
// overlap the band [y - h, y] (y = minus the scroll offset, h the view's
// height). The top-ordered cursor stands past the items whose top lies
// above the band's bottom, the bottom-ordered one past those whose bottom
// lies at or above the band's top, so the widgets live exactly for the
// items between the two, and a scroll visits only the items that cross an
// edge of the band.
#include <algorithm>

#include "framework/widget/classes/plane/plane.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_parent.h"
#include "framework/widget/web/rich_text/rich_text.h"
#include "framework/widget/web/rich_text/rich_text_link_callbacks.h"
#include "framework/widget/web/text/text.h"

namespace qel::widget {
namespace {

// The Text attribute numbers CreateItemWidget passes; the kRange ones go to the calls that take a
// range.
constexpr int32_t kTextAlignY = 1;
constexpr int32_t kRangeFontSize = 1;
constexpr int32_t kRangeColour = 2;
constexpr int32_t kRangeBold = 7;

}  // namespace

// Content shorter than the view gives 0, not a negative limit, so the clamp in MoveBand has a
// valid range.
float RichText::MaxOffset() { return std::max(0.0f, content_height_ - GetSize(0).y); }

void RichText::SetScrollOffset(float s) {
  if (items_.Count() == 0) return;
  ScrollTo(Vector2(0.0f, -s), nullptr, 1, 1);
  MoveBand(s);
}

// Works with the clamped offset, so a scroll beyond either end moves the band no further than that
// end. An unchanged offset touches neither cursor.
void RichText::MoveBand(float s) {
  s = std::clamp(s, 0.0f, MaxOffset());
  const float previous = scroll_offset_;
  scroll_offset_ = s;
  const float h = GetSize(0).y;
  if (s > previous) {
    // Content y falls downwards, hence the minus: offset 100 in a view 300 high gives the band
    // from -400 to -100.
    BandDown(-s, h);
  } else if (s < previous) {
    BandUp(-s, h);
  }
}

void RichText::BandDown(float y, float h) {
  const int32_t count = by_top_.Count();
  // The loop stops at the first item that fails, which needs by_top_ in order of falling top. With
  // y = -100 and h = 300, an item with top -350 is passed and one with top -400 is not.
  while (top_cursor_ < count && by_top_[top_cursor_]->top > y - h) {
    RichTextPlacedItem* item = by_top_[top_cursor_++];
    // A long jump can carry an item across the whole band. Its bottom is then at or above y and it
    // gets no widget, though the cursor still passes it.
    if (item->widget == nullptr && item->bottom < y) CreateItemWidget(item);
  }
  while (bottom_cursor_ < count && by_bottom_[bottom_cursor_]->bottom >= y) {
    DestroyItemWidget(by_bottom_[bottom_cursor_++]);
  }
}

void RichText::BandUp(float y, float h) {
  // The mirror of BandDown: items come back over the band's top edge in reverse bottom order, and
  // the second loop drops those left below its bottom edge.
  while (bottom_cursor_ > 0 && by_bottom_[bottom_cursor_ - 1]->bottom < y) {
    RichTextPlacedItem* item = by_bottom_[--bottom_cursor_];
    if (item->widget == nullptr && item->top > y - h) CreateItemWidget(item);
  }
  while (top_cursor_ > 0 && by_top_[top_cursor_ - 1]->top <= y - h) {
    // Stepping the cursor back first makes it index the item being dropped, so
    // by_top_[top_cursor_] is again the first item below the band.
    DestroyItemWidget(by_top_[--top_cursor_]);
  }
}

int32_t RichText::VisibleCount() const {
  int32_t n = 0;
  for (const RichTextPlacedItem* item : items_) n += item->widget != nullptr ? 1 : 0;
  return n;
}

void RichText::CreateItemWidget(RichTextPlacedItem* item) {
  if (content_parent_ == nullptr) return;
  const Vector4 position(item->position.x, item->position.y, 0.0f, 0.0f);
  if (item->kind == kRichTextTextPiece) {
    auto* piece = static_cast<RichTextTextPiece*>(item);
    GlobalPtr<Text> made = MakeGlobal<Text>(content_parent_, 0);
    if (made == nullptr) return;  // no memory: the item stays without a widget
    // Detach ends the smart pointer's hold, so the widget outlasts this call and DestroyItemWidget
    // has to end it.
    Text* text = made.Detach();
    item->widget = text;
    (void)text->SetPosition(position);
    (void)text->SetAdjust(2, 2, 0);
    (void)text->SetAlign(1, 1, 0);
    (void)text->SetAttribute3(kRangeFontSize, 0, 0, piece->font_size);
    // Red is the lowest byte and alpha the highest: 0xFF0000FF becomes 1, 0, 0, 1, an opaque red.
    const uint32_t c = piece->colour;
    const float colour[4] = {static_cast<float>(c & 0xFF) / 255.0f,
                             static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                             static_cast<float>((c >> 16) & 0xFF) / 255.0f,
                             static_cast<float>((c >> 24) & 0xFF) / 255.0f};
    (void)text->SetRangeAttribute(kRangeColour, 0, 0, colour);
    (void)text->SetRangeFlag(kRangeBold, 0, 0, piece->bold != 0);
    (void)text->SetAttribute(kTextAlignY, 2);
    (void)text->SetDrawObjString(piece->text.Data(), 0);
    return;
  }
  GlobalPtr<Plane> made = MakeGlobal<Plane>(content_parent_, 0);
  if (made == nullptr) return;
  Plane* plane = made.Detach();
  item->widget = plane;
  (void)plane->SetPosition(position);
  (void)plane->SetSize(Vector4(item->size.x, item->size.y, 0.0f, 0.0f));
  (void)plane->SetColor(Vector4(1.0f, 1.0f, 1.0f, 0.0f));
  (void)plane->SetAlign(1, 1, 0);
  // Sent after item->widget is set, because SetItemTexture and RequestItemTexture refuse an item
  // without a widget. The plane has alpha 0 until SetItemTexture raises it to 1.
  FireNotify(kRichTextImageWanted, static_cast<uint32_t>(item->index));
}

void RichText::DestroyItemWidget(RichTextPlacedItem* item) {
  // The band's loops also pass items that never got a widget, so a null one is normal here.
  if (item == nullptr || item->widget == nullptr) return;
  item->widget->Destroy();
  // The null lets the item get a new widget when it enters the band again.
  item->widget = nullptr;
}

int32_t RichText::SetItemTexture(int32_t item_index, Surface* surface) {
  RichTextPlacedItem* item = Item(item_index);
  // A surface that comes after its item has left the band is refused; the item's next widget sends
  // kRichTextImageWanted again.
  if (item == nullptr || item->widget == nullptr) return kRichTextBadItem;
  (void)item->widget->SetColor(Vector4(1.0f, 1.0f, 1.0f, 1.0f));
  return item->widget->SetSurface(surface);
}

int32_t RichText::RequestItemTexture(int32_t item_index, TextureLoader* loader) {
  RichTextPlacedItem* item = Item(item_index);
  if (item == nullptr || item->widget == nullptr) return kRichTextBadItem;
  (void)item->widget->AddCallback(kRichTextLinkResetCallbackId,
                                  MakeGlobal<RichTextLinkResetCallback>(), 0);
  (void)item->widget->AddCallback(kRichTextLinkCallbackId, MakeGlobal<RichTextLinkCallback>(this),
                                  0);
  return item->widget->SetDrawObjTextureAt(loader, 0, 0);
}

int32_t RichText::SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t) {
  // The slot number is used as the item index; being one byte, it reaches items 0 to 255.
  return SetItemTexture(slot_id, surface);
}

int32_t RichText::SetDrawObjTextureAt(TextureLoader* loader, uint8_t slot_id, uint8_t) {
  return RequestItemTexture(slot_id, loader);
}

}  // namespace qel::widget

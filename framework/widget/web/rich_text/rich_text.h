// RichText ("rich_text"): a scroll view that shows a small HTML-like
// markup: styled runs, line breaks, headings, centred blocks, lists,
// images and simple tables.
//
// How it works:
// - SetMarkup reads the markup into a flat node list (RichTextParser, the
//   reader in rich_text_reader.h) and starts the layout.
// - Every frame update (slot 40) does one layout step while the widget is
//   not being deleted; text runs are measured by hidden Text children whose
//   answers come from the text thread. When the layout is done the node
//   list goes, the items are kept in document order and in two arrays
//   ordered by their top and by their bottom edge, 0x10000008 is raised
//   and the first screen's widgets are made.
// - Only items inside the visible band have a child widget in the content
//   container: a Text for a line piece, a Plane for an image (which raises
//   0x10000009 with the item's index: the application answers with
//   SetItemTexture or RequestItemTexture). A scroll moves the two cursors
//   over the items entering and leaving the band only.
// - Image entries wait for their natural size (SetImageSize) when the
//   markup leaves a dimension out; such an image holds its flow.
//
// Main-loop thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/widget/classes/class_pattern/widget_class.h"
#include "framework/widget/classes/scroll_view_base/scroll_view_base.h"
#include "framework/widget/web/rich_text/rich_text_item_queue.h"
#include "framework/widget/web/rich_text/rich_text_layout.h"
#include "framework/widget/web/rich_text/rich_text_parser.h"
#include "framework/widget/web/rich_text/rich_text_placed.h"
#include "framework/widget/web/rich_text/rich_text_text_measurer.h"

namespace qel {
class Surface;
class TextureLoader;
}  // namespace qel

namespace qel::widget {

inline constexpr char kRichTextTypeName[] = "rich_text";

inline constexpr int32_t kRichTextLayoutFinished = 0x10000008;
inline constexpr int32_t kRichTextImageWanted = 0x10000009;
inline constexpr int32_t kRichTextBadItem = -1;

class RichText : public WidgetClass<RichText, ScrollViewBase>, public RichTextHost {
 public:
  explicit RichText(WidgetBase* parent = nullptr, int32_t creation_flags = 0);
  ~RichText() override;

  static const char* StaticTypeName() { return kRichTextTypeName; }
  static const WidgetClassDescription& Description();

  // ---- WidgetBase and ScrollViewBase slots.
  void ResizeDrawObjs() override;   // 39
  void UpdateDrawObjs() override;   // 40
  // The item index comes as the slot id: items past 255 are reached
  // through SetItemTexture and RequestItemTexture.
  int32_t SetDrawObjSurface(Surface* surface, uint8_t slot_id, uint8_t index) override;  // 60
  int32_t SetDrawObjTextureAt(TextureLoader* loader, uint8_t slot_id,
                              uint8_t index) override;  // 65
  int32_t UpdateLayoutAndNotify(bool full) override;    // 86
  // Own slot 132: the scroll view's ScrollTo.
  virtual void ScrollTo(const Vector2& position, std::unique_ptr<Timer> timer,
                        uint8_t settle_allowed, uint8_t end_drag);

  // ---- The markup.
  // Reads the markup and starts its layout at the view's width; what was
  // shown before goes.
  void SetMarkup(const char16_t* text, size_t length);
  void SetMarkupUtf8(const char* text, size_t length);
  // The natural size of an image entry (state 2 from then on). -1 for a
  // bad index.
  [[nodiscard]] int32_t SetImageSize(int32_t image_index, float width, float height);
  // The measuring texts of the layout; null: the widget's own hidden Text
  // children. Borrowed.
  void SetMeasurerFactory(RichTextMeasurerFactory* factory) { measurers_ = factory; }

  // ---- Items and the visible band.
  // The texture of an image item's plane, which becomes opaque white; -1
  // for a bad index or an item without widget.
  [[nodiscard]] int32_t SetItemTexture(int32_t item_index, Surface* surface);
  // A texture to load into an image item's plane; the plane's texture
  // callbacks (0x80005, 0x80006) make it opaque white and 0x80006 is passed
  // on with the item's index. -1 as above.
  [[nodiscard]] int32_t RequestItemTexture(int32_t item_index, TextureLoader* loader);
  // Scrolls to s (clamped to the content) and updates the band.
  void SetScrollOffset(float s);
  float scroll_offset() const { return scroll_offset_; }
  float content_height() const { return content_height_; }
  bool layout_finished() const { return finished_ != 0; }
  const RichTextLayout& layout() const { return layout_; }
  const std::vector<RichTextImageEntry>& images() const { return images_; }
  int32_t ItemCount() const { return items_.Count(); }
  RichTextPlacedItem* Item(int32_t index) const {
    return index >= 0 && index < items_.Count() ? items_[index] : nullptr;
  }
  // The number of items that have a widget.
  int32_t VisibleCount() const;
  void UpdateViewBox();

  // ---- RichTextHost.
  WidgetBase* RichTextWidget() override { return this; }
  const RichTextPlacedArray& PlacedItems() override { return items_; }

  // ---- Fields, in their order.
  RichTextItemQueue nodes_;
  RichTextPlacedArray items_;   // owned, document order
  RichTextPlacedArray by_top_;  // the same items, top edge from the top down
  RichTextPlacedArray by_bottom_;
  int32_t top_cursor_ = 0;
  int32_t bottom_cursor_ = 0;
  float size_scale_ = 1.0f;
  float sizes_[8];
  float content_height_ = 0.0f;
  float scroll_offset_ = 0.0f;
  uint8_t finished_ = 0;
  RichTextLayout layout_;
  std::vector<RichTextImageEntry> images_;
  RichTextLayoutSettings settings_;

 private:
  void StartLayout(RichTextParser* parser);
  void ClearItems();
  void RebuildItems();
  void MoveBand(float s);
  void BandDown(float y, float h);
  void BandUp(float y, float h);
  void CreateItemWidget(RichTextPlacedItem* item);
  void DestroyItemWidget(RichTextPlacedItem* item);
  float MaxOffset();

  RichTextMeasurerFactory* measurers_ = nullptr;
  std::unique_ptr<RichTextTextMeasurerFactory> own_measurers_;
};

}  // namespace qel::widget

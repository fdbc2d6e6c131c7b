/*
 * Carries markup from text to placed items. Both SetMarkup forms parse into a local parser, and
 * StartLayout takes over its nodes and image names and starts the layout. UpdateDrawObjs then
 * advances the layout one step per call; once it is done, RebuildItems takes the items from it,
 * sorts them for the band and scrolls to the top. The layout borrows nodes_ and images_, so it has
 * to let go of them before either list is cleared.
 */
#include "framework/widget/web/rich_text/rich_text.h"

#include <algorithm>
#include <utility>

#include "framework/widget/classes/scroll_view_base/scroll_view_parent.h"
#include "framework/widget/web/rich_text/rich_text_reader.h"
#include "framework/widget/web/rich_text/rich_text_text_measurer.h"

namespace qel::widget {
namespace {

const WidgetClassDescription kRichTextClass{
    kRichTextTypeName, &ScrollViewBase::Description(), &CreateWidgetOf<RichText>, {}};

}  // namespace

const WidgetClassDescription& RichText::Description() { return kRichTextClass; }

RichText::RichText(WidgetBase* parent, int32_t creation_flags)
    : WidgetClass(parent, creation_flags) {
  // The sizes are a copy per widget, read when markup is parsed; a change shows with the next
  // markup.
  std::copy(std::begin(kRichTextPresetSizes), std::end(kRichTextPresetSizes), sizes_);
  own_measurers_ = std::make_unique<RichTextTextMeasurerFactory>(this);
  if (content_parent_ != nullptr) (void)content_parent_->SetOrigin(1, 2, 0);
}

RichText::~RichText() {
  // The children may be freed already: neither the measuring texts nor the
  // item widgets are touched.
  own_measurers_->ForgetTexts();
  layout_.Reset();
  // Only items_ deletes: the two sorted arrays hold the same pointers.
  for (RichTextPlacedItem* item : items_) delete item;
  items_.Destroy();
  nodes_.Clear();
}

void RichText::ClearItems() {
  // Here the children still live, so each item's widget goes first, while the item that leads to
  // it exists.
  for (RichTextPlacedItem* item : items_) {
    DestroyItemWidget(item);
    delete item;
  }
  items_.Destroy();
  by_top_.Destroy();
  by_bottom_.Destroy();
  top_cursor_ = bottom_cursor_ = 0;
}

void RichText::SetMarkupUtf8(const char* text, size_t length) {
  const Vector4& size = GetSize(0);
  RichTextParser parser(size.x, size.y, size_scale_, sizes_);
  ReadRichTextMarkupUtf8(text, length, &parser);
  StartLayout(&parser);
}

void RichText::SetMarkup(const char16_t* text, size_t length) {
  const Vector4& size = GetSize(0);
  RichTextParser parser(size.x, size.y, size_scale_, sizes_);
  ReadRichTextMarkup(text, length, &parser);
  StartLayout(&parser);
}

void RichText::StartLayout(RichTextParser* parser) {
  layout_.Reset();
  ClearItems();
  nodes_.Clear();
  images_.clear();
  for (RichTextImageSource& source : parser->images()) {
    RichTextImageEntry entry;
    entry.name = source.name;
    images_.push_back(std::move(entry));
  }
  // The pointers are gathered before Adopt takes the nodes out of the parser's queue.
  std::vector<RichTextItem*> nodes;
  RichTextItemQueue& parsed = parser->nodes();
  nodes.reserve(parsed.Count());
  // The nodes move into the widget's own list; the layout borrows them.
  parsed.ForEach([&nodes](RichTextItem* node) { nodes.push_back(node); });
  nodes_.Adopt(&parsed);
  content_height_ = 0.0f;
  scroll_offset_ = 0.0f;
  // Lets UpdateDrawObjs handle the end of this layout, which it does once per markup.
  finished_ = 0;
  settings_.content_width = GetSize(0).x;
  // The factory is chosen at each start, so one set during a running layout serves the next
  // markup.
  layout_.Start(std::move(nodes), &images_, measurers_ != nullptr ? measurers_ : own_measurers_.get(),
                settings_);
  UpdateViewBox();
}

int32_t RichText::SetImageSize(int32_t image_index, float width, float height) {
  if (image_index < 0 || static_cast<size_t>(image_index) >= images_.size()) return -1;
  RichTextImageEntry& entry = images_[static_cast<size_t>(image_index)];
  entry.natural_width = width;
  entry.natural_height = height;
  entry.state = kRichTextImageKnown;
  return 0;
}

void RichText::ResizeDrawObjs() {
  ScrollViewBase::ResizeDrawObjs();
  // A resize moves the view box only; no new layout is started for the new width.
  UpdateViewBox();
}

void RichText::UpdateViewBox() {
  const Vector4& size = GetSize(0);
  const float w = size.x;
  const float h = size.y;
  const float total = content_height_;
  if (total == 0.0f) {
    SetViewBox(Vector4());
    return;
  }
  // The box starts at the view's top edge and is never shorter than the view: at 400 by 300,
  // content of 1000 gives (-200, 150, 200, -850), content of 100 gives a bottom of -150.
  SetViewBox(Vector4(-w * 0.5f, h * 0.5f, w * 0.5f, h * 0.5f - std::max(total, h)));
}

void RichText::UpdateDrawObjs() {
  if (delete_countdown_ <= 0 && layout_.state() == kRichTextLayoutRunning) layout_.Step();
  // The state is read again after the step, so the last step and the finish fall in the same call.
  if (layout_.state() == kRichTextLayoutDone && finished_ == 0) {
    // Set before the notice: a handler that sets new markup puts it back to 0, and that must not
    // be overwritten.
    finished_ = 1;
    content_height_ = layout_.total_height();
    UpdateViewBox();
    RebuildItems();
    FireNotify(kRichTextLayoutFinished);
  }
  ScrollViewBase::UpdateDrawObjs();
}

void RichText::RebuildItems() {
  // The layout drops its borrowed nodes before the list that owns them is cleared.
  layout_.ReleaseNodes();
  nodes_.Clear();
  ClearItems();
  for (RichTextPlacedItem* item : layout_.TakeItems()) {
    // An item the array could not take has no other owner.
    if (!items_.PushBack(item)) delete item;
  }
  // The copies are sorted while items_ keeps document order, so an item's index stays valid for
  // the application.
  by_top_ = items_;
  by_bottom_ = items_;
  SortByTop(by_top_.begin(), by_top_.end());
  SortByBottom(by_bottom_.begin(), by_bottom_.end());
  top_cursor_ = bottom_cursor_ = 0;
  // From -1 to 0 the band moves down over the first screen.
  scroll_offset_ = items_.Count() > 0 ? -1.0f : 0.0f;
  SetScrollOffset(0.0f);
}

void RichText::ScrollTo(const Vector2& position, std::unique_ptr<Timer> timer,
                        uint8_t settle_allowed, uint8_t end_drag) {
  ScrollViewBase::ScrollTo(position, std::move(timer), settle_allowed, end_drag);
}

int32_t RichText::UpdateLayoutAndNotify(bool full) {
  // The sign is turned: a raw y of -120 puts the band at 120.
  if (full && items_.Count() > 0) MoveBand(-GetScrollPositionRaw().y);
  return ScrollViewBase::UpdateLayoutAndNotify(full);
}

}  // namespace qel::widget

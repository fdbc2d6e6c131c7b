/*
 * Measures text by loading a request into a Text widget and reading back its line count, line
 * records and font size after the client has been told that the layout is ready. The factory lists
 * the live measurers, so that all of them can drop their widgets when the owner goes; from then on
 * their calls do nothing or answer zero. Each measurer leaves the list in its destructor, so the
 * factory has to outlive them.
 */
#include "framework/widget/web/rich_text/rich_text_text_measurer.h"

#include <algorithm>

#include "framework/drawobj/text/text_layout.h"
#include "framework/widget/event/event_callback.h"
#include "framework/widget/web/text/text.h"

namespace qel::widget {
namespace {

void OnTextReady(int32_t, EventHandler*, WidgetEvent*, uintptr_t client) {
  reinterpret_cast<RichTextMeasureClient*>(client)->OnMeasured();
}

}  // namespace

RichTextTextMeasurer::RichTextTextMeasurer(RichTextTextMeasurerFactory* factory, WidgetBase* owner,
                                           RichTextMeasureClient* client)
    : factory_(factory), client_(client) {
  if (owner == nullptr) return;
  GlobalPtr<Text> made_text = MakeGlobal<Text>(owner, 0);
  text_ = made_text ? made_text.Detach() : nullptr;
  if (text_ == nullptr) return;
  // Without a text object nothing can be measured; clearing text_ makes IsValid false, and Create
  // then answers null.
  if (text_->text_obj() == nullptr) {
    text_->Destroy();
    text_ = nullptr;
    return;
  }
  (void)text_->SetColor(Vector4(0.0f, 0.0f, 0.0f, 0.0f));
  (void)text_->SetAttributeFlag(kRichTextMeasureFlag, true);
  (void)text_->AddCallback(kRichTextMeasureReadyId,
                           MakeGlobal<EventFunctionCallback>(
                               &OnTextReady, reinterpret_cast<uintptr_t>(client_), kCallbackOwned),
                           0);
}

RichTextTextMeasurer::~RichTextTextMeasurer() {
  // Comes before the test of text_, because a measurer that has forgotten its text is still in the
  // factory's list.
  if (factory_ != nullptr) factory_->Remove(this);
  if (text_ == nullptr) return;
  (void)text_->RemoveCallback(kRichTextMeasureReadyId, nullptr);
  text_->Destroy();
}

void RichTextTextMeasurer::Measure(const RichTextMeasureRequest& request) {
  if (text_ == nullptr) return;
  if (request.fit_content) {
    (void)text_->SetAdjust(2, 2, 0);
    (void)text_->SetAttributeFlag(kRichTextWordWrapFlag, false);
  } else {
    (void)text_->SetAdjust(0, 2, 0);
    (void)text_->SetAttributeFlag(kRichTextWordWrapFlag, true);
  }
  (void)text_->SetSize(Vector4(request.width, 0.0f, 0.0f, 0.0f));
  (void)text_->SetDrawObjString(u"", 0);
  (void)text_->SetAttribute3(1, 0, 0, request.font_size);
  (void)text_->SetRangeFlag(7, 0, 0, request.bold);
  // The request has a pointer and a length but SetDrawObjString gets only a pointer, hence the
  // copy. The text is set last, after the wrap, width, font size and bold of this request.
  const WString text(request.text, request.length);
  (void)text_->SetDrawObjString(text.Data(), 0);
}

uint32_t RichTextTextMeasurer::LineCount() const {
  uint32_t lines = 0;
  if (text_ == nullptr || text_->GetLayoutInfo(&lines) < 0) return 0;
  return lines;
}

RichTextLineRecord RichTextTextMeasurer::Line(uint32_t line) const {
  TextLineInfo info;
  // A negative answer is a failure and gives an empty record, as LineCount gives 0.
  if (text_ == nullptr || text_->GetLineInfo(line, &info) < 0) return {};
  return RichTextLineRecord{info.count, info.rect.width, info.rect.height, info.ascent};
}

float RichTextTextMeasurer::FontSize() const {
  float size = 0.0f;
  if (text_ == nullptr || text_->GetRangeFloatStyle(1, 0, &size) < 0) return 0.0f;
  return size;
}

std::unique_ptr<RichTextMeasurer> RichTextTextMeasurerFactory::Create(
    RichTextMeasureClient* client) {
  auto measurer = std::make_unique<RichTextTextMeasurer>(this, owner_, client);
  // A measurer that fails here was never listed, and the Remove from its destructor finds nothing
  // to erase.
  if (!measurer->IsValid()) return nullptr;
  live_.push_back(measurer.get());
  return measurer;
}

void RichTextTextMeasurerFactory::ForgetTexts() {
  // Forget leaves live_ unchanged; entries go only through Remove.
  for (RichTextTextMeasurer* measurer : live_) measurer->Forget();
}

void RichTextTextMeasurerFactory::Remove(RichTextTextMeasurer* measurer) {
  live_.erase(std::remove(live_.begin(), live_.end(), measurer), live_.end());
}

}  // namespace qel::widget

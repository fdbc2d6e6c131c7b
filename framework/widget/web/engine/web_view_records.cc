#include "framework/widget/web/engine/web_view_records.h"

#include "framework/graphics/surface/surface.h"
#include "framework/widget/web/engine/web_result.h"

namespace qel::widget {

int32_t WebFocusInfo::AddItem(uint32_t kind, const String& text) {
  if (text.IsEmpty()) return kWebErrorBadTarget;
  if (!items.PushBack(WebFocusItem(kind, text))) return kWebErrorNoMemory;
  return kWebOk;
}

void WebDialogRequest::Reset() {
  responder = nullptr;
  category = 0;
  kind = 0;
  reserved0 = 0;
  subCategory = 0;
  reserved1 = 0;
  firstText = DualString();
  secondText = DualString();
  thirdText = DualString();
}

WebPageImage::WebPageImage(Surface* image_surface, const Uri& image_uri)
    : surface(image_surface), uri(image_uri) {
  if (surface != nullptr) (void)surface->AddRef();
}

WebPageImage::~WebPageImage() {
  if (surface != nullptr) (void)surface->Release();
}

}  // namespace qel::widget

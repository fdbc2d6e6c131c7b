// The plain core's document: a document widget without a parent.
#include "framework/widget/web/core/web_view_core.h"
#include "framework/widget/web/engine/web_result.h"

namespace qel::widget {

int32_t WebViewCore::CreateSubDocument(WebTextInput* text_input, EngineDocumentView* view,
                                       WebEngineCompanion* first_companion,
                                       DocumentSurfaceClient** surface_client,
                                       WebEngineCompanion* second_companion,
                                       DocumentPageClient** page_client) {
  // FIXME: make the parentless document widget once it exists; a document
  // widget without a parent refuses to attach, so the answer is the same.
  return kWebErrorNoObject;
}

}  // namespace qel::widget

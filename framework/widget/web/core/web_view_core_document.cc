// The plain core's document: a document widget without a parent.

#include "framework/widget/web/core/web_view_core.h"
#include "framework/widget/web/document/document_widget.h"
#include "framework/widget/web/engine/web_result.h"

namespace qel::widget {

int32_t WebViewCore::CreateSubDocument(WebTextInput* text_input, EngineDocumentView* view,
                                       WebEngineCompanion* first_companion,
                                       DocumentSurfaceClient** surface_client,
                                       WebEngineCompanion* second_companion,
                                       DocumentPageClient** page_client) {
  GlobalPtr<DocumentWidget> made = MakeGlobal<DocumentWidget>(nullptr, 0);
  if (made == nullptr) return kWebErrorNoObject;
  DocumentWidget* document = made.Detach();
  if (document->Attach(view, first_companion, surface_client, second_companion, page_client) !=
      kWebOk) {
    // Nobody else would ever free a widget without a parent.
    delete document;
    return kWebErrorNoObject;
  }
  SetSubDocument(document, /*owned=*/true);
  return kWebOk;
}

}  // namespace qel::widget

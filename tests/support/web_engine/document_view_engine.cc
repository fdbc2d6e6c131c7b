// The stand-in document as the engine makes it: the engine's log and
// answers. Apart from the rest of the document view so that a document on
// its own needs nothing of the engine.
#include <string>

#include "tests/support/web_engine/document_view.h"
#include "tests/support/web_engine/web_engine_stand_in.h"

namespace qrt_test {

StandInDocumentView::StandInDocumentView(WebEngineStandIn* engine, int32_t page_width,
                                         int32_t page_height)
    : StandInDocumentView(
          &engine->Log(), [engine](const std::string& call) { return engine->Answer(call); },
          page_width, page_height) {}

}  // namespace qrt_test

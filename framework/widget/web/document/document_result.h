// Result codes of the web document layer (DocumentCore, DocumentWidget).
// Beside these they pass the page object's and the engine's own codes
// through unchanged.
#pragma once

#include <cstdint>

namespace qel::widget {

#define QEL_DOCUMENT_RESULTS(X)                                                  \
  X(kDocumentOk, 0x0)                                                            \
  /* Not attached, or a host, engine view, companion or parent is missing. */   \
  X(kDocumentMissing, 0x80AF0001)                                                \
  /* A rectangle without size, a missing page object, or a page geometry */     \
  /* with a zero extent to divide by; nothing is sent to the engine. */         \
  X(kDocumentBadGeometry, 0x80AF008E)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
QEL_DOCUMENT_RESULTS(X)
#undef X

// The constant's name ("kDocumentMissing"), or "unknown".
const char* DocumentResultName(int32_t code);

}  // namespace qel::widget

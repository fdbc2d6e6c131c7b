/*
 * Turns a result code into its constant's name, using the list that defines the constants.
 */
#include "framework/widget/web/document/document_result.h"

namespace qel::widget {

const char* DocumentResultName(int32_t code) {
  switch (code) {
#define X(name, value)              \
  case static_cast<int32_t>(value): \
    return #name;
    QEL_DOCUMENT_RESULTS(X)
#undef X
  }
  return "unknown";
}

}  // namespace qel::widget

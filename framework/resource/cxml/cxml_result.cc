/*
 * Expands the shared code list into switch cases, compared as unsigned because listed values such
 * as 0x80af0501 exceed int32_t.
 */
#include "framework/resource/cxml/cxml_result.h"

namespace qel {

const char* CxmlResultName(int32_t code) {
  switch (static_cast<uint32_t>(code)) {
#define QEL_CXML_RESULT_NAME(name, value) \
  case value:                             \
    return #name;
    QEL_CXML_RESULTS(QEL_CXML_RESULT_NAME)
#undef QEL_CXML_RESULT_NAME
  }
  return nullptr;
}

}  // namespace qel

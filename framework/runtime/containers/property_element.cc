#include "framework/runtime/containers/property_element.h"

namespace qel {

PropertyElement::~PropertyElement() = default;

bool PropertyElement::IsKindOf(const char* type_name) const {
  return type_name == kPropertyElementTypeName;
}

const char* PropertyElement::GetTypeName() const { return kPropertyElementTypeName; }

}  // namespace qel

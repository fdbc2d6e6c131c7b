// The property element type identity. Identity compares the address of the
// type-name string, never its text, so an equal text elsewhere is another
// type.
#pragma once

namespace qel {

// The one "property_element" type name; its address is the type's identity.
inline constexpr char kPropertyElementTypeName[] = "property_element";

class PropertyElement {
 public:
  PropertyElement() = default;
  virtual ~PropertyElement();

  // True exactly when `type_name` is the address of kPropertyElementTypeName.
  virtual bool IsKindOf(const char* type_name) const;
  virtual const char* GetTypeName() const;
};

}  // namespace qel

// The small data store that list views, list sections and list items carry
// for their users: numbered element slots holding counted property elements,
// counted property elements under 32-bit keys, numbered 8-byte value slots,
// and strings under 32-bit keys.
//
// The owner constructs it empty and destroys it with itself: every counted
// element is released, the values are freed, and every string is freed (the
// shared empty string never is). The store locks nothing; its owner does.
#pragma once

#include <cstdint>
#include <map>

#include "framework/runtime/containers/property_element.h"
#include "framework/runtime/containers/property_list.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/memory/shared_ref_array.h"
#include "framework/runtime/string/string.h"

namespace qel {

class PropertyStore {
 public:
  PropertyStore() = default;
  ~PropertyStore() = default;
  PropertyStore(const PropertyStore&) = delete;
  PropertyStore& operator=(const PropertyStore&) = delete;

  // Element slots: SetElement grows the slots to index + 1 with empty entries
  // when needed; false for a negative index or when they cannot grow.
  [[nodiscard]] bool SetElement(int32_t index, const SharedRef<PropertyElement>& element);
  // The element in a slot; empty for an index outside the slots.
  SharedRef<PropertyElement> GetElement(int32_t index) const;
  int32_t ElementCount() const { return elements_.Count(); }

  // Elements under keys: a new element replaces (and releases) the old one;
  // an empty reference removes the key.
  void SetKeyedElement(uint32_t key, const SharedRef<PropertyElement>& element);
  // Empty when the key holds nothing.
  SharedRef<PropertyElement> FindKeyedElement(uint32_t key) const;

  // Value slots.
  PropertyList& Values() { return values_; }
  const PropertyList& Values() const { return values_; }

  // Strings under keys: a copy of the zero-terminated text (null gives the
  // empty string). False, and the key unchanged, when the copy cannot be made.
  [[nodiscard]] bool SetString(uint32_t key, const char* text);
  // Null when the key holds no string.
  const String* FindString(uint32_t key) const;
  // True when the key held a string.
  bool RemoveString(uint32_t key);

  // True while nothing at all is stored.
  bool IsEmpty() const;

 private:
  SharedRefArray<PropertyElement> elements_;
  std::map<uint32_t, SharedRef<PropertyElement>> keyed_elements_;
  PropertyList values_;
  std::map<uint32_t, String> strings_;
};

}  // namespace qel

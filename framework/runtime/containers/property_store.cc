/*
 * Keeps four independent containers, so one key may name both an element and a string; element
 * lookups return a counted reference of their own, while string lookups lend a pointer into the
 * map.
 */
#include "framework/runtime/containers/property_store.h"

#include <utility>

namespace qel {

bool PropertyStore::SetElement(int32_t index, const SharedRef<PropertyElement>& element) {
  return elements_.SetAt(index, element);
}

SharedRef<PropertyElement> PropertyStore::GetElement(int32_t index) const {
  if (index < 0 || index >= elements_.Count()) return SharedRef<PropertyElement>();
  return elements_[index];
}

void PropertyStore::SetKeyedElement(uint32_t key, const SharedRef<PropertyElement>& element) {
  if (!element) {
    // An entry holding an empty reference would make IsEmpty() answer false, so the key goes
    // instead.
    keyed_elements_.erase(key);
    return;
  }
  keyed_elements_[key] = element;
}

SharedRef<PropertyElement> PropertyStore::FindKeyedElement(uint32_t key) const {
  const auto it = keyed_elements_.find(key);
  return it != keyed_elements_.end() ? it->second : SharedRef<PropertyElement>();
}

bool PropertyStore::SetString(uint32_t key, const char* text) {
  String copy(text);
  // An empty copy of a non-empty text is a copy that could not be allocated.
  if (copy.IsEmpty() && text != nullptr && text[0] != '\0') return false;
  strings_[key] = std::move(copy);
  return true;
}

const String* PropertyStore::FindString(uint32_t key) const {
  const auto it = strings_.find(key);
  // Points into the map node: inserting other keys leaves it valid, SetString on this key changes
  // the text behind it, and RemoveString ends it.
  return it != strings_.end() ? &it->second : nullptr;
}

bool PropertyStore::RemoveString(uint32_t key) { return strings_.erase(key) != 0; }

bool PropertyStore::IsEmpty() const {
  return elements_.IsEmpty() && keyed_elements_.empty() && values_.IsEmpty() &&
         strings_.empty();
}

}  // namespace qel

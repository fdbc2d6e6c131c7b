/*
 * Navigates the element tree and looks up attributes by name, reading records in place. A handle
 * is a document pointer plus a byte offset into the tree section, and At is the gate that tests a
 * record before a handle to it exists; Field then reads without further tests. Links come from the
 * document and may form a cycle, so loops over siblings stop after WalkLimit steps. The named
 * getters share one path: find the attribute, then call its typed getter.
 */
#include "framework/resource/cxml/cxml_element.h"

#include <cstring>

#include "framework/resource/cxml/cxml_attribute.h"
#include "framework/resource/cxml/cxml_document.h"
#include "framework/resource/cxml/cxml_result.h"

namespace qel {
namespace {

// Whole-text equality; a missing name never matches.
bool SameText(const char* a, const char* b) {
  // The null test must come first, as strcmp may not be given a null pointer.
  return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

}  // namespace

CxmlElement CxmlElement::At(const CxmlDocument* document, int32_t offset) {
  if (document == nullptr || offset < 0) return CxmlElement();
  const uint64_t size = document->SectionSize(kCxmlSectionTree);
  const uint64_t start = static_cast<uint64_t>(offset);
  // Passing this also proves that the section is in memory, because SectionSize is 0 while its
  // data is null.
  if (start + kCxmlElementSize > size) return CxmlElement();
  const uint8_t* record = document->SectionData(kCxmlSectionTree) + start;
  const int32_t count = CxmlLoadI32(record + 4 * kCxmlElementAttributeCount);
  // Refused before the cast below, which would turn a negative count into a huge unsigned one.
  if (count < 0) return CxmlElement();
  // Attribute offsets are i32 handles, so the whole record must also end
  // within their range.
  const uint64_t end = start + kCxmlElementSize + static_cast<uint64_t>(count) * kCxmlAttributeSize;
  // The INT32_MAX bound keeps the 32-bit offset sum in GetAttribute from overflowing for every
  // index below the count.
  if (end > size || end > static_cast<uint64_t>(INT32_MAX)) return CxmlElement();
  return CxmlElement(document, offset);
}

int32_t CxmlElement::Field(int field) const {
  // Fields are 4-byte words, so field 3 lies 12 bytes into the record. No test is made here: the
  // handle must not be empty and the document must still be loaded.
  return CxmlLoadI32(document_->SectionData(kCxmlSectionTree) + offset_ + 4 * field);
}

CxmlElement CxmlElement::Link(int field) const {
  if (IsEmpty()) return CxmlElement();
  // A negative value means no link. Any other is tested by At, but only for lying inside the
  // section, so a link may lead back to an earlier element or to itself.
  const int32_t target = Field(field);
  if (target < 0) return CxmlElement();
  return At(document_, target);
}

uint32_t CxmlElement::WalkLimit() const {
  // As many records as fit without overlap, so no well-formed sibling list is cut short. If the
  // limit is 5 and an element names itself as next sibling, a walk ends after 5 steps.
  return document_->SectionSize(kCxmlSectionTree) / kCxmlElementSize;
}

CxmlElement CxmlElement::GetNextSibling() const { return Link(kCxmlElementNext); }

CxmlElement CxmlElement::GetFirstChild() const { return Link(kCxmlElementFirstChild); }

const char* CxmlElement::GetName() const {
  if (IsEmpty()) return nullptr;
  // The cast lets one comparison catch negative offsets too: -1 becomes 4294967295. An offset into
  // the middle of a text yields its tail.
  const uint32_t name = static_cast<uint32_t>(Field(kCxmlElementName));
  if (name >= document_->SectionSize(kCxmlSectionStrings)) return nullptr;
  return reinterpret_cast<const char*>(document_->SectionData(kCxmlSectionStrings)) + name;
}

int32_t CxmlElement::GetChildCount() const {
  if (IsEmpty()) return 0;
  const uint32_t limit = WalkLimit();
  int32_t count = 0;
  for (CxmlElement child = GetFirstChild();
       !child.IsEmpty() && static_cast<uint32_t>(count) < limit; child = child.GetNextSibling()) {
    ++count;
  }
  return count;
}

int32_t CxmlElement::GetAttributeCount() const {
  // Not negative, since At refuses such records.
  return IsEmpty() ? 0 : Field(kCxmlElementAttributeCount);
}

int32_t CxmlElement::GetAttribute(int32_t index, CxmlAttribute* out) const {
  if (IsEmpty() || index < 0 || index >= GetAttributeCount()) return kCxmlErrorRange;
  // A null `out` turns the call into a plain test of the index.
  if (out != nullptr) {
    *out = CxmlAttribute(
        document_, offset_,
        offset_ + static_cast<int32_t>(kCxmlElementSize + kCxmlAttributeSize * index));
  }
  return kCxmlOk;
}

int32_t CxmlElement::FindAttribute(const char* name, CxmlAttribute* out) const {
  if (IsEmpty()) return kCxmlErrorRange;
  const int32_t count = GetAttributeCount();
  for (int32_t i = 0; i < count; ++i) {
    CxmlAttribute attribute;
    (void)GetAttribute(i, &attribute);
    // The first match wins when a name occurs twice. A null name matches nothing and ends in
    // kCxmlErrorNotFound.
    if (SameText(attribute.GetName(), name)) {
      if (out != nullptr) *out = attribute;
      return kCxmlOk;
    }
  }
  return kCxmlErrorNotFound;
}

bool CxmlElement::NameIs(const char* text) const { return SameText(GetName(), text); }

CxmlElement CxmlElement::FindChild(const char* name) const {
  return FindChildByText(name, nullptr, nullptr);
}

CxmlElement CxmlElement::FindChildByText(const char* name, const char* attribute,
                                         const char* text) const {
  if (IsEmpty()) return CxmlElement();
  const uint32_t limit = WalkLimit();
  uint32_t steps = 0;
  for (CxmlElement child = GetFirstChild(); !child.IsEmpty() && steps < limit;
       child = child.GetNextSibling(), ++steps) {
    if (!child.NameIs(name)) continue;
    // Without both an attribute and a text to compare, the first child of that name is the answer;
    // FindChild relies on this.
    if (attribute == nullptr || text == nullptr) return child;
    CxmlAttribute found;
    if (child.FindAttribute(attribute, &found) != kCxmlOk) continue;
    const char* value = nullptr;
    // Only these two types are compared. For others, or a text that cannot be read, `value` stays
    // null and SameText rejects the child.
    if (found.GetType() == kCxmlTypeIdString) {
      (void)found.GetIdString(&value);
    } else if (found.GetType() == kCxmlTypeString) {
      uint32_t length = 0;
      if (found.GetString(&value, &length) != kCxmlOk) value = nullptr;
    }
    if (SameText(value, text)) return child;
  }
  return CxmlElement();
}

CxmlElement CxmlElement::FindChildById(const char* name, const char* attribute, uint32_t id) const {
  // Zero is also what `value` holds below when no id could be read, so searching for it would
  // match children without a usable id.
  if (IsEmpty() || id == 0) return CxmlElement();
  const uint32_t limit = WalkLimit();
  uint32_t steps = 0;
  for (CxmlElement child = GetFirstChild(); !child.IsEmpty() && steps < limit;
       child = child.GetNextSibling(), ++steps) {
    if (!child.NameIs(name)) continue;
    // The id is not compared in this case: the first child of that name is returned.
    if (attribute == nullptr) return child;
    CxmlAttribute found;
    if (child.FindAttribute(attribute, &found) != kCxmlOk) continue;
    uint32_t value = 0;
    if (found.GetType() == kCxmlTypeIdInt) {
      (void)found.GetIdInt(&value);
    } else if (found.GetType() == kCxmlTypeHash) {
      if (found.GetHash(&value) != kCxmlOk) value = 0;
    }
    if (value == id) return child;
  }
  return CxmlElement();
}

namespace {

// FindAttribute, then one typed getter of the attribute found.
template <typename... Out>
[[nodiscard]] int32_t ReadNamed(const CxmlElement& element, const char* name,
                                int32_t (CxmlAttribute::*getter)(Out...) const, Out... out) {
  // The first attribute of that name decides: if its type is wrong, the getter's error is returned
  // and no later one of the same name is tried.
  CxmlAttribute attribute;
  QEL_CXML_RETURN_IF_FAILED(element.FindAttribute(name, &attribute));
  return (attribute.*getter)(out...);
}

}  // namespace

int32_t CxmlElement::GetIntAttribute(const char* name, int32_t* value) const {
  return ReadNamed(*this, name, &CxmlAttribute::GetInt, value);
}

int32_t CxmlElement::GetFloatAttribute(const char* name, float* value) const {
  return ReadNamed(*this, name, &CxmlAttribute::GetFloat, value);
}

int32_t CxmlElement::GetStringAttribute(const char* name, const char** text,
                                        uint32_t* length) const {
  return ReadNamed(*this, name, &CxmlAttribute::GetString, text, length);
}

int32_t CxmlElement::GetWStringAttribute(const char* name, const char16_t** text,
                                         uint32_t* length) const {
  return ReadNamed(*this, name, &CxmlAttribute::GetWString, text, length);
}

int32_t CxmlElement::GetHashAttribute(const char* name, uint32_t* value) const {
  return ReadNamed(*this, name, &CxmlAttribute::GetHash, value);
}

int32_t CxmlElement::GetIntArrayAttribute(const char* name, const int32_t** values,
                                          uint32_t* count) const {
  return ReadNamed(*this, name, &CxmlAttribute::GetIntArray, values, count);
}

int32_t CxmlElement::GetFloatArrayAttribute(const char* name, const float** values,
                                            uint32_t* count) const {
  return ReadNamed(*this, name, &CxmlAttribute::GetFloatArray, values, count);
}

int32_t CxmlElement::GetFileAttribute(const char* name, CxmlFileRef* file) const {
  // Success does not mean the file lies inside its section; GetFileData and ReadFileData test
  // that.
  return ReadNamed(*this, name, &CxmlAttribute::GetFile, file);
}

int32_t CxmlElement::GetIdRefAttribute(const char* name, const char** text,
                                       CxmlElement* element) const {
  // A result of 0 only says that the attribute exists with this type; callers must still test for
  // a null text and an empty element.
  return ReadNamed(*this, name, &CxmlAttribute::GetIdRef, text, element);
}

int32_t CxmlElement::GetIdIntAttribute(const char* name, uint32_t* id) const {
  // An id of 0 with result 0 means the entry could not be read or holds 0.
  return ReadNamed(*this, name, &CxmlAttribute::GetIdInt, id);
}

int32_t CxmlElement::GetIdIntRefAttribute(const char* name, uint32_t* id,
                                          CxmlElement* element) const {
  return ReadNamed(*this, name, &CxmlAttribute::GetIdIntRef, id, element);
}

bool CxmlElement::IsOn(const char* name) const {
  const char* text = nullptr;
  uint32_t length = 0;
  // The length is tested before the characters are read, and the match is exact: "On" and "on "
  // are false, as are a missing attribute and one of another type.
  return GetStringAttribute(name, &text, &length) == kCxmlOk && length == 2 && text[0] == 'o' &&
         text[1] == 'n';
}

}  // namespace qel

// CxmlElement: a value handle on one element record of a loaded document.
//
// A handle is {document, byte offset of the record in section 0}. It is
// valid when the offset is not negative and the record and all its attribute
// records lie inside section 0 (with a non-negative attribute count); every
// operation that yields an element applies this test and yields the empty
// element {null, -1} when it fails. Walks over children are bounded by the
// number of records that fit section 0, so a document whose sibling links
// form a cycle ends the walk as "not found" instead of looping.
//
// Names are compared as whole zero-terminated texts; a name outside the
// strings section never matches. Every search walks in document order and
// the first match wins.
#pragma once

#include <cstdint>

#include "framework/resource/cxml/cxml_file_ref.h"
#include "framework/resource/forward.h"

namespace qel {

class CxmlElement {
 public:
  // The empty element.
  CxmlElement() = default;
  // The element at `offset` of `document`, validated (empty when it fails).
  static CxmlElement At(const CxmlDocument* document, int32_t offset);

  bool IsEmpty() const { return document_ == nullptr; }
  const CxmlDocument* GetDocument() const { return document_; }
  int32_t GetOffset() const { return offset_; }
  friend bool operator==(const CxmlElement& a, const CxmlElement& b) {
    return a.document_ == b.document_ && a.offset_ == b.offset_;
  }

  // The record's next-sibling and first-child elements, validated; empty for
  // the empty element or a negative field.
  CxmlElement GetNextSibling() const;
  CxmlElement GetFirstChild() const;
  // The name text, or null when its offset lies outside the strings section
  // or the element is empty.
  const char* GetName() const;
  // Children counted through first child and next siblings (bounded).
  int32_t GetChildCount() const;
  // The record's attribute count; 0 for the empty element.
  int32_t GetAttributeCount() const;
  // kCxmlErrorRange for the empty element or an index outside [0, count).
  [[nodiscard]] int32_t GetAttribute(int32_t index, CxmlAttribute* out) const;
  // The first attribute of that name: kCxmlErrorRange for the empty element,
  // kCxmlErrorNotFound when none matches.
  [[nodiscard]] int32_t FindAttribute(const char* name, CxmlAttribute* out) const;
  bool NameIs(const char* text) const;
  // The first child of that element name, else the empty element.
  CxmlElement FindChild(const char* name) const;
  // The first child of that element name whose attribute `attribute` is a
  // type 9 id string, or else a type 3 string, equal to `text`. A null
  // attribute name or text makes the first child of that name match.
  CxmlElement FindChildByText(const char* name, const char* attribute, const char* text) const;
  // The first child of that element name whose attribute `attribute` is a
  // type 11 id integer, or else a type 5 hash, equal to `id`. Id 0 finds
  // nothing; a null attribute name makes the first child of that name match.
  CxmlElement FindChildById(const char* name, const char* attribute, uint32_t id) const;

  // FindAttribute, then the attribute's typed getter; the first failure is
  // the result and the outputs stay unchanged on failure.
  [[nodiscard]] int32_t GetIntAttribute(const char* name, int32_t* value) const;
  [[nodiscard]] int32_t GetFloatAttribute(const char* name, float* value) const;
  [[nodiscard]] int32_t GetStringAttribute(const char* name, const char** text,
                                           uint32_t* length) const;
  [[nodiscard]] int32_t GetWStringAttribute(const char* name, const char16_t** text,
                                            uint32_t* length) const;
  [[nodiscard]] int32_t GetHashAttribute(const char* name, uint32_t* value) const;
  [[nodiscard]] int32_t GetIntArrayAttribute(const char* name, const int32_t** values,
                                             uint32_t* count) const;
  [[nodiscard]] int32_t GetFloatArrayAttribute(const char* name, const float** values,
                                               uint32_t* count) const;
  [[nodiscard]] int32_t GetFileAttribute(const char* name, CxmlFileRef* file) const;
  [[nodiscard]] int32_t GetIdRefAttribute(const char* name, const char** text,
                                          CxmlElement* element) const;
  [[nodiscard]] int32_t GetIdIntAttribute(const char* name, uint32_t* id) const;
  [[nodiscard]] int32_t GetIdIntRefAttribute(const char* name, uint32_t* id,
                                             CxmlElement* element) const;

  // True when the string attribute `name` is exactly the two characters "on".
  bool IsOn(const char* name) const;

 private:
  CxmlElement(const CxmlDocument* document, int32_t offset)
      : document_(document), offset_(offset) {}

  // The record's i32 field; the handle must be valid.
  int32_t Field(int field) const;
  // The element named by a link field, validated.
  CxmlElement Link(int field) const;
  // The upper bound of any walk over records of this document.
  uint32_t WalkLimit() const;

  const CxmlDocument* document_ = nullptr;  // borrowed
  int32_t offset_ = -1;
};

}  // namespace qel

// CxmlAttribute: a value handle on one attribute record of a loaded document,
// with its typed getters.
//
// Every getter answers kCxmlErrorRange for the empty handle and
// kCxmlErrorWrongType for an attribute of another type, and leaves its
// outputs unchanged on failure. Values that address another section (texts,
// arrays, hashes, ids) are tested against it in 64-bit arithmetic, negative
// indices and counts refused; pointers handed out point into the loaded
// document and stay valid while it stays loaded.
#pragma once

#include <cstdint>

#include "framework/resource/cxml/cxml_element.h"
#include "framework/resource/cxml/cxml_file_ref.h"
#include "framework/resource/forward.h"

namespace qel {

class CxmlAttribute {
 public:
  // The empty attribute.
  CxmlAttribute() = default;

  bool IsEmpty() const { return document_ == nullptr; }
  int32_t GetElementOffset() const { return element_; }
  int32_t GetOffset() const { return offset_; }

  // The name text, null when its offset lies outside the strings section.
  const char* GetName() const;
  // The type word; 0 for the empty handle.
  int32_t GetType() const;

  [[nodiscard]] int32_t GetInt(int32_t* value) const;  // type 1
  [[nodiscard]] int32_t GetFloat(float* value) const;  // type 2
  // Type 3: the text and its length in bytes (the text is zero-terminated).
  // kCxmlErrorRange when the offset lies outside the strings section,
  // kCxmlErrorMalformed when the byte after the text is not 0 or lies
  // outside it.
  [[nodiscard]] int32_t GetString(const char** text, uint32_t* length) const;
  // Type 4: the text and its length in 16-bit units; range and end checks
  // as for type 3 over the wide-strings section.
  [[nodiscard]] int32_t GetWString(const char16_t** text, uint32_t* length) const;
  // Type 5: kCxmlErrorRange when the index lies outside the hashes section or
  // the value is 0.
  [[nodiscard]] int32_t GetHash(uint32_t* value) const;
  // Types 6 and 7: the first value and the count; kCxmlErrorRange when
  // index or count is negative or the values do not fit the section.
  [[nodiscard]] int32_t GetIntArray(const int32_t** values, uint32_t* count) const;
  [[nodiscard]] int32_t GetFloatArray(const float** values, uint32_t* count) const;
  // Type 8: the reference as stored (CxmlDocument tests it when it is used).
  [[nodiscard]] int32_t GetFile(CxmlFileRef* file) const;
  // Type 9: the entry's text, null when the entry does not lie inside the
  // id-strings section with its terminating zero; result 0 either way.
  [[nodiscard]] int32_t GetIdString(const char** text) const;
  // Type 10: the text as for type 9 and the element that defines the id
  // (the empty element for -1 or an entry outside the section); result 0.
  [[nodiscard]] int32_t GetIdRef(const char** text, CxmlElement* element) const;
  // Type 11: the entry's id, 0 when the entry lies outside the id-integers
  // section; result 0.
  [[nodiscard]] int32_t GetIdInt(uint32_t* id) const;
  // Type 12: the id as for type 11 and the defining element, as for type 10.
  [[nodiscard]] int32_t GetIdIntRef(uint32_t* id, CxmlElement* element) const;

 private:
  friend class CxmlElement;
  CxmlAttribute(const CxmlDocument* document, int32_t element, int32_t offset)
      : document_(document), element_(element), offset_(offset) {}

  // The record's i32 field (0 when the record is no longer inside section 0).
  int32_t Field(int field) const;
  // 0, kCxmlErrorRange (empty) or kCxmlErrorWrongType.
  [[nodiscard]] int32_t Check(int32_t type) const;
  // The id-string entry's text and element field; false when outside.
  bool IdStringEntry(const char** text, int32_t* element) const;
  bool IdIntEntry(uint32_t* id, int32_t* element) const;

  const CxmlDocument* document_ = nullptr;  // borrowed
  int32_t element_ = -1;
  int32_t offset_ = -1;
};

}  // namespace qel

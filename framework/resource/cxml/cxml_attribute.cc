#include "framework/resource/cxml/cxml_attribute.h"

#include <cstring>

#include "framework/resource/cxml/cxml_document.h"
#include "framework/resource/cxml/cxml_result.h"

namespace qel {

int32_t CxmlAttribute::Field(int field) const {
  const uint64_t start = static_cast<uint64_t>(offset_);
  if (document_ == nullptr || offset_ < 0 ||
      start + kCxmlAttributeSize > document_->SectionSize(kCxmlSectionTree)) {
    return 0;
  }
  return CxmlLoadI32(document_->SectionData(kCxmlSectionTree) + start + 4 * field);
}

int32_t CxmlAttribute::Check(int32_t type) const {
  if (IsEmpty()) return kCxmlErrorRange;
  return GetType() == type ? kCxmlOk : kCxmlErrorWrongType;
}

const char* CxmlAttribute::GetName() const {
  if (IsEmpty()) return nullptr;
  const uint32_t name = static_cast<uint32_t>(Field(kCxmlAttributeName));
  if (name >= document_->SectionSize(kCxmlSectionStrings)) return nullptr;
  return reinterpret_cast<const char*>(document_->SectionData(kCxmlSectionStrings)) + name;
}

int32_t CxmlAttribute::GetType() const { return IsEmpty() ? 0 : Field(kCxmlAttributeType); }

int32_t CxmlAttribute::GetInt(int32_t* value) const {
  QEL_CXML_RETURN_IF_FAILED(Check(kCxmlTypeInt));
  if (value != nullptr) *value = Field(kCxmlAttributeFirst);
  return kCxmlOk;
}

int32_t CxmlAttribute::GetFloat(float* value) const {
  QEL_CXML_RETURN_IF_FAILED(Check(kCxmlTypeFloat));
  const int32_t bits = Field(kCxmlAttributeFirst);
  if (value != nullptr) std::memcpy(value, &bits, sizeof(*value));
  return kCxmlOk;
}

int32_t CxmlAttribute::GetString(const char** text, uint32_t* length) const {
  QEL_CXML_RETURN_IF_FAILED(Check(kCxmlTypeString));
  const uint64_t offset = static_cast<uint32_t>(Field(kCxmlAttributeFirst));
  const uint64_t count = static_cast<uint32_t>(Field(kCxmlAttributeSecond));
  const uint64_t size = document_->SectionSize(kCxmlSectionStrings);
  if (offset >= size) return kCxmlErrorRange;
  const uint8_t* data = document_->SectionData(kCxmlSectionStrings);
  if (offset + count >= size || data[offset + count] != 0) return kCxmlErrorMalformed;
  if (text != nullptr) *text = reinterpret_cast<const char*>(data + offset);
  if (length != nullptr) *length = static_cast<uint32_t>(count);
  return kCxmlOk;
}

int32_t CxmlAttribute::GetWString(const char16_t** text, uint32_t* length) const {
  QEL_CXML_RETURN_IF_FAILED(Check(kCxmlTypeWString));
  const uint64_t start =
      static_cast<uint64_t>(static_cast<uint32_t>(Field(kCxmlAttributeFirst))) * 2;
  const uint32_t bytes = static_cast<uint32_t>(Field(kCxmlAttributeSecond));
  const uint64_t size = document_->SectionSize(kCxmlSectionWStrings);
  if (start >= size) return kCxmlErrorRange;
  const uint8_t* data = document_->SectionData(kCxmlSectionWStrings);
  const uint64_t end = start + (bytes & ~1u);
  char16_t unit = 1;
  if (end + 2 > size) return kCxmlErrorMalformed;
  std::memcpy(&unit, data + end, sizeof(unit));
  if (unit != 0) return kCxmlErrorMalformed;
  if (text != nullptr) *text = reinterpret_cast<const char16_t*>(data + start);
  if (length != nullptr) *length = bytes / 2;
  return kCxmlOk;
}

int32_t CxmlAttribute::GetHash(uint32_t* value) const {
  QEL_CXML_RETURN_IF_FAILED(Check(kCxmlTypeHash));
  const uint64_t index = static_cast<uint32_t>(Field(kCxmlAttributeFirst));
  if ((index + 1) * 4 > document_->SectionSize(kCxmlSectionHashes)) return kCxmlErrorRange;
  const uint32_t hash = CxmlLoadU32(document_->SectionData(kCxmlSectionHashes) + index * 4);
  if (hash == 0) return kCxmlErrorRange;
  if (value != nullptr) *value = hash;
  return kCxmlOk;
}

namespace {

// The shared range test of both array types: the values [index, index +
// count) of 4 bytes each must lie inside the section.
const uint8_t* ArrayStart(const CxmlDocument* document, int section, int32_t index, int32_t count) {
  if (index < 0 || count < 0) return nullptr;
  const uint64_t end = (static_cast<uint64_t>(index) + static_cast<uint64_t>(count)) * 4;
  if (end > document->SectionSize(section)) return nullptr;
  const uint8_t* data = document->SectionData(section);
  // An empty array of an absent section: a valid (empty) answer.
  static const uint8_t kNoValues[4] = {};
  return data != nullptr ? data + static_cast<uint64_t>(index) * 4 : kNoValues;
}

}  // namespace

int32_t CxmlAttribute::GetIntArray(const int32_t** values, uint32_t* count) const {
  QEL_CXML_RETURN_IF_FAILED(Check(kCxmlTypeIntArray));
  const int32_t n = Field(kCxmlAttributeSecond);
  const uint8_t* start =
      ArrayStart(document_, kCxmlSectionIntArrays, Field(kCxmlAttributeFirst), n);
  if (start == nullptr) return kCxmlErrorRange;
  if (values != nullptr) *values = reinterpret_cast<const int32_t*>(start);
  if (count != nullptr) *count = static_cast<uint32_t>(n);
  return kCxmlOk;
}

int32_t CxmlAttribute::GetFloatArray(const float** values, uint32_t* count) const {
  QEL_CXML_RETURN_IF_FAILED(Check(kCxmlTypeFloatArray));
  const int32_t n = Field(kCxmlAttributeSecond);
  const uint8_t* start =
      ArrayStart(document_, kCxmlSectionFloatArrays, Field(kCxmlAttributeFirst), n);
  if (start == nullptr) return kCxmlErrorRange;
  if (values != nullptr) *values = reinterpret_cast<const float*>(start);
  if (count != nullptr) *count = static_cast<uint32_t>(n);
  return kCxmlOk;
}

int32_t CxmlAttribute::GetFile(CxmlFileRef* file) const {
  QEL_CXML_RETURN_IF_FAILED(Check(kCxmlTypeFile));
  if (file != nullptr) {
    file->document = document_;
    file->offset = static_cast<uint32_t>(Field(kCxmlAttributeFirst));
    file->size = static_cast<uint32_t>(Field(kCxmlAttributeSecond));
  }
  return kCxmlOk;
}

bool CxmlAttribute::IdStringEntry(const char** text, int32_t* element) const {
  const uint64_t entry = static_cast<uint32_t>(Field(kCxmlAttributeFirst));
  const uint64_t size = document_->SectionSize(kCxmlSectionIdStrings);
  if (entry + 4 > size) return false;
  const uint8_t* data = document_->SectionData(kCxmlSectionIdStrings);
  *element = CxmlLoadI32(data + entry);
  // The text must end inside the section, or a reader of it would run out.
  const uint8_t* start = data + entry + 4;
  *text = std::memchr(start, 0, size - entry - 4) != nullptr ? reinterpret_cast<const char*>(start)
                                                             : nullptr;
  return true;
}

bool CxmlAttribute::IdIntEntry(uint32_t* id, int32_t* element) const {
  const uint64_t entry = static_cast<uint32_t>(Field(kCxmlAttributeFirst));
  if (entry + kCxmlIdIntEntrySize > document_->SectionSize(kCxmlSectionIdInts)) return false;
  const uint8_t* data = document_->SectionData(kCxmlSectionIdInts);
  *element = CxmlLoadI32(data + entry);
  *id = CxmlLoadU32(data + entry + 4);
  return true;
}

int32_t CxmlAttribute::GetIdString(const char** text) const {
  QEL_CXML_RETURN_IF_FAILED(Check(kCxmlTypeIdString));
  const char* found = nullptr;
  int32_t element = kCxmlNone;
  if (!IdStringEntry(&found, &element)) found = nullptr;
  if (text != nullptr) *text = found;
  return kCxmlOk;
}

int32_t CxmlAttribute::GetIdRef(const char** text, CxmlElement* element) const {
  QEL_CXML_RETURN_IF_FAILED(Check(kCxmlTypeIdRef));
  const char* found = nullptr;
  int32_t target = kCxmlNone;
  if (!IdStringEntry(&found, &target)) {
    found = nullptr;
    target = kCxmlNone;
  }
  if (text != nullptr) *text = found;
  if (element != nullptr) *element = CxmlElement::At(document_, target);
  return kCxmlOk;
}

int32_t CxmlAttribute::GetIdInt(uint32_t* id) const {
  QEL_CXML_RETURN_IF_FAILED(Check(kCxmlTypeIdInt));
  uint32_t found = 0;
  int32_t element = kCxmlNone;
  if (!IdIntEntry(&found, &element)) found = 0;
  if (id != nullptr) *id = found;
  return kCxmlOk;
}

int32_t CxmlAttribute::GetIdIntRef(uint32_t* id, CxmlElement* element) const {
  QEL_CXML_RETURN_IF_FAILED(Check(kCxmlTypeIdIntRef));
  uint32_t found = 0;
  int32_t target = kCxmlNone;
  if (!IdIntEntry(&found, &target)) {
    found = 0;
    target = kCxmlNone;
  }
  if (id != nullptr) *id = found;
  if (element != nullptr) *element = CxmlElement::At(document_, target);
  return kCxmlOk;
}

}  // namespace qel

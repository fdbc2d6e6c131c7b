// The byte layout of a resource document ("CXML"), shared by the reader and
// by the container compiler that writes documents.
//
// A document is an 80-byte header followed by nine sections at the offsets
// the header gives (measured from the document's first byte). Section 0 holds
// the element tree: 28-byte element records, each followed directly by its
// 16-byte attribute records. Names, texts, arrays, ids and embedded files live
// in the other sections, which the records address by offset or index. All
// values are little-endian; the host is too, so records are read with plain
// (unaligned-safe) copies.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace qel {

static_assert(std::endian::native == std::endian::little,
              "resource documents are read in the host's byte order");

inline constexpr uint32_t kCxmlHeaderSize = 80;
inline constexpr int kCxmlSectionCount = 9;
inline constexpr uint32_t kCxmlVersion = 0x110;
inline constexpr uint32_t kCxmlVersionOld = 0x100;
inline constexpr uint32_t kCxmlElementSize = 28;
inline constexpr uint32_t kCxmlAttributeSize = 16;
// An element-offset field that names no element.
inline constexpr int32_t kCxmlNone = -1;

// Section numbers.
inline constexpr int kCxmlSectionTree = 0;
inline constexpr int kCxmlSectionIdStrings = 1;    // {u32 element; text, zero-filled to 4}
inline constexpr int kCxmlSectionIdInts = 2;       // {u32 element; u32 id}
inline constexpr int kCxmlSectionStrings = 3;      // zero-terminated 8-bit texts
inline constexpr int kCxmlSectionWStrings = 4;     // zero-terminated 16-bit texts
inline constexpr int kCxmlSectionHashes = 5;       // u32 values
inline constexpr int kCxmlSectionIntArrays = 6;    // i32 values
inline constexpr int kCxmlSectionFloatArrays = 7;  // f32 values
inline constexpr int kCxmlSectionFiles = 8;        // embedded files

inline constexpr uint32_t kCxmlIdIntEntrySize = 8;

// Attribute types and what their two values mean.
inline constexpr int32_t kCxmlTypeNone = 0;
inline constexpr int32_t kCxmlTypeInt = 1;         // the i32
inline constexpr int32_t kCxmlTypeFloat = 2;       // the f32 bits
inline constexpr int32_t kCxmlTypeString = 3;      // byte offset in 3; length in bytes
inline constexpr int32_t kCxmlTypeWString = 4;     // unit index in 4; length in bytes
inline constexpr int32_t kCxmlTypeHash = 5;        // u32 index in 5
inline constexpr int32_t kCxmlTypeIntArray = 6;    // i32 index in 6; count
inline constexpr int32_t kCxmlTypeFloatArray = 7;  // f32 index in 7; count
inline constexpr int32_t kCxmlTypeFile = 8;        // byte offset in 8; size
inline constexpr int32_t kCxmlTypeIdString = 9;    // entry offset in 1
inline constexpr int32_t kCxmlTypeIdRef = 10;      // entry offset in 1
inline constexpr int32_t kCxmlTypeIdInt = 11;      // entry offset in 2
inline constexpr int32_t kCxmlTypeIdIntRef = 12;   // entry offset in 2

// Fields of an element record, as i32 indices.
inline constexpr int kCxmlElementName = 0;
inline constexpr int kCxmlElementAttributeCount = 1;
inline constexpr int kCxmlElementParent = 2;
inline constexpr int kCxmlElementPrevious = 3;
inline constexpr int kCxmlElementNext = 4;
inline constexpr int kCxmlElementFirstChild = 5;
inline constexpr int kCxmlElementLastChild = 6;

// Fields of an attribute record, as i32 indices.
inline constexpr int kCxmlAttributeName = 0;
inline constexpr int kCxmlAttributeType = 1;
inline constexpr int kCxmlAttributeFirst = 2;
inline constexpr int kCxmlAttributeSecond = 3;

struct CxmlSectionRange {
  uint32_t offset;
  uint32_t size;  // 0: the section is absent
};

struct CxmlHeader {
  char magic[4];  // "RCOF", "RCSF", ...; the reader does not look at it
  uint32_t version;
  CxmlSectionRange sections[kCxmlSectionCount];
};
static_assert(sizeof(CxmlHeader) == kCxmlHeaderSize);

inline uint32_t CxmlLoadU32(const uint8_t* bytes) {
  uint32_t value;
  std::memcpy(&value, bytes, sizeof(value));
  return value;
}

inline int32_t CxmlLoadI32(const uint8_t* bytes) {
  int32_t value;
  std::memcpy(&value, bytes, sizeof(value));
  return value;
}

inline void CxmlStoreU32(uint8_t* bytes, uint32_t value) {
  std::memcpy(bytes, &value, sizeof(value));
}

}  // namespace qel

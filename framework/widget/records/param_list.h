// ParamList: the settable fields of one widget record, named once. Each
// entry holds the attribute name, the address of the field inside the
// record and a type code; the record fills itself from the attributes of
// its element (ApplyElement) and writes itself out as an indented text
// element (Serialize).
//
// Type codes (value at `field`, attribute type read):
//    0 s32 (integer)             1-3 two to four s32 (integer array; a
//    4 f32 (float)                   missing element stores 0)
//  5-7 two to four f32 (float array; a missing element keeps its value;
//      code 6 is three floats of a four-float vector)
//    8 u8 boolean (integer 0 or 1; other values keep the byte)
//    9 pointer to text inside the loaded document (string)
// 10, 15 ResourceId from a hash     11 ResourceId from an id-string reference
// 12, 16-20 ResourceId from an id-integer reference (16 style, 17 text,
//      18 texture, 19 sound, 20 sound-table entry)
//   13 embedded record named by a string, 14 embedded record named by a hash
//   21 per-orientation records, one per child element of the element
// Any other code is refused. An attribute of another type, or none, leaves
// the field as it was.
//
// Lines are formatted into a 256-byte buffer (longer ones are cut) and
// written in one write; indentation is written one space per write. Every
// write must take all its bytes, else the operation stops with that write's
// result. Runs on the main-loop thread.
#pragma once

#include <cstdint>

#include "framework/resource/cxml/cxml_attribute.h"
#include "framework/resource/cxml/cxml_element.h"
#include "framework/runtime/containers/array.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {
class File;
}  // namespace qel

namespace qel::widget {

enum ParamType : uint32_t {
  kParamInt = 0,
  kParamInt2 = 1,
  kParamInt3 = 2,
  kParamInt4 = 3,
  kParamFloat = 4,
  kParamFloat2 = 5,
  kParamFloat3 = 6,
  kParamFloat4 = 7,
  kParamBool = 8,
  kParamText = 9,
  kParamHashId = 10,
  kParamIdRef = 11,
  kParamIdIntRef = 12,
  kParamRecordByText = 13,
  kParamRecordByHash = 14,
  kParamHashId2 = 15,
  kParamStyleId = 16,
  kParamStringId = 17,
  kParamTextureId = 18,
  kParamSoundId = 19,
  kParamSoundEntryId = 20,
  kParamOrientations = 21,
};
inline constexpr uint32_t kParamTypeLast = kParamOrientations;

inline constexpr int32_t kParamListInitialCapacity = 48;
inline constexpr int32_t kParamListGrowth = 10;
inline constexpr int32_t kParamLineBytes = 256;

// Serialize modes.
inline constexpr int32_t kSerializeClosed = 0;
inline constexpr int32_t kSerializeOpen = 1;
inline constexpr int32_t kSerializeClose = 2;

struct ParamEntry {
  const char* name = nullptr;  // not owned
  void* field = nullptr;
  uint32_t type = 0;
  // Code 21: the number of records at `field`; no more are read or written.
  int32_t count = 0;
};

class ParamList : public GlobalHeapObject {
 public:
  ParamList();
  ParamList(const ParamList&) = delete;
  ParamList& operator=(const ParamList&) = delete;

  // Both texts are kept by pointer; null stands for the empty text.
  void SetId(const char* text) { id = text != nullptr ? text : ""; }
  void SetTypeName(const char* text) { typeName = text != nullptr ? text : ""; }
  void Add(const char* name, void* field, uint32_t type);
  // Ours: every entry added found room. A list that lost one would leave
  // that field as it was: its record applies less than its element says.
  bool IsComplete() const { return complete_; }
  // A code-21 entry over `count` records.
  void AddOrientations(const char* name, void* records, int32_t count);

  // Converts every entry from the element; answers 1.
  int32_t ApplyElement(const CxmlElement& element);
  // The entry from the first attribute of its name (code 21: from the
  // element's children).
  void ApplyAttribute(const CxmlElement& element, const ParamEntry& entry);
  // The entry from that attribute of the element.
  static void ConvertAttribute(const CxmlElement& element, const CxmlAttribute& attribute,
                               const ParamEntry& entry);
  // 0; the result of a write that did not take all its bytes; -1 for a type
  // code above 21.
  [[nodiscard]] int32_t WriteValue(const SharedRef<File>& file, const ParamEntry& entry,
                                   int32_t depth, uint8_t no_file);
  // 0; -1 for a mode outside 0..2 or an empty type name; else as WriteValue.
  [[nodiscard]] int32_t Serialize(const SharedRef<File>& file, int32_t mode, int32_t depth,
                                  uint8_t no_file);

  const char* id = "";
  const char* typeName = "";
  uint32_t applyPending = 0;
  Array<ParamEntry> entries;

 private:
  bool complete_ = true;
};

}  // namespace qel::widget

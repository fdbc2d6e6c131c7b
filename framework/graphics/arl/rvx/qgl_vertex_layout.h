// One interleaved vertex stream as a list of attributes, built from the 34
// predefined attribute kinds and cached in the context per kind and stream
// mode.
//
// An attribute is {id, components, format (9 four-byte floats, 8 two-byte
// halves), stride, byte offset}; the id is the program input (0 to 6 in the
// kinds) that the program registration maps. The offset given for a kind
// applies to its first attribute; the others follow at offsets counted from
// 0 by the components before them. A layout holds 12 records; a kind of 34
// or more adds nothing.
#pragma once

#include <cstdint>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

struct QglVertexAttribute {
  uint32_t id = 0xFFFFFFFF;  // empty record
  uint32_t components = 0;
  uint32_t format = 0;
  uint32_t stride = 0;
  uint16_t offset = 0;
};

class QglVertexLayout : public GlobalHeapObject {
 public:
  static constexpr uint32_t kKinds = 34;
  static constexpr uint32_t kRecords = 12;
  static constexpr uint32_t kFloatFormat = 9;
  static constexpr uint32_t kHalfFormat = 8;

  explicit QglVertexLayout(uint32_t stream_mode);
  virtual ~QglVertexLayout();

  // The cached layout of (kind, mode), made on first use; empty for a mode
  // outside 0..3 or a kind outside the table.
  static void Lookup(SharedRef<QglVertexLayout>* out, SharedRef<QglVertexLayout>* cache,
                     uint32_t kind, uint32_t mode);
  // The cache slot of (kind, mode): modes are kept in the order 0, 2, 1, 3.
  static uint32_t CacheSlot(uint32_t kind, uint32_t mode);

  void AddAttribute(uint32_t kind, uint16_t offset);
  void AddPair(uint32_t id0, uint32_t n0, uint32_t id1, uint32_t n1, uint16_t offset);
  void AddTriple(uint32_t id0, uint32_t n0, uint32_t id1, uint32_t n1, uint32_t id2, uint32_t n2,
                 uint16_t offset);
  void AddQuad(uint32_t id0, uint32_t n0, uint32_t id1, uint32_t n1, uint32_t id2, uint32_t n2,
               uint32_t id3, uint32_t n3, uint16_t offset);

  // One record as given (nothing past the twelfth); the first sets the
  // stride, ids under 32 set their mask bit.
  void Append(uint32_t id, uint32_t components, uint32_t format, uint32_t stride,
              uint16_t offset);

  const QglVertexAttribute& GetAttribute(uint32_t i) const { return attributes_[i]; }
  uint32_t GetAttributeCount() const { return count_; }
  uint32_t GetStride() const { return stride_; }
  uint32_t GetStreamMode() const { return stream_mode_; }
  uint32_t GetIdMask() const { return id_mask_; }

  // Layouts alive in the process.
  static int32_t LiveCount();

 private:
  // Interleaved float attributes {id, components} at offsets from `first`.
  void AddFloats(const uint32_t* ids, const uint32_t* components, uint32_t n, uint16_t first);

  QglVertexAttribute attributes_[kRecords];
  uint32_t count_ = 0;
  uint32_t stride_ = 0;
  uint32_t stream_mode_ = 0;
  uint32_t id_mask_ = 0;
};

}  // namespace qel

// The engine's growable list of pointers. It does not own what its entries
// point to. Growth: up to 255 entries the capacity doubles (plus one); beyond
// that it grows in steps of 128, and it stops at 2048 unless an index beyond
// that is asked for.
#pragma once

#include <cstdint>

#include "updater/engine/core_object.h"

namespace updater {

class SegmentList : public CoreObject {
 public:
  // Allocates the initial capacity zero-filled (capacity 0 when that fails).
  explicit SegmentList(uint32_t initial_capacity);
  ~SegmentList() override;

  [[nodiscard]] virtual int32_t Append(void* value);
  // Appends one by one, stopping at the first failure.
  [[nodiscard]] virtual int32_t AppendMany(void* const* values, uint32_t n);
  // Null for an index at or beyond the count.
  virtual void* Get(uint32_t index) const;
  // Raises the count to index + 1 when needed.
  [[nodiscard]] virtual int32_t Set(uint32_t index, void* value);
  // Makes room for `index`; 0x80180001 when that fails.
  [[nodiscard]] virtual int32_t Reserve(uint32_t index);
  // Moves the entries from `from` to the end one place towards the end (up)
  // or towards the start, without changing the count.
  virtual void Shift(uint32_t from, bool up);

  uint32_t count() const { return count_; }
  uint32_t capacity() const { return capacity_; }
  // Forgets every entry (frees nothing they point to).
  void Clear() { count_ = 0; }

 private:
  void** entries_ = nullptr;
  uint32_t count_ = 0;
  uint32_t capacity_ = 0;
};

}  // namespace updater

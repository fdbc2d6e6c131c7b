// The framework's growable arrays.
//
// An array is {entries, count, capacity} over one block of the global heap.
// All of them share one growth rule, so that alternating growth and
// shrinkage by one entry never re-allocates:
// - growing past the capacity raises it in steps of 10 entries (no doubling);
// - shrinking (Resize, EraseRange) lowers it by 10 whenever more than 20 slots
//   are free, and never below what the entries need; Clear keeps it.
// A value passed in may be one of the array's own entries.
// Entries are constructed and destroyed as values, so an array of SharedRef
// adds and drops uses as entries come and go, and an array of strings copies
// and frees their buffers.
//
// An operation whose block cannot be allocated answers false and leaves the
// array as it was; the global heap decides whether that can happen.
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "framework/runtime/string/string_alloc.h"

namespace qel {

inline constexpr int32_t kArrayGrowthStep = 10;
// More free slots than this make a shrinking operation give back one step.
inline constexpr int32_t kArrayShrinkSlack = 20;

template <typename T>
class Array {
 public:
  Array() = default;
  Array(const Array& other) { (void)CopyFrom(other); }
  Array(Array&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        count_(std::exchange(other.count_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  // Keeps this array unchanged when the copy cannot be allocated.
  Array& operator=(const Array& other) {
    if (this != &other) {
      Array copy;
      if (copy.CopyFrom(other)) Swap(copy);
    }
    return *this;
  }
  Array& operator=(Array&& other) noexcept {
    if (this != &other) {
      Destroy();
      Swap(other);
    }
    return *this;
  }
  ~Array() { Destroy(); }

  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }
  bool IsEmpty() const { return count_ == 0; }
  T* Data() { return data_; }
  const T* Data() const { return data_; }
  T& operator[](int32_t index) { return data_[index]; }
  const T& operator[](int32_t index) const { return data_[index]; }
  T* begin() { return data_; }
  T* end() { return data_ + count_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + count_; }

  // Re-allocates to exactly `capacity` entries (never fewer than the count)
  // and moves the entries over. An array without a block only allocates.
  [[nodiscard]] bool Reserve(int32_t capacity) {
    if (capacity < count_) capacity = count_;
    if (capacity == capacity_) return true;
    T* block = nullptr;
    if (capacity > 0) {
      block = static_cast<T*>(BufferAlloc(static_cast<size_t>(capacity) * sizeof(T)));
      if (block == nullptr) return false;
      for (int32_t i = 0; i < count_; ++i) {
        ::new (static_cast<void*>(block + i)) T(std::move(data_[i]));
        data_[i].~T();
      }
    }
    BufferFree(data_);
    data_ = block;
    capacity_ = capacity;
    return true;
  }

  // Growing: the capacity rises by the smallest multiple of 10 that holds
  // `count`, and the new entries are copies of `fill`. Shrinking: entries go
  // from the end one at a time; each time the count falls below the target
  // capacity - 20, the target drops by 10; the block is re-allocated once at
  // the end when the target changed (if that fails, the larger block stays).
  bool Resize(int32_t count, const T& fill = T()) {
    if (count < 0) return false;
    if (Holds(&fill)) return Resize(count, T(fill));
    if (count > count_) {
      if (count > capacity_) {
        const int32_t steps = (count - capacity_ + kArrayGrowthStep - 1) / kArrayGrowthStep;
        if (!Reserve(capacity_ + steps * kArrayGrowthStep)) return false;
      }
      for (; count_ < count; ++count_) ::new (static_cast<void*>(data_ + count_)) T(fill);
      return true;
    }
    int32_t target = capacity_;
    while (count_ > count) {
      data_[--count_].~T();
      if (count_ < target - kArrayShrinkSlack) target -= kArrayGrowthStep;
    }
    if (target != capacity_) (void)Reserve(target);
    return true;
  }

  // Destroys every entry, from the end, and keeps the block: a list that is
  // emptied and filled again every frame then never re-allocates.
  void Clear() {
    while (count_ > 0) data_[--count_].~T();
  }

  // Stores `value` at `index`, first growing the array to index + 1 with
  // default entries when it is not that long.
  bool SetAt(int32_t index, const T& value) {
    if (index < 0) return false;
    if (Holds(&value)) return SetAt(index, T(value));
    if (index >= count_ && !Resize(index + 1)) return false;
    data_[index] = value;
    return true;
  }

  // Appends; a full array first grows by one step of 10.
  bool PushBack(const T& value) {
    if (Holds(&value)) return PushBack(T(value));
    if (count_ == capacity_ && !Reserve(capacity_ + kArrayGrowthStep)) return false;
    ::new (static_cast<void*>(data_ + count_)) T(value);
    ++count_;
    return true;
  }

  // Appends into room the array already has (Count() < Capacity()), for a
  // caller that grew it first.
  void PushBackWithinCapacity(T value) {
    ::new (static_cast<void*>(data_ + count_)) T(std::move(value));
    ++count_;
  }

  // Puts `value` in front of the entry at `position` (clipped to [0, count]);
  // answers the index the value landed at, or -1 when the array could not grow.
  int32_t Insert(int32_t position, const T& value) {
    if (position < 0) position = 0;
    if (position > count_) position = count_;
    if (Holds(&value)) return Insert(position, T(value));
    if (count_ == capacity_ && !Reserve(capacity_ + kArrayGrowthStep)) return -1;
    if (position == count_) {
      ::new (static_cast<void*>(data_ + count_)) T(value);
    } else {
      ::new (static_cast<void*>(data_ + count_)) T(std::move(data_[count_ - 1]));
      for (int32_t i = count_ - 1; i > position; --i) data_[i] = std::move(data_[i - 1]);
      data_[position] = value;
    }
    ++count_;
    return position;
  }

  // Puts copies of [first, last) in front of the entry at `position`
  // (clipped to [0, count]). The capacity rises in steps of 10 until it holds
  // them all, with one re-allocation. The range may lie inside this array.
  // False (and nothing changed) when the array could not grow.
  bool InsertRange(int32_t position, const T* first, const T* last) {
    const int32_t n = static_cast<int32_t>(last - first);
    if (n <= 0) return n == 0;
    if (first < data_ + count_ && last > data_) {
      Array copy;
      if (!copy.Reserve(n)) return false;
      for (const T* it = first; it != last; ++it) (void)copy.PushBack(*it);
      return InsertRange(position, copy.begin(), copy.end());
    }
    int32_t capacity = capacity_;
    while (capacity < count_ + n) capacity += kArrayGrowthStep;
    if (!Reserve(capacity)) return false;
    OpenGap(ClipPosition(position), n, [&](int32_t i) -> const T& { return first[i]; });
    return true;
  }

  // Puts n copies of `value` in front of the entry at `position` (clipped).
  // When they do not fit, the capacity becomes count + n rounded up to a
  // multiple of 10. Answers the new count and sets *out_position to the
  // first copy; -1 (and nothing changed) when the array could not grow.
  int32_t InsertN(int32_t position, int32_t n, const T& value, int32_t* out_position = nullptr) {
    if (n < 0) return -1;
    if (Holds(&value)) return InsertN(position, n, T(value), out_position);
    const int32_t needed = count_ + n;
    if (needed > capacity_) {
      const int32_t rounded = (needed + kArrayGrowthStep - 1) / kArrayGrowthStep * kArrayGrowthStep;
      if (!Reserve(rounded)) return -1;
    }
    position = ClipPosition(position);
    OpenGap(position, n, [&](int32_t) -> const T& { return value; });
    if (out_position != nullptr) *out_position = position;
    return count_;
  }

  // Removes the entries [first, last), moving the rest down; then, when more
  // than 20 slots are free, gives back one step of 10. Answers `first`, or -1
  // (and changes nothing) for a range outside [0, count].
  int32_t EraseRange(int32_t first, int32_t last) {
    if (first < 0 || last < first || last > count_) return -1;
    const int32_t removed = last - first;
    for (int32_t i = first; i + removed < count_; ++i) data_[i] = std::move(data_[i + removed]);
    for (int32_t i = count_ - removed; i < count_; ++i) data_[i].~T();
    count_ -= removed;
    if (count_ < capacity_ - kArrayShrinkSlack) (void)Reserve(capacity_ - kArrayGrowthStep);
    return first;
  }

  // Releases every entry from the last to the first and frees the block.
  void Destroy() {
    while (count_ > 0) data_[--count_].~T();
    BufferFree(data_);
    data_ = nullptr;
    capacity_ = 0;
  }

 private:
  int32_t ClipPosition(int32_t position) const {
    return position < 0 ? 0 : (position > count_ ? count_ : position);
  }
  // Moves the entries from `position` on up by n (into fresh slots beyond
  // the count, by assignment below it) and fills the gap with value_at(0..n-1);
  // the capacity already holds count + n.
  template <typename ValueAt>
  void OpenGap(int32_t position, int32_t n, ValueAt value_at) {
    const int32_t old_count = count_;
    for (int32_t i = old_count + n - 1; i >= position + n; --i) {
      if (i >= old_count) {
        ::new (static_cast<void*>(data_ + i)) T(std::move(data_[i - n]));
      } else {
        data_[i] = std::move(data_[i - n]);
      }
    }
    for (int32_t i = 0; i < n; ++i) {
      const int32_t at = position + i;
      if (at < old_count) {
        data_[at] = value_at(i);
      } else {
        ::new (static_cast<void*>(data_ + at)) T(value_at(i));
      }
    }
    count_ = old_count + n;
  }

  // A value that lies in the block is copied out before the block can move.
  bool Holds(const T* value) const { return value >= data_ && value < data_ + count_; }

  bool CopyFrom(const Array& other) {
    if (other.count_ == 0) return true;
    if (!Reserve(other.capacity_)) return false;
    for (; count_ < other.count_; ++count_)
      ::new (static_cast<void*>(data_ + count_)) T(other.data_[count_]);
    return true;
  }
  void Swap(Array& other) {
    std::swap(data_, other.data_);
    std::swap(count_, other.count_);
    std::swap(capacity_, other.capacity_);
  }

  T* data_ = nullptr;
  int32_t count_ = 0;
  int32_t capacity_ = 0;
};

// The plain arrays: entries are copied bitwise.
using IntArray = Array<int32_t>;
using U32Array = Array<uint32_t>;
using PtrArray = Array<void*>;

// An 8-byte entry of two 32-bit words.
struct WordPair {
  uint32_t first;
  uint32_t second;
  friend bool operator==(const WordPair&, const WordPair&) = default;
};
using PairArray = Array<WordPair>;

}  // namespace qel

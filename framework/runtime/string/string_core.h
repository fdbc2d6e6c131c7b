// The part that String (8-bit units) and WString (16-bit units) share.
//
// A string is a data pointer and a 32-bit length. The data pointer is never
// null: it points either at the class's one static empty sentinel (shared by
// every empty string of that class, never freed) or at a buffer of the global
// heap that this string owns, holding at least length + 1 units with a zero
// unit behind the last one. A string of length 0 may own a buffer too (after an
// erase that removed everything); any buffer that is not the sentinel is freed.
//
// Every operation that allocates builds the new contents completely before it
// lets the old buffer go, so text that lies inside the string itself may be
// passed in, and a failed allocation leaves the string exactly as it was.
#pragma once

#include <cstdint>
#include <string>

#include "framework/runtime/string/string_alloc.h"
#include "framework/runtime/string/string_result.h"

namespace qel {

namespace string_internal {

// Logs a refused operation once, where it is first seen.
// `owner` is the class name ("String"), `operation` the member ("Erase").
void LogBadPosition(const char* owner, const char* operation, uint32_t position, uint32_t length);
void LogNoMemory(const char* owner, const char* operation, size_t units);

}  // namespace string_internal

// Counts in units; "all ones" reaches to the end.
inline constexpr uint32_t kStringEnd = 0xFFFFFFFFu;

// Derived is String or WString; it gives its name for the log in kClassName.
template <typename Derived, typename Unit>
class StringCore {
 public:
  using Traits = std::char_traits<Unit>;

  StringCore() = default;
  // A copy of a zero-terminated text (null gives the empty string).
  explicit StringCore(const Unit* text) { Assign(text); }
  // A copy of `count` units.
  StringCore(const Unit* units, uint32_t count) { (void)AssignUnits(units, count, "Assign"); }
  StringCore(const StringCore& other) { CopyFrom(other); }
  StringCore(StringCore&& other) noexcept : data_(other.data_), length_(other.length_) {
    other.data_ = Sentinel();
    other.length_ = 0;
  }
  ~StringCore() { FreeBuffer(data_); }

  // Keeps this string unchanged when the copy cannot be allocated.
  StringCore& operator=(const StringCore& other) {
    if (this != &other) {
      (void)AssignUnits(other.data_, other.length_, "Assign");
    }
    return *this;
  }
  StringCore& operator=(StringCore&& other) noexcept {
    if (this != &other) {
      FreeBuffer(data_);
      data_ = other.data_;
      length_ = other.length_;
      other.data_ = Sentinel();
      other.length_ = 0;
    }
    return *this;
  }

  const Unit* Data() const { return data_; }
  uint32_t Length() const { return length_; }
  bool IsEmpty() const { return length_ == 0; }
  // False for the shared empty sentinel.
  bool OwnsBuffer() const { return data_ != Sentinel(); }
  Unit operator[](uint32_t index) const { return data_[index]; }

  static const Unit* EmptySentinel() { return Sentinel(); }

  // Replaces the contents with a copy of a zero-terminated text. A null or
  // empty text gives the sentinel and frees the old buffer; the string's own
  // data pointer changes nothing.
  Derived& Assign(const Unit* text) {
    if (text != data_) {
      const size_t length = text != nullptr ? Traits::length(text) : 0;
      (void)AssignUnits(text, length, "Assign");
    }
    return Self();
  }
  // Unchanged when the copy cannot be allocated.
  Derived& Assign(const Derived& other) {
    *this = other;
    return Self();
  }

  // Removes `count` units at `position`, the count clipped to the units that
  // follow it. Builds a new buffer every time, also when nothing is removed
  // (erasing everything leaves an owned one-unit buffer). A position past the
  // length answers kStringBadPosition and changes nothing.
  [[nodiscard]] int32_t Erase(uint32_t position, uint32_t count = kStringEnd) {
    if (position > length_) {
      string_internal::LogBadPosition(Derived::kClassName, "Erase", position, length_);
      return kStringBadPosition;
    }
    const uint32_t removed = count < length_ - position ? count : length_ - position;
    const uint32_t new_length = length_ - removed;
    Unit* buffer = AllocUnits(new_length, "Erase");
    if (buffer == nullptr) return kStringNoMemory;
    Traits::copy(buffer, data_, position);
    Traits::copy(buffer + position, data_ + position + removed, new_length - position);
    buffer[new_length] = Unit{};
    Adopt(buffer, new_length);
    return kStringOk;
  }

  // Puts `count` units of `units` in front of the unit at `position`
  // (position = length appends). The units may lie inside this string.
  [[nodiscard]] int32_t Insert(uint32_t position, const Unit* units, uint32_t count) {
    if (position > length_) {
      string_internal::LogBadPosition(Derived::kClassName, "Insert", position, length_);
      return kStringBadPosition;
    }
    if (count == 0) return kStringOk;
    if (count > kStringEnd - 1 - length_) {
      string_internal::LogNoMemory(Derived::kClassName, "Insert", count);
      return kStringNoMemory;
    }
    const uint32_t new_length = length_ + count;
    Unit* buffer = AllocUnits(new_length, "Insert");
    if (buffer == nullptr) return kStringNoMemory;
    Traits::copy(buffer, data_, position);
    Traits::copy(buffer + position, units, count);
    Traits::copy(buffer + position + count, data_ + position, length_ - position);
    buffer[new_length] = Unit{};
    Adopt(buffer, new_length);
    return kStringOk;
  }
  [[nodiscard]] int32_t Insert(uint32_t position, const Derived& text) {
    return Insert(position, text.data_, text.length_);
  }

  // A new string of the units [position, position + count), the count clipped
  // to the end; empty when the position is at or past the end, when nothing is
  // left after clipping or when the unit at the position is the zero unit. A
  // failed allocation also gives the empty string (and a log line).
  Derived Substr(uint32_t position, uint32_t count = kStringEnd) const {
    Derived result;
    if (position >= length_ || data_[position] == Unit{}) return result;
    const uint32_t n = count < length_ - position ? count : length_ - position;
    (void)result.AssignUnits(data_ + position, n, "Substr");
    return result;
  }

  // Makes this string hold the units [position, position + n) of `source`,
  // n = min(count, source length - position), and nothing when the position is
  // at or past the source's end. `source` may be this string itself. Unchanged
  // when the allocation fails.
  Derived& AssignSubstr(const Derived& source, uint32_t position, uint32_t count) {
    uint32_t n = 0;
    if (position < source.length_) {
      n = count < source.length_ - position ? count : source.length_ - position;
    }
    (void)AssignUnits(source.data_ + (n != 0 ? position : 0), n, "AssignSubstr");
    return Self();
  }

  // The first offset at or after `position` where the first `n` units of
  // `pattern` occur, or -1. n = 0 answers the position while it is not past the
  // end; a position at or past the end, or a pattern longer than what remains,
  // answers -1.
  int32_t Find(const Unit* pattern, uint32_t position, uint32_t n) const {
    if (n == 0) return position <= length_ ? static_cast<int32_t>(position) : -1;
    if (position >= length_ || n > length_ - position) return -1;
    const Unit first = pattern[0];
    const uint32_t last_start = length_ - n;
    for (uint32_t at = position; at <= last_start; ++at) {
      // Steps from one occurrence of the pattern's first unit to the next.
      const Unit* hit = Traits::find(data_ + at, last_start - at + 1, first);
      if (hit == nullptr) return -1;
      at = static_cast<uint32_t>(hit - data_);
      if (Traits::compare(hit, pattern, n) == 0) return static_cast<int32_t>(at);
    }
    return -1;
  }

  // The first position at or after `position` of the whole of `pattern`.
  int32_t Find(const Derived& pattern, uint32_t position = 0) const {
    return Find(pattern.data_, position, pattern.length_);
  }

  // The last offset at or before `position` where the `n`-unit pattern starts,
  // or -1. n = 0 answers min(position, length); a pattern longer than the
  // string answers -1; a position past the end starts at length - n.
  int32_t ReverseFind(const Unit* pattern, uint32_t position, uint32_t n) const {
    if (n == 0) return static_cast<int32_t>(position < length_ ? position : length_);
    if (n > length_) return -1;
    uint32_t at = position < length_ - n ? position : length_ - n;
    for (;; --at) {
      if (data_[at] == pattern[0] && Traits::compare(data_ + at, pattern, n) == 0) {
        return static_cast<int32_t>(at);
      }
      if (at == 0) return -1;
    }
  }

  // Compares as zero-terminated texts: <0, 0 or >0.
  int Compare(const Unit* text) const {
    const Unit* a = data_;
    const Unit* b = text != nullptr ? text : Sentinel();
    while (*a != Unit{} && *a == *b) {
      ++a;
      ++b;
    }
    return Traits::lt(*a, *b) ? -1 : (*a == *b ? 0 : 1);
  }
  int Compare(const Derived& other) const { return Compare(other.data_); }

  friend bool operator==(const Derived& a, const Derived& b) { return a.Compare(b) == 0; }
  friend bool operator==(const Derived& a, const Unit* b) { return a.Compare(b) == 0; }
  friend bool operator<(const Derived& a, const Derived& b) { return a.Compare(b) < 0; }

 protected:
  // Makes the string a copy of `count` units (which may lie inside this
  // string). Zero units select the sentinel. False, and nothing changed, when
  // the buffer cannot be allocated.
  bool AssignUnits(const Unit* units, size_t count, const char* operation) {
    return AssignJoined(units, count, nullptr, 0, operation);
  }
  // The same for `head` followed by `tail`.
  bool AssignJoined(const Unit* head, size_t head_count, const Unit* tail, size_t tail_count,
                    const char* operation) {
    const size_t count = head_count + tail_count;
    if (count == 0) {
      Adopt(Sentinel(), 0);
      return true;
    }
    if (count >= kStringEnd || count < head_count) {
      string_internal::LogNoMemory(Derived::kClassName, operation, count);
      return false;
    }
    Unit* buffer = AllocUnits(count, operation);
    if (buffer == nullptr) return false;
    Traits::copy(buffer, head, head_count);
    Traits::copy(buffer + head_count, tail, tail_count);
    buffer[count] = Unit{};
    Adopt(buffer, static_cast<uint32_t>(count));
    return true;
  }

 private:
  static Unit* Sentinel() { return &sentinel_; }

  // A buffer for `length` units and the terminator.
  static Unit* AllocUnits(size_t length, const char* operation) {
    auto* buffer = static_cast<Unit*>(BufferAlloc((length + 1) * sizeof(Unit)));
    if (buffer == nullptr) string_internal::LogNoMemory(Derived::kClassName, operation, length + 1);
    return buffer;
  }
  static void FreeBuffer(Unit* buffer) {
    if (buffer != Sentinel()) BufferFree(buffer);
  }

  // Takes `buffer` as the new contents, then lets the old buffer go.
  void Adopt(Unit* buffer, uint32_t length) {
    Unit* old = data_;
    data_ = buffer;
    length_ = length;
    if (old != buffer) FreeBuffer(old);
  }

  // A copy that cannot be allocated is the empty string.
  void CopyFrom(const StringCore& other) {
    (void)AssignUnits(other.data_, other.length_, "Assign");
  }

  Derived& Self() { return static_cast<Derived&>(*this); }

  // The one empty sentinel of each string class; only ever read.
  static inline Unit sentinel_ = Unit{};

  Unit* data_ = Sentinel();
  uint32_t length_ = 0;
};

}  // namespace qel

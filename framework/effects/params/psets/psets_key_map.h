// The ordered maps of the parameter sets: a group's presets (key to owned
// values set) and a Psets' set of preset keys.
//
// Keys are unique and ordered by their first bytes compared as signed chars,
// then by strcmp; for keys of plain ASCII letters, digits and '_' that is
// plain strcmp order. Each entry holds its own copy of the key. The entries
// sit in one sorted array: a theme set has a few dozen keys, looked up by a
// binary search, and clearing is one loop without recursion however many
// keys there are.
#pragma once

#include <cstdint>

#include "framework/runtime/containers/array.h"
#include "framework/runtime/string/string.h"

namespace qel {

// <0, 0 or >0 in the maps' key order.
int ComparePsetsKeys(const char* a, const char* b);

template <typename Mapped>
class PsetsKeyMap {
 public:
  struct Entry {
    String key;
    Mapped value{};
  };

  PsetsKeyMap() = default;
  PsetsKeyMap(const PsetsKeyMap&) = delete;
  PsetsKeyMap& operator=(const PsetsKeyMap&) = delete;

  int32_t Count() const { return entries_.Count(); }
  bool IsEmpty() const { return entries_.IsEmpty(); }

  // The entry of `key`, or null (the end). A null key finds nothing.
  Entry* Find(const char* key) {
    if (key == nullptr) return nullptr;
    const int32_t at = LowerBound(key);
    if (at < entries_.Count() && ComparePsetsKeys(entries_[at].key.CStr(), key) == 0) {
      return &entries_[at];
    }
    return nullptr;
  }
  const Entry* Find(const char* key) const { return const_cast<PsetsKeyMap*>(this)->Find(key); }

  // The mapped slot of `key`, inserted empty when the key is new. Null only
  // when the heap has no room for the entry (then nothing is inserted).
  Mapped* FindOrInsert(const String& key) {
    const int32_t at = LowerBound(key.CStr());
    if (at < entries_.Count() && ComparePsetsKeys(entries_[at].key.CStr(), key.CStr()) == 0) {
      return &entries_[at].value;
    }
    const int32_t landed = entries_.Insert(at, Entry{key, Mapped{}});
    if (landed < 0) return nullptr;
    // A key copy that found no room came out empty: take the entry back.
    if (entries_[landed].key.Length() != key.Length()) {
      (void)entries_.EraseRange(landed, landed + 1);
      return nullptr;
    }
    return &entries_[landed].value;
  }

  // Frees every entry with its key string (the shared empty string is never
  // freed) and leaves an empty map. The mapped values are not touched.
  void Clear() { entries_.Destroy(); }

  Entry* begin() { return entries_.begin(); }
  Entry* end() { return entries_.end(); }
  const Entry* begin() const { return entries_.begin(); }
  const Entry* end() const { return entries_.end(); }

 private:
  // The first entry whose key is not ordered before `key`.
  int32_t LowerBound(const char* key) const {
    int32_t low = 0;
    int32_t high = entries_.Count();
    while (low < high) {
      const int32_t mid = low + (high - low) / 2;
      if (ComparePsetsKeys(entries_[mid].key.CStr(), key) < 0) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    return low;
  }

  Array<Entry> entries_;
};

class PsetsValues;
// A group's presets; the group owns the mapped sets.
using PsetsPresetMap = PsetsKeyMap<PsetsValues*>;
// A Psets' preset keys (the mapped flag carries nothing).
using PresetKeySet = PsetsKeyMap<bool>;

}  // namespace qel

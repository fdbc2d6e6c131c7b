// VyrGlyphCache: the glyph cache that the system-font rasterizer hands to the
// system-font library. For recently drawn characters it keeps, under the
// 36-byte glyph key, block 1 (the 64-byte glyph record) and block 2 (the
// glyph bitmap), copied into memory from the owner's callbacks.
//
// It is a direct-mapped table: the library's hash picks the one entry a key
// may use (hash mod entry count), and a lookup of a key that lands on an
// entry holding another key evicts that entry at once. Stamps record each
// entry's last use but are never compared. The cache is not thread-safe:
// `Lock` only marks a request in progress, and the owner serialises calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/drawobj/font/sys_font.h"
#include "framework/drawobj/font/sys_glyph_key.h"

namespace qel {

class VyrGlyphCache {
 public:
  using AllocFunction = void* (*)(size_t size);
  using FreeFunction = void (*)(void* pointer);
  using CopyFunction = void (*)(void* destination, const void* source, size_t size);

  struct Entry {
    uint32_t stamp;  // 0: empty
    SysGlyphKey key;
    uint32_t block1_size;
    void* block1;
    uint32_t block2_size;
    void* block2;
    int32_t block1_present;
    int32_t block2_present;
  };

  // All three callbacks are required and entry_count at least 1; null
  // otherwise, or when memory runs out. Object and entries come from
  // `allocate`.
  static VyrGlyphCache* Create(AllocFunction allocate, FreeFunction free, CopyFunction copy,
                               int32_t entry_count);
  // Clears every entry, then frees the entries and the object.
  static void Destroy(VyrGlyphCache* cache);

  // The operations table for SysFontLibraryParams::glyph_cache.
  const SysGlyphCacheOps* ops() const { return &ops_; }

  // 0 and marks the cache busy, or -1 when it is busy already.
  [[nodiscard]] int32_t Lock();
  // 0 and clears busy, or -1 when it was not busy.
  [[nodiscard]] int32_t Unlock();
  // Frees every entry's copies and zeroes the entries. Without force a busy
  // cache answers -1 and keeps them.
  [[nodiscard]] int32_t Flush(bool force);

  // The entry for the hash (null when key or found is null); *found is 1
  // when it holds this key with every present block's data, else the entry
  // comes back empty (another key's copies freed).
  Entry* Find(uint32_t hash, const SysGlyphKey* key, int32_t* found);
  // Copies the key into the entry. 0, or -1 for a null argument.
  [[nodiscard]] int32_t WriteKey(Entry* entry, const SysGlyphKey* key);
  // Replaces the block's copy. On an allocation failure the whole entry is
  // emptied (the other block too) and the answer is -1; an empty entry
  // (never claimed, or emptied so) answers -1 and takes nothing.
  [[nodiscard]] int32_t StoreBlock1(Entry* entry, const void* data, uint32_t size);
  [[nodiscard]] int32_t StoreBlock2(Entry* entry, const void* data, uint32_t size);
  // Copies the block out. -1 when it is absent.
  [[nodiscard]] int32_t ReadBlock1(Entry* entry, void* destination);
  [[nodiscard]] int32_t ReadBlock2(Entry* entry, void* destination);

  int32_t entry_count() const { return entry_count_; }
  bool busy() const { return busy_ != 0; }
  uint32_t stamp_counter() const { return stamp_counter_; }
  const Entry& entry(int32_t index) const { return entries_[index]; }

 private:
  VyrGlyphCache() = default;

  void Touch(Entry* entry);
  void Evict(Entry* entry);
  [[nodiscard]] int32_t StoreBlock(Entry* entry, const void* data, uint32_t size, bool first);
  [[nodiscard]] int32_t ReadBlock(Entry* entry, void* destination, bool first);

  SysGlyphCacheOps ops_{};  // first, so that the handle is the cache's address
  AllocFunction allocate_ = nullptr;
  FreeFunction free_ = nullptr;
  CopyFunction copy_ = nullptr;
  uint32_t stamp_counter_ = 0;
  int32_t entry_count_ = 0;
  int32_t busy_ = 0;
  Entry* entries_ = nullptr;
};

}  // namespace qel

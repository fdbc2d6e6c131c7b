/*
 * Keeps glyph records and bitmaps in a fixed table in which a hash leads to exactly one entry, so
 * a new key displaces the old one without any search. The font library works through a table of
 * callbacks that turn untyped handles and slots back into objects. A request locks, finds, claims
 * the entry on a miss, stores or loads, and unlocks. A stamp of zero marks an entry as empty:
 * eviction, a flush or a failed store resets it, and stores are then refused until WriteKey claims
 * the entry again.
 */
#include "framework/drawobj/font/vyr_glyph_cache.h"

#include <cstring>
#include <new>

namespace qel {
namespace {

VyrGlyphCache* Self(void* handle) { return static_cast<VyrGlyphCache*>(handle); }
VyrGlyphCache::Entry* AsEntry(void* slot) { return static_cast<VyrGlyphCache::Entry*>(slot); }

int32_t OpLock(void* handle) { return handle != nullptr ? Self(handle)->Lock() : -1; }
int32_t OpUnlock(void* handle) { return handle != nullptr ? Self(handle)->Unlock() : -1; }
void* OpFind(void* handle, uint32_t hash, const void* key, int32_t* found) {
  if (handle == nullptr) {
    if (found != nullptr) *found = 0;
    return nullptr;
  }
  return Self(handle)->Find(hash, static_cast<const SysGlyphKey*>(key), found);
}
int32_t OpClaim(void* handle, void* slot, const void* key) {
  return handle != nullptr
             ? Self(handle)->WriteKey(AsEntry(slot), static_cast<const SysGlyphKey*>(key))
             : -1;
}
int32_t OpStoreRecord(void* handle, void* slot, const void* data, uint32_t size) {
  return handle != nullptr ? Self(handle)->StoreBlock1(AsEntry(slot), data, size) : -1;
}
int32_t OpStoreBitmap(void* handle, void* slot, const void* data, uint32_t size) {
  return handle != nullptr ? Self(handle)->StoreBlock2(AsEntry(slot), data, size) : -1;
}
int32_t OpLoadRecord(void* handle, void* slot, void* destination) {
  return handle != nullptr ? Self(handle)->ReadBlock1(AsEntry(slot), destination) : -1;
}
int32_t OpLoadBitmap(void* handle, void* slot, void* destination) {
  return handle != nullptr ? Self(handle)->ReadBlock2(AsEntry(slot), destination) : -1;
}

// Keys are equal when both integers are and all seven floats compare equal
// as floats: +0 equals -0, and a NaN never matches.
bool SameKey(const SysGlyphKey& a, const SysGlyphKey& b) {
  return a.face_number == b.face_number && a.code == b.code && a.size_h == b.size_h &&
         a.size_v == b.size_v && a.pixel_format == b.pixel_format && a.zero == b.zero &&
         a.skew_h == b.skew_h && a.skew_v == b.skew_v && a.embolden == b.embolden;
}

}  // namespace

VyrGlyphCache* VyrGlyphCache::Create(AllocFunction allocate, FreeFunction free, CopyFunction copy,
                                     int32_t entry_count) {
  // No entry would make every hash's slot a division by zero.
  if (allocate == nullptr || free == nullptr || copy == nullptr || entry_count < 1) return nullptr;
  // The object itself lives in memory from the caller's allocator, so it must be released through
  // Destroy and never with delete.
  void* memory = allocate(sizeof(VyrGlyphCache));
  if (memory == nullptr) return nullptr;
  auto* cache = new (memory) VyrGlyphCache();
  const size_t bytes = sizeof(Entry) * static_cast<size_t>(entry_count);
  cache->entries_ = static_cast<Entry*>(allocate(bytes));
  if (cache->entries_ == nullptr) {
    free(memory);
    return nullptr;
  }
  // All-zero bytes are the empty state: stamp 0, null blocks and nothing present.
  std::memset(static_cast<void*>(cache->entries_), 0, bytes);
  cache->allocate_ = allocate;
  cache->free_ = free;
  cache->copy_ = copy;
  cache->entry_count_ = entry_count;
  cache->ops_ = SysGlyphCacheOps{cache,         OpLock,        OpUnlock,     OpFind,      OpClaim,
                                 OpStoreRecord, OpStoreBitmap, OpLoadRecord, OpLoadBitmap};
  return cache;
}

void VyrGlyphCache::Destroy(VyrGlyphCache* cache) {
  if (cache == nullptr) return;
  (void)cache->Flush(true);
  // The function is copied out first, because the member is gone once the destructor has run and
  // one block is still to be freed.
  FreeFunction free = cache->free_;
  free(cache->entries_);
  cache->~VyrGlyphCache();
  free(cache);
}

int32_t VyrGlyphCache::Lock() {
  // A second lock fails at once instead of waiting; this is a flag, not a thread lock.
  if (busy_ != 0) return -1;
  busy_ = 1;
  return 0;
}

int32_t VyrGlyphCache::Unlock() {
  if (busy_ == 0) return -1;
  busy_ = 0;
  return 0;
}

int32_t VyrGlyphCache::Flush(bool force) {
  if (!force && busy_ != 0) return -1;
  // Remembered so that a forced flush in the middle of a request leaves the cache locked, and that
  // request can still unlock it.
  const int32_t was_busy = busy_;
  busy_ = 1;
  for (int32_t i = 0; i < entry_count_; ++i) {
    // Evict has to come before the memset, which would otherwise wipe the only pointers to the
    // blocks.
    Evict(&entries_[i]);
    std::memset(static_cast<void*>(&entries_[i]), 0, sizeof(Entry));
  }
  busy_ = force ? was_busy : 0;
  return 0;
}

// The counter is raised before use, so the first stamp is 1 and does not look like an empty entry.
void VyrGlyphCache::Touch(Entry* entry) { entry->stamp = ++stamp_counter_; }

// Drops the record and the bitmap together. The old key stays behind, but stamp 0 keeps Find from
// comparing it.
void VyrGlyphCache::Evict(Entry* entry) {
  if (entry->block1 != nullptr) free_(entry->block1);
  entry->block1 = nullptr;
  entry->block1_present = 0;
  if (entry->block2 != nullptr) free_(entry->block2);
  entry->block2 = nullptr;
  entry->block2_present = 0;
  entry->stamp = 0;
}

VyrGlyphCache::Entry* VyrGlyphCache::Find(uint32_t hash, const SysGlyphKey* key, int32_t* found) {
  if (found == nullptr) return nullptr;
  *found = 0;
  if (key == nullptr) return nullptr;
  // With 383 entries a hash of 1000 leads to entry 234. There is no probing, so two keys with the
  // same remainder evict each other.
  Entry* entry = &entries_[hash % static_cast<uint32_t>(entry_count_)];
  if (entry->stamp == 0) return entry;
  // A block marked present without data makes the entry a miss. An entry with neither block still
  // counts as found, and the load then fails.
  const bool blocks_whole = (entry->block1_present == 0 || entry->block1 != nullptr) &&
                            (entry->block2_present == 0 || entry->block2 != nullptr);
  if (SameKey(entry->key, *key) && blocks_whole) {
    Touch(entry);
    *found = 1;
    return entry;
  }
  // The entry comes back empty with stamp 0, so the caller must claim it through WriteKey before
  // storing.
  Evict(entry);
  return entry;
}

int32_t VyrGlyphCache::WriteKey(Entry* entry, const SysGlyphKey* key) {
  if (entry == nullptr || key == nullptr) return -1;
  // Existing blocks are not freed here, so the entry should come from a Find that missed, which
  // leaves it empty.
  entry->key = *key;
  Touch(entry);
  return 0;
}

int32_t VyrGlyphCache::StoreBlock(Entry* entry, const void* data, uint32_t size, bool first) {
  if (entry == nullptr || data == nullptr) return -1;
  // An entry emptied by a failed store takes nothing more until it is
  // claimed again: a bitmap kept without its record would later be read
  // beside another request's record, into a buffer sized for that one.
  if (entry->stamp == 0) return -1;
  // A reference to the entry's own pointer, so that the assignment below updates the entry itself.
  void*& block = first ? entry->block1 : entry->block2;
  if (block != nullptr) free_(block);
  // An empty block still gets memory, so that "present" always has data.
  block = allocate_(size > 0 ? size : 1);
  // Both blocks are given up, not just the one that failed, so a record and a bitmap from
  // different renderings never meet. The failed pointer is already null, so nothing is freed
  // twice.
  if (block == nullptr) {
    Evict(entry);
    return -1;
  }
  copy_(block, data, size);
  (first ? entry->block1_present : entry->block2_present) = 1;
  (first ? entry->block1_size : entry->block2_size) = size;
  Touch(entry);
  return 0;
}

int32_t VyrGlyphCache::StoreBlock1(Entry* entry, const void* data, uint32_t size) {
  return StoreBlock(entry, data, size, true);
}

int32_t VyrGlyphCache::StoreBlock2(Entry* entry, const void* data, uint32_t size) {
  return StoreBlock(entry, data, size, false);
}

// Copies as many bytes as were stored, so the destination must have room for them. TakeCached
// reads the record first and sizes the bitmap's block from it.
int32_t VyrGlyphCache::ReadBlock(Entry* entry, void* destination, bool first) {
  if (entry == nullptr || destination == nullptr) return -1;
  void* block = first ? entry->block1 : entry->block2;
  const int32_t present = first ? entry->block1_present : entry->block2_present;
  // An absent block is an error, while an empty one that was stored succeeds and copies 0 bytes.
  if (block == nullptr || present == 0) return -1;
  copy_(destination, block, first ? entry->block1_size : entry->block2_size);
  Touch(entry);
  return 0;
}

int32_t VyrGlyphCache::ReadBlock1(Entry* entry, void* destination) {
  return ReadBlock(entry, destination, true);
}

int32_t VyrGlyphCache::ReadBlock2(Entry* entry, void* destination) {
  return ReadBlock(entry, destination, false);
}

}  // namespace qel

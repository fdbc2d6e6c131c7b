// TextSurfaceCache: the process-wide store of rendered glyph runs.
//
// How it works: every text surface is made in the cache's own surface pool,
// over one memory block whose size is fixed when the cache is made, so the
// cache never grows past it. Entries sit in a list from the most recently
// used (head) to the least (tail), and an index maps each text id to the
// most recent entry with that id, where a lookup starts its walk toward the
// tail. Nothing is evicted until an allocation fails: then the oldest entry
// whose surface nobody else holds (fewer than two references: the cache's
// own and no other) goes, one at a time, until the new surface fits or none
// is left to evict. A surface that a drawn text or a caller still holds is
// never evicted, whatever its age.
//
// Only the text thread uses the cache; it takes no lock. Surfaces leave it
// counted, so the main thread may hold and draw them meanwhile.
//
// Surface slots are the address of a caller's Surface pointer: a surface
// already held there is released and the new one gets one reference.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "framework/drawobj/text/text_style.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class Surface;
class SurfaceClut;
class SurfacePool;
class TextSurfaceCacheEntry;

class TextSurfaceCache : public GlobalHeapObject {
 public:
  // The pool lies over [memory, memory + size), named `name`.
  TextSurfaceCache(void* memory, uint32_t size, const char* name);
  // Clears the cache, then deletes the pool.
  virtual ~TextSurfaceCache();
  TextSurfaceCache(const TextSurfaceCache&) = delete;
  TextSurfaceCache& operator=(const TextSurfaceCache&) = delete;

  // The entry of `id` rendered at width x height in the same font (the same
  // style object, or both styles present with the same family, bold, oblique
  // and shadow: size and colours do not matter) from the same characters.
  // 0 on a hit (the entry becomes the most recent and the slot receives its
  // surface), kTextErrorUnavailable on a miss.
  [[nodiscard]] int32_t Find(uint32_t width, uint32_t height, const SharedRef<TextStyle>* style,
                             const char16_t* text, uint32_t count, uint32_t id, Surface** slot);
  // A new text surface (a TextSurface for one buffer, an AnimatedTextSurface
  // for more), entered as the most recent entry and put in the slot. Palette
  // formats get a colour table: the one in *clut_slot when there is one
  // (shared, and never stored back), else a new table of 16 (format 21) or
  // 256 (format 22) four-byte entries from the pool. kTextErrorNoMemory
  // when nothing more can be evicted, or an allocation outside the pool
  // fails; the slot is then left as it was.
  [[nodiscard]] int32_t Create(uint32_t width, uint32_t height, int32_t format,
                               int32_t buffer_count, uint8_t tinted,
                               const SharedRef<TextStyle>* style, const char16_t* text,
                               uint32_t count, uint32_t id, SurfaceClut* const* clut_slot,
                               Surface** slot);
  // Deletes every entry (releasing their surfaces).
  void Clear();

  uint32_t count() const { return count_; }
  SurfacePool* pool() const { return pool_.get(); }
  // Tests: the entry at `position` from the head (0 = most recent), or null.
  const TextSurfaceCacheEntry* EntryAtForTesting(uint32_t position) const;
  // Tests: the entry the index names for `id`, or null.
  const TextSurfaceCacheEntry* IndexedEntryForTesting(uint32_t id) const;

 private:
  struct Node : GlobalHeapObject {
    Node* previous = nullptr;
    Node* next = nullptr;
    TextSurfaceCacheEntry* entry = nullptr;  // owned; null in the sentinel
  };

  bool Matches(const TextSurfaceCacheEntry& entry, uint32_t width, uint32_t height,
               const SharedRef<TextStyle>* style, const char16_t* text, uint32_t count,
               uint32_t id) const;
  void LinkAtHead(Node* node);
  static void Unlink(Node* node);
  // Makes one surface: kTextOk, kTextErrorNoMemory (give up) or
  // kTextErrorUnavailable (the pool is full: evict and retry).
  [[nodiscard]] int32_t TryCreate(uint32_t width, uint32_t height, int32_t format,
                                  int32_t buffer_count, uint8_t tinted, uint16_t clut_entries,
                                  SurfaceClut* const* clut_slot, Surface** made);
  // One step of the eviction walk; false once it has passed the head.
  bool EvictOne(Node** cursor, std::map<uint32_t, Node*>* kept);
  void DeleteNode(Node* node);

  std::unique_ptr<SurfacePool> pool_;
  Node lru_;  // sentinel: lru_.next is the head, lru_.previous the tail
  uint32_t count_ = 0;
  std::map<uint32_t, Node*> index_;
};

}  // namespace qel

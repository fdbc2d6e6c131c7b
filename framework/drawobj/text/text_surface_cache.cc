/*
 * Finds rendered text surfaces for reuse and makes new ones, evicting old entries when the pool is
 * full. Find and Create both move their entry to the head of a circular list and point the index
 * at it, so the index names the entry of an id nearest the head. Create alternates between
 * TryCreate and EvictOne, which walks from the tail and repairs the index as entries go. List,
 * index and count must change together.
 */
#include "framework/drawobj/text/text_surface_cache.h"

#include "framework/drawobj/text/animated_text_surface.h"
#include "framework/drawobj/text/text_result.h"
#include "framework/drawobj/text/text_surface.h"
#include "framework/drawobj/text/text_surface_cache_entry.h"
#include "framework/graphics/surface/surface_clut.h"
#include "framework/graphics/surface/surface_pool.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

constexpr int32_t kClutEntryFormat = 4;  // four bytes an entry
// At four bytes an entry these tables hold 64 and 1024 bytes.
constexpr uint16_t kClutEntries4Bit = 16;
constexpr uint16_t kClutEntries8Bit = 256;

uint16_t ClutEntriesOf(int32_t format) {
  if (format == pixel_format::kIndex4) return kClutEntries4Bit;
  if (format == pixel_format::kIndex8) return kClutEntries8Bit;
  // 0 means the format has no palette, and TryCreate then neither makes nor shares a table.
  return 0;
}

}  // namespace

TextSurfaceCache::TextSurfaceCache(void* memory, uint32_t size, const char* name) {
  const HeapAllocatorOptions options{{0, 0}, 1, 1, 0};
  // If this fails pool_ stays null: Create then refuses every request, and Find misses because
  // nothing was ever entered.
  if (auto made = MakeGlobal<SurfacePool>(memory, size, name, &options, 0)) pool_ = made.Take();
  // An empty list is the sentinel linked to itself, which spares linking and unlinking any null
  // checks at the ends.
  lru_.previous = &lru_;
  lru_.next = &lru_;
}

TextSurfaceCache::~TextSurfaceCache() {
  // Entries hold surfaces made in the pool, so they have to go before it does.
  Clear();
  pool_.reset();
}

void TextSurfaceCache::LinkAtHead(Node* node) {
  node->previous = &lru_;
  node->next = lru_.next;
  lru_.next->previous = node;
  lru_.next = node;
}

void TextSurfaceCache::Unlink(Node* node) {
  node->previous->next = node->next;
  node->next->previous = node->previous;
  node->previous = nullptr;
  node->next = nullptr;
}

// Leaves the links alone: the caller unlinks the node first, or resets the whole list as Clear
// does.
void TextSurfaceCache::DeleteNode(Node* node) {
  delete node->entry;
  delete node;
}

void TextSurfaceCache::Clear() {
  Node* node = lru_.next;
  while (node != &lru_) {
    // Read before the node is deleted, since its links go with it.
    Node* next = node->next;
    DeleteNode(node);
    node = next;
  }
  lru_.previous = &lru_;
  lru_.next = &lru_;
  index_.clear();
  count_ = 0;
}

bool TextSurfaceCache::Matches(const TextSurfaceCacheEntry& entry, uint32_t width, uint32_t height,
                               const SharedRef<TextStyle>* style, const char16_t* text,
                               uint32_t count, uint32_t id) const {
  if (entry.id != id || entry.surface == nullptr) return false;
  if (static_cast<uint32_t>(entry.surface->GetWidth()) != width ||
      static_cast<uint32_t>(entry.surface->GetHeight()) != height) {
    return false;
  }
  const TextStyle* wanted = style != nullptr ? style->Get() : nullptr;
  const TextStyle* held = entry.style.Get();
  // Two missing styles match, one missing style does not. Colours and size are left out, so a hit
  // may come from an entry whose style differs in them.
  if (held != wanted && (held == nullptr || wanted == nullptr || held->SameFont(*wanted) == 0)) {
    return false;
  }
  if (entry.text.Length() != count) return false;
  for (uint32_t i = 0; i < count; ++i) {
    if (entry.text[i] != text[i]) return false;
  }
  return true;
}

int32_t TextSurfaceCache::Find(uint32_t width, uint32_t height, const SharedRef<TextStyle>* style,
                               const char16_t* text, uint32_t count, uint32_t id, Surface** slot) {
  const auto found = index_.find(id);
  if (found == index_.end() || found->second == &lru_) return kTextErrorUnavailable;
  if (count > 0 && text == nullptr) return kTextErrorUnavailable;
  // Starting at the indexed node skips only entries of other ids, as no entry of this id lies
  // nearer the head. Several entries may share an id, for instance at different sizes, so the walk
  // goes on past a mismatch.
  for (Node* node = found->second; node != &lru_; node = node->next) {
    if (!Matches(*node->entry, width, height, style, text, count, id)) continue;
    Unlink(node);
    LinkAtHead(node);
    // The hit may have been an older entry than the indexed one; now that it is at the head, the
    // index must name it.
    index_[id] = node;
    StoreTextSurface(slot, node->entry->surface);
    return kTextOk;
  }
  return kTextErrorUnavailable;
}

int32_t TextSurfaceCache::TryCreate(uint32_t width, uint32_t height, int32_t format,
                                    int32_t buffer_count, uint8_t tinted, uint16_t clut_entries,
                                    SurfaceClut* const* clut_slot, Surface** made) {
  SurfaceClut* clut = nullptr;
  if (clut_entries > 0) {
    if (clut_slot != nullptr && *clut_slot != nullptr) {
      clut = *clut_slot;
      // Shared or new, the table carries one reference of this call's own, which every path below
      // gives back.
      clut->AddRef();
    } else {
      GlobalPtr<SurfaceClut> made_clut =
          MakeGlobal<SurfaceClut>(pool_.get(), kClutEntryFormat, clut_entries);
      clut = made_clut ? made_clut.Detach() : nullptr;
      if (clut == nullptr) return kTextErrorNoMemory;
      clut->AddRef();
      // The object exists but the pool had no room for its entries; the answer tells Create to
      // evict and retry, unlike the failure above.
      if (clut->GetMemory() == nullptr) {
        clut->Release();
        return kTextErrorUnavailable;
      }
    }
  }
  const auto w = static_cast<int16_t>(width);
  const auto h = static_cast<int16_t>(height);
  GlobalPtr<Surface> made_surface = buffer_count == 1
                                        ? GlobalPtr<Surface>(MakeGlobal<TextSurface>(
                                              pool_.get(), w, h, format, buffer_count, tinted))
                                        : GlobalPtr<Surface>(MakeGlobal<AnimatedTextSurface>(
                                              pool_.get(), w, h, format, buffer_count, tinted));
  if (made_surface == nullptr) {
    if (clut != nullptr) clut->Release();
    return kTextErrorNoMemory;
  }
  Surface* surface = made_surface.Detach();
  surface->AddRef();
  // Again the pool is full rather than the object heap, so both references are dropped before the
  // retry.
  if (surface->GetPixelMemory() == nullptr) {
    surface->Release();
    if (clut != nullptr) clut->Release();
    return kTextErrorUnavailable;
  }
  if (clut != nullptr) {
    (void)surface->SetClut(clut);  // takes its own reference
    clut->Release();
  }
  *made = surface;
  return kTextOk;
}

bool TextSurfaceCache::EvictOne(Node** cursor, std::map<uint32_t, Node*>* kept) {
  while (*cursor != &lru_) {
    Node* node = *cursor;
    *cursor = node->previous;
    TextSurfaceCacheEntry* entry = node->entry;
    if (entry->surface != nullptr && entry->surface->RefCount() >= 2) {
      (*kept)[entry->id] = node;
      continue;
    }
    const auto indexed = index_.find(entry->id);
    if (indexed != index_.end() && indexed->second == node) {
      // The index must not keep a deleted node. With entries of id 7 from the tail, A held and B
      // free and indexed, A is noted first, then B is evicted and the index falls back to A. With
      // no such A the id leaves the index.
      const auto noted = kept->find(entry->id);
      if (noted != kept->end()) {
        indexed->second = noted->second;
      } else {
        index_.erase(indexed);
      }
    }
    Unlink(node);
    --count_;
    DeleteNode(node);
    return true;
  }
  return false;
}

int32_t TextSurfaceCache::Create(uint32_t width, uint32_t height, int32_t format,
                                 int32_t buffer_count, uint8_t tinted,
                                 const SharedRef<TextStyle>* style, const char16_t* text,
                                 uint32_t count, uint32_t id, SurfaceClut* const* clut_slot,
                                 Surface** slot) {
  // A surface outside these sizes can never be made (and the 16-bit sizes of
  // a surface would wrap): refuse it before it costs the cache its entries.
  if (pool_ == nullptr || width == 0 || height == 0 ||
      width > static_cast<uint32_t>(Surface::kMaxSize) ||
      height > static_cast<uint32_t>(Surface::kMaxSize) || buffer_count < 1) {
    tovKernelPrintf("[ERROR]TextSurfaceCache::Create: %ux%u, %d buffers: %08x\n", width, height,
                    buffer_count, static_cast<uint32_t>(kTextErrorNoMemory));
    return kTextErrorNoMemory;
  }
  const uint16_t clut_entries = ClutEntriesOf(format);
  Node* cursor = lru_.previous;  // the eviction walk starts at the tail
  std::map<uint32_t, Node*> kept;
  Surface* surface = nullptr;
  // Ends because each failed round either gives up or moves the cursor nearer the head. Evictions
  // made on the way are kept even when the call fails.
  for (;;) {
    const int32_t rc =
        TryCreate(width, height, format, buffer_count, tinted, clut_entries, clut_slot, &surface);
    if (rc == kTextOk) break;
    if (rc == kTextErrorNoMemory || !EvictOne(&cursor, &kept)) {
      tovKernelPrintf("[ERROR]TextSurfaceCache::Create: %ux%u: %08x\n", width, height,
                      static_cast<uint32_t>(kTextErrorNoMemory));
      return kTextErrorNoMemory;
    }
  }
  const SharedRef<TextStyle> no_style;
  // A null text is entered as an empty one whatever count says, so the entry never reads through
  // it.
  GlobalPtr<TextSurfaceCacheEntry> made_entry = MakeGlobal<TextSurfaceCacheEntry>(
      style != nullptr ? *style : no_style, text, text != nullptr ? count : 0, id, surface);
  GlobalPtr<Node> made_node = made_entry != nullptr ? MakeGlobal<Node>() : nullptr;
  surface->Release();  // the entry holds it now (or it goes)
  // Nothing has been linked or indexed yet, so the list and index need no undoing here.
  if (made_node == nullptr) return kTextErrorNoMemory;
  TextSurfaceCacheEntry* entry = made_entry.Detach();
  Node* node = made_node.Detach();
  node->entry = entry;
  LinkAtHead(node);
  ++count_;
  // Replaces the id's earlier node in the index only; that entry stays in the list, where Find can
  // still reach it by walking on.
  index_[id] = node;
  StoreTextSurface(slot, entry->surface);
  return kTextOk;
}

// Unlike Find, this and the lookup below leave the order of the entries as it is.
const TextSurfaceCacheEntry* TextSurfaceCache::EntryAtForTesting(uint32_t position) const {
  const Node* node = lru_.next;
  for (uint32_t i = 0; node != &lru_; node = node->next, ++i) {
    if (i == position) return node->entry;
  }
  return nullptr;
}

const TextSurfaceCacheEntry* TextSurfaceCache::IndexedEntryForTesting(uint32_t id) const {
  const auto found = index_.find(id);
  return found != index_.end() ? found->second->entry : nullptr;
}

}  // namespace qel

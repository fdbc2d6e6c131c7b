// ResourceContainer: one resource document with magic "RCOF" that holds
// everything a plugin shows: its nine tables (pages, styles, string sets of
// twenty locales, textures, models, sound data, sound index, files,
// templates), found by element name under the root.
//
// How it works: a file container loads the document through a buffered
// reader over its file but leaves the embedded files on the stream; a memory
// container points into the caller's image, which must outlive it. Items are
// found by element name and "id" (CxmlElement::FindChildById). The container
// loads the string set of one locale at a time (an embedded "RCSF" document,
// stored plain or zlib-compressed) and prepares the texture and sound tables:
// for each item id where its bytes are (read into one block for a file
// container, pointed into the image for a memory container) and what kind
// they are. A file container's file may be closed at any time
// (CloseFile); every later read of item data opens it again by path for that
// read only.
//
// Neither constructor fails outright: the caller reads GetLoadError and
// discards a container whose error is not 0. Not thread-safe: one thread
// prepares a container; lookups may come from several once it is prepared.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "framework/resource/container/container_entries.h"
#include "framework/resource/cxml/cxml_document.h"
#include "framework/resource/cxml/cxml_element.h"
#include "framework/resource/cxml/cxml_file_ref.h"
#include "framework/resource/file/file.h"
#include "framework/resource/container/resource_container_options.h"
#include "framework/runtime/forward.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/memory/mem_buffer.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/string/string.h"

namespace qel {

// Table indices.
inline constexpr int32_t kTablePage = 0;
inline constexpr int32_t kTableStyle = 1;
inline constexpr int32_t kTableString = 2;
inline constexpr int32_t kTableTexture = 3;
inline constexpr int32_t kTableModel = 4;
inline constexpr int32_t kTableSoundData = 5;
inline constexpr int32_t kTableSoundIndex = 6;
inline constexpr int32_t kTableFile = 7;
inline constexpr int32_t kTableTemplate = 8;
inline constexpr int32_t kTableCount = 9;

// The element name of table `index` (0 to 8), else null.
const char* ContainerTableName(int32_t index);

class ResourceContainer : public GlobalHeapObject {
 public:
  // Opens the container file at `path` (a platform path, "app0:..."); with
  // options flag kContainerLoadNameFile also its development name file.
  ResourceContainer(const char* path, const ResourceContainerOptions& options);
  // Opens the container image [address, address + size) in place.
  ResourceContainer(const void* address, uint32_t size, const ResourceContainerOptions& options);
  // Releases everything, including prepared data blocks that were not freed.
  ~ResourceContainer();
  ResourceContainer(const ResourceContainer&) = delete;
  ResourceContainer& operator=(const ResourceContainer&) = delete;

  // 0 when usable.
  [[nodiscard]] int32_t GetLoadError() const { return load_error_; }
  bool IsMemory() const { return memory_ != 0; }
  const String& GetPath() const { return path_; }
  const CxmlDocument& GetDocument() const { return document_; }
  // Closes the container's file; later reads reopen it by path.
  [[nodiscard]] int32_t CloseFile();

  // Table 0 to 8 under the root (empty when absent); an index above 8 gives
  // the root itself, a negative one the empty element.
  CxmlElement GetTable(int32_t index) const;
  // The "page" item of the id in "pagetable": kContainerErrorNotFound when
  // the table or the page is missing.
  [[nodiscard]] int32_t FindPage(uint32_t id, CxmlElement* page) const;
  bool HasId(uint32_t id) const;
  // The "locale" item whose "id" is the code of locale index `index`.
  CxmlElement GetLocale(int32_t index) const;

  // Loads the string set of that locale, replacing the previous one; a
  // compressed set is inflated through a temporary block of `inflate_heap`
  // (else the container heap).
  [[nodiscard]] int32_t LoadStrings(int32_t locale, HeapAllocator* inflate_heap);
  bool HasStrings() const { return strings_ != nullptr; }
  // The text of the "string" item of the id in the loaded set, valid until
  // the set is replaced or the container destroyed: kContainerErrorNotFound
  // without a set or for an id it lacks.
  [[nodiscard]] int32_t GetString(uint32_t id, const char16_t** text, uint32_t* length) const;

  // Bytes that preparing table 3, 4 or 5 needs (item sizes, each raised to a
  // multiple of `alignment` when it is not 0) and, in `count`, the items to
  // prepare (items marked "ignore_make_surface_first" left out). Other or
  // missing tables: 0, `count` untouched.
  uint64_t GetTableDataSize(int32_t table, uint32_t alignment, int32_t* count) const;

  // File containers: reads the texture items into one block (from `heap`,
  // else the container heap) and fills the texture table; nothing for a
  // memory container.
  [[nodiscard]] int32_t LoadTextures(uint32_t alignment, HeapAllocator* heap);
  // File containers: frees the block and the table.
  void FreeTextures(HeapAllocator* heap);
  // Memory containers: fills the texture table with pointers into the
  // image, one entry per texture item (so that items made on demand are found
  // too); nothing for a file container.
  [[nodiscard]] int32_t MapTextures(uint32_t alignment);
  // The entry of the item's "id": kContainerErrorNoEntry without a table or
  // entry; the "id" lookup's code when the item has none.
  [[nodiscard]] int32_t GetTextureEntry(const CxmlElement& item, const uint8_t** data,
                                        uint32_t* size, int32_t* kind) const;
  // For items without a prepared entry: "src", its size and the kind of
  // "type".
  [[nodiscard]] int32_t GetTextureSource(const CxmlElement& item, CxmlFileRef* file, uint32_t* size,
                                         int32_t* kind) const;

  // File containers: reads the sound items into the process's sound block
  // when `use_block` is set (of the first kind when `own_block` is set),
  // falling back to a heap block when the block cannot be had; nothing for
  // a memory container.
  [[nodiscard]] int32_t LoadSounds(uint32_t alignment, HeapAllocator* heap, bool own_block,
                                   bool use_block);
  void FreeSounds(HeapAllocator* heap, bool own_block, bool use_block);
  // Memory containers: the sound table with pointers into the image.
  [[nodiscard]] int32_t MapSounds(uint32_t alignment);
  // The sound entry of the id: kContainerErrorNoEntry with every output 0
  // when there is no table or no such id.
  [[nodiscard]] int32_t GetSound(uint32_t id, const uint8_t** left, uint32_t* left_size,
                                 const uint8_t** right, uint32_t* right_size, int32_t* rate,
                                 int32_t* kind) const;
  // Where the sounds went.
  bool SoundsInBlock() const { return sound_store_ == SoundStore::kBlock; }
  bool SoundsInHeap() const { return sound_store_ == SoundStore::kHeap; }

  int32_t GetTextureCount() const { return texture_count_; }
  const TextureEntry* GetTextureTable() const { return textures_; }
  int32_t GetSoundCount() const { return sound_count_; }
  const SoundEntry* GetSoundTable() const { return sounds_; }

  // Reads an item's embedded file of a file container into `buffer`,
  // reopening a closed container file for the read and closing it after.
  [[nodiscard]] int32_t ReadFileData(const CxmlFileRef& file, void* buffer, uint32_t buffer_size);

  // Reads the development name file of the container at `path` (the path
  // with "rcd" in place of its last three characters). A missing file is an
  // error (kContainerErrorFile) only for a development-host path ("host0:").
  [[nodiscard]] int32_t LoadNameFile(const char* path);
  const std::map<uint32_t, String>& GetNameMap() const { return names_; }

 private:
  enum class SoundStore { kNone, kBlock, kHeap };

  void InitDocument(const ResourceContainerOptions& options);
  // The container file open for one read: `reopened` tells whether it must
  // be closed after.
  [[nodiscard]] int32_t OpenForRead(bool* reopened);
  void CloseAfterRead(bool reopened);
  [[nodiscard]] int32_t ReadInto(const CxmlFileRef& file, uint8_t* at, uint64_t room);
  [[nodiscard]] int32_t LoadStringSet(const CxmlElement& locale, HeapAllocator* inflate_heap,
                                      const uint8_t** data, uint32_t* size, uint8_t** owned);
  [[nodiscard]] int32_t FillSounds(uint8_t* block, uint64_t capacity, int32_t count,
                                   uint32_t alignment, bool map);
  [[nodiscard]] int32_t LoadSoundsToBlock(uint64_t total, int32_t count, uint32_t alignment,
                                          bool own_block);
  void DropStrings();
  void DropTextures();
  void DropSounds();

  SharedRef<File> file_;
  String path_;
  CxmlDocument document_;
  std::unique_ptr<CxmlDocument> strings_;
  uint8_t* strings_buffer_ = nullptr;  // owned when not null; of heap_
  HeapAllocator* heap_ = nullptr;      // borrowed; null: the global heap
  SharedRef<MemBuffer> read_buffer_;   // the buffered reader's buffer
  uint8_t* texture_block_ = nullptr;
  uint8_t* sound_block_ = nullptr;
  TextureEntry* textures_ = nullptr;
  SoundEntry* sounds_ = nullptr;
  int32_t texture_count_ = 0;
  int32_t sound_count_ = 0;
  int32_t load_error_ = 0;
  uint8_t memory_ = 0;
  SoundStore sound_store_ = SoundStore::kNone;
  std::map<uint32_t, String> names_;
};

// The "id:" (part kind 0), "src:" (1) or "type:" (2) part of the id's text in
// the container's name file: 0 with `out` set; -1 when the map is empty, lacks
// the id or the part, or for another kind.
[[nodiscard]] int32_t ResolveResourceReference(const ResourceContainer* container, uint32_t id,
                                               int32_t part_kind, String* out);

}  // namespace qel

// ResourceContainer: counting item data and preparing the texture table.
#include "framework/resource/container/container_item_kinds.h"
#include "framework/resource/container/container_result.h"
#include "framework/resource/cxml/cxml_result.h"
#include "framework/resource/container/resource_container.h"
#include "framework/resource/container/resource_container_internal.h"

namespace qel {

using container_internal::AllocAligned;
using container_internal::FreeBlock;
using container_internal::kIgnoreFirst;
using container_internal::LogFailure;
using container_internal::RaiseTo;

namespace {

// The kind of the item's required "type".
int32_t ItemKind(const CxmlElement& item, int32_t (*from_name)(const char*), int32_t* kind) {
  const char* type = nullptr;
  uint32_t length = 0;
  QEL_CXML_RETURN_IF_FAILED(item.GetStringAttribute("type", &type, &length));
  *kind = from_name(type);
  return kCxmlOk;
}

}  // namespace

uint64_t ResourceContainer::GetTableDataSize(int32_t table, uint32_t alignment,
                                             int32_t* count) const {
  if (table != kTableTexture && table != kTableModel && table != kTableSoundData) return 0;
  const CxmlElement element = GetTable(table);
  if (element.IsEmpty()) return 0;
  const int32_t children = element.GetChildCount();
  int32_t ignored = 0;
  uint64_t total = 0;
  CxmlElement item = element.GetFirstChild();
  for (int32_t i = 0; i < children; ++i, item = item.GetNextSibling()) {
    if (item.IsOn(kIgnoreFirst)) {
      ++ignored;
      continue;
    }
    CxmlFileRef src;
    if (item.GetFileAttribute("src", &src) == kCxmlOk) {
      total += RaiseTo(src.size, alignment);
    } else if (table == kTableSoundData) {
      CxmlFileRef left;
      CxmlFileRef right;
      if (item.GetFileAttribute("left", &left) == kCxmlOk &&
          item.GetFileAttribute("right", &right) == kCxmlOk) {
        total += RaiseTo(left.size, alignment) + RaiseTo(right.size, alignment);
      }
    }
  }
  if (count != nullptr) *count = children - ignored;
  return total;
}

int32_t ResourceContainer::LoadTextures(uint32_t alignment, HeapAllocator* heap) {
  if (IsMemory()) return kContainerOk;
  DropTextures();
  int32_t count = 0;
  const uint64_t total = GetTableDataSize(kTableTexture, alignment, &count);
  if (count == 0) return kContainerOk;
  uint8_t* block = AllocAligned(heap != nullptr ? heap : heap_, total);
  auto* table = static_cast<TextureEntry*>(GlobalCalloc(count, sizeof(TextureEntry)));
  if (block == nullptr || table == nullptr) {
    FreeBlock(block);
    GlobalFree(table);
    LogFailure("LoadTextures", "no memory for the textures", kContainerErrorNoMemory);
    return kContainerErrorNoMemory;
  }
  auto fail = [&](int32_t rc) {
    FreeBlock(block);
    GlobalFree(table);
    return rc;
  };
  const CxmlElement element = GetTable(kTableTexture);
  if (element.IsEmpty()) return fail(kContainerErrorNotFound);
  const int32_t children = element.GetChildCount();
  uint64_t cursor = 0;
  int32_t filled = 0;
  CxmlElement item = element.GetFirstChild();
  for (int32_t i = 0; i < children && filled < count; ++i, item = item.GetNextSibling()) {
    if (item.IsOn(kIgnoreFirst)) continue;
    TextureEntry& entry = table[filled];
    int32_t rc = item.GetIdIntAttribute("id", &entry.id);
    CxmlFileRef src;
    if (rc >= 0) rc = item.GetFileAttribute("src", &src);
    // The block holds what the count promised; a read that would not fit
    // is refused by the reader rather than written past it.
    if (rc >= 0) rc = ReadInto(src, block + cursor, total - cursor);
    if (rc >= 0) rc = ItemKind(item, &TextureTypeFromName, &entry.kind);
    if (rc < 0) return fail(rc);
    entry.data = block + cursor;
    entry.size = src.size;
    cursor += RaiseTo(src.size, alignment);
    ++filled;
  }
  texture_block_ = block;
  textures_ = table;
  texture_count_ = filled;
  return kContainerOk;
}

void ResourceContainer::FreeTextures(HeapAllocator* heap) {
  if (IsMemory()) return;
  DropTextures();
}

int32_t ResourceContainer::MapTextures(uint32_t alignment) {
  if (!IsMemory()) return kContainerOk;
  DropTextures();
  const CxmlElement element = GetTable(kTableTexture);
  if (element.IsEmpty()) return kContainerErrorNotFound;
  // Mapping costs no data, so every item takes an entry, also those that
  // are not made when the plugin starts: later lookups of a memory
  // container's textures all go through this table.
  const int32_t count = element.GetChildCount();
  if (count == 0) return kContainerOk;
  auto* table = static_cast<TextureEntry*>(GlobalCalloc(count, sizeof(TextureEntry)));
  if (table == nullptr) {
    LogFailure("MapTextures", "no memory for the texture table", kContainerErrorNoMemory);
    return kContainerErrorNoMemory;
  }
  CxmlElement item = element.GetFirstChild();
  for (int32_t i = 0; i < count; ++i, item = item.GetNextSibling()) {
    TextureEntry& entry = table[i];
    CxmlFileRef src;
    int32_t rc = item.GetIdIntAttribute("id", &entry.id);
    if (rc >= 0) rc = item.GetFileAttribute("src", &src);
    if (rc >= 0) rc = ItemKind(item, &TextureTypeFromName, &entry.kind);
    if (rc < 0) {
      GlobalFree(table);
      return rc;
    }
    entry.data = document_.GetFileData(src);
    entry.size = src.size;
  }
  textures_ = table;
  texture_count_ = count;
  return kContainerOk;
}

int32_t ResourceContainer::GetTextureEntry(const CxmlElement& item, const uint8_t** data,
                                           uint32_t* size, int32_t* kind) const {
  uint32_t id = 0;
  QEL_CXML_RETURN_IF_FAILED(item.GetIdIntAttribute("id", &id));
  for (int32_t i = 0; i < texture_count_; ++i) {
    if (textures_[i].id != id) continue;
    if (data != nullptr) *data = textures_[i].data;
    if (size != nullptr) *size = textures_[i].size;
    if (kind != nullptr) *kind = textures_[i].kind;
    return kContainerOk;
  }
  return kContainerErrorNoEntry;
}

int32_t ResourceContainer::GetTextureSource(const CxmlElement& item, CxmlFileRef* file,
                                            uint32_t* size, int32_t* kind) const {
  CxmlFileRef src;
  QEL_CXML_RETURN_IF_FAILED(item.GetFileAttribute("src", &src));
  if (file != nullptr) *file = src;
  if (size != nullptr) *size = src.size;
  if (kind != nullptr) {
    const char* type = nullptr;
    uint32_t length = 0;
    *kind =
        item.GetStringAttribute("type", &type, &length) == kCxmlOk ? TextureTypeFromName(type) : -1;
  }
  return kContainerOk;
}

}  // namespace qel

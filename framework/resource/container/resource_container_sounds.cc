// ResourceContainer: the sound table, in the process's sound block, a heap
// block or the memory image.
#include "framework/resource/container/container_item_kinds.h"
#include "framework/resource/container/container_result.h"
#include "framework/resource/container/container_sound_block.h"
#include "framework/resource/cxml/cxml_result.h"
#include "framework/resource/container/resource_container.h"
#include "framework/resource/container/resource_container_internal.h"

namespace qel {

using container_internal::AllocAligned;
using container_internal::FreeBlock;
using container_internal::kIgnoreFirst;
using container_internal::LogFailure;
using container_internal::RaiseTo;

int32_t ResourceContainer::FillSounds(uint8_t* block, uint64_t capacity, int32_t count,
                                      uint32_t alignment, bool map) {
  auto* table = static_cast<SoundEntry*>(GlobalCalloc(count, sizeof(SoundEntry)));
  if (table == nullptr) {
    LogFailure("LoadSounds", "no memory for the sound table", kContainerErrorNoMemory);
    return kContainerErrorNoMemory;
  }
  const CxmlElement element = GetTable(kTableSoundData);
  const int32_t children = element.GetChildCount();
  uint64_t cursor = 0;
  int32_t filled = 0;
  // One channel: pointed at in the image, or read into the block at the
  // cursor (never past the block: the reader refuses a file larger than the
  // room left).
  auto place = [&](const CxmlFileRef& file, const uint8_t** data, uint32_t* size) -> int32_t {
    *size = file.size;
    if (map) {
      *data = document_.GetFileData(file);
      return kContainerOk;
    }
    const uint64_t room = cursor <= capacity ? capacity - cursor : 0;
    QEL_CXML_RETURN_IF_FAILED(ReadInto(file, block + cursor, room));
    *data = block + cursor;
    cursor += RaiseTo(file.size, alignment);
    return kContainerOk;
  };
  CxmlElement item = element.GetFirstChild();
  int32_t rc = kContainerOk;
  for (int32_t i = 0; i < children && filled < count && rc >= 0;
       ++i, item = item.GetNextSibling()) {
    // Left out of the count, so left out here: the block holds no room for
    // them.
    if (item.IsOn(kIgnoreFirst)) continue;
    SoundEntry& entry = table[filled];
    rc = item.GetIdIntAttribute("id", &entry.id);
    if (rc < 0) break;
    CxmlFileRef src;
    rc = item.GetFileAttribute("src", &src);
    if (rc >= 0) {
      rc = place(src, &entry.left, &entry.left_size);
    } else {
      CxmlFileRef left;
      CxmlFileRef right;
      if (item.GetFileAttribute("left", &left) != kCxmlOk ||
          item.GetFileAttribute("right", &right) != kCxmlOk) {
        break;  // the "src" lookup's code stands
      }
      rc = place(left, &entry.left, &entry.left_size);
      if (rc >= 0) rc = place(right, &entry.right, &entry.right_size);
    }
    if (rc >= 0) rc = item.GetIntAttribute("rate", &entry.rate);
    const char* type = nullptr;
    uint32_t length = 0;
    if (rc >= 0) rc = item.GetStringAttribute("type", &type, &length);
    if (rc >= 0) entry.kind = SoundTypeFromName(type);
    if (rc >= 0) ++filled;
  }
  if (rc < 0) {
    GlobalFree(table);
    LogFailure("LoadSounds", "sound item cannot be prepared", rc);
    return rc;
  }
  sounds_ = table;
  sound_count_ = filled;
  return kContainerOk;
}

int32_t ResourceContainer::LoadSoundsToBlock(uint64_t total, int32_t count, uint32_t alignment,
                                             bool own_block) {
  uint8_t* base = nullptr;
  QEL_CXML_RETURN_IF_FAILED(ContainerSoundBlock::Acquire(this, total, own_block, &base));
  const uint64_t capacity = RaiseTo(total, ContainerSoundBlock::kGranule);
  const int32_t rc = FillSounds(base, capacity, count, alignment, false);
  if (rc < 0) {
    ContainerSoundBlock::Release(this);
    return rc;
  }
  sound_block_ = base;
  sound_store_ = SoundStore::kBlock;
  return kContainerOk;
}

int32_t ResourceContainer::LoadSounds(uint32_t alignment, HeapAllocator* heap, bool own_block,
                                      bool use_block) {
  if (IsMemory()) return kContainerOk;
  DropSounds();
  int32_t count = 0;
  const uint64_t total = GetTableDataSize(kTableSoundData, alignment, &count);
  if (count == 0) return kContainerOk;
  if (use_block) {
    const int32_t rc = LoadSoundsToBlock(total, count, alignment, own_block);
    if (rc == kContainerOk) return rc;
    if (rc != kContainerErrorSoundBlock) return rc;
    // Falls through to the heap.
  }
  uint8_t* block = AllocAligned(heap != nullptr ? heap : heap_, total);
  if (block == nullptr) {
    LogFailure("LoadSounds", "no memory for the sounds", kContainerErrorNoMemory);
    return kContainerErrorNoMemory;
  }
  const int32_t rc = FillSounds(block, total, count, alignment, false);
  if (rc < 0) {
    FreeBlock(block);
    return rc;
  }
  sound_block_ = block;
  sound_store_ = SoundStore::kHeap;
  return kContainerOk;
}

void ResourceContainer::FreeSounds(HeapAllocator* heap, bool own_block, bool use_block) {
  if (IsMemory()) return;
  DropSounds();
}

int32_t ResourceContainer::MapSounds(uint32_t alignment) {
  if (!IsMemory()) return kContainerOk;
  DropSounds();
  int32_t count = 0;
  (void)GetTableDataSize(kTableSoundData, alignment, &count);
  if (count == 0) return kContainerOk;
  return FillSounds(nullptr, 0, count, alignment, true);
}

int32_t ResourceContainer::GetSound(uint32_t id, const uint8_t** left, uint32_t* left_size,
                                    const uint8_t** right, uint32_t* right_size, int32_t* rate,
                                    int32_t* kind) const {
  const SoundEntry* found = nullptr;
  for (int32_t i = 0; i < sound_count_ && found == nullptr; ++i) {
    if (sounds_[i].id == id) found = &sounds_[i];
  }
  const SoundEntry none{};
  const SoundEntry& e = found != nullptr ? *found : none;
  if (left != nullptr) *left = e.left;
  if (left_size != nullptr) *left_size = e.left_size;
  if (right != nullptr) *right = e.right;
  if (right_size != nullptr) *right_size = e.right_size;
  if (rate != nullptr) *rate = e.rate;
  if (kind != nullptr) *kind = e.kind;
  return found != nullptr ? kContainerOk : kContainerErrorNoEntry;
}

}  // namespace qel

// ResourceContainer: the string set of one locale.
#include "framework/resource/container/container_result.h"
#include "framework/resource/cxml/cxml_result.h"
#include "framework/resource/container/resource_container.h"
#include "framework/resource/container/resource_container_internal.h"
#include "framework/runtime/compress/decompress.h"

namespace qel {

using container_internal::AllocAligned;
using container_internal::FreeBlock;
using container_internal::LogFailure;

namespace {

// Inflates `stored_size` bytes at `stored` into the `size` bytes at
// `buffer`: the inflated length, or kContainerErrorInflate.
[[nodiscard]] int32_t InflateSet(const uint8_t* stored, uint32_t stored_size, uint8_t* buffer,
                                 uint32_t size, uint32_t* length) {
  const int32_t n = Decompress(buffer, size, stored, stored_size, kDecompressZlib);
  if (n < 0) {
    LogFailure("LoadStrings", "string set does not inflate", n);
    return kContainerErrorInflate;
  }
  *length = static_cast<uint32_t>(n);
  return kContainerOk;
}

// The same into a new block of `size` bytes of `heap`.
[[nodiscard]] int32_t InflateInto(const uint8_t* stored, uint32_t stored_size, uint32_t size,
                                  HeapAllocator* heap, uint8_t** block, uint32_t* length) {
  uint8_t* buffer = AllocAligned(heap, size);
  if (buffer == nullptr) {
    LogFailure("LoadStrings", "no memory for the string set", kContainerErrorNoMemory);
    return kContainerErrorNoMemory;
  }
  if (const int32_t rc = InflateSet(stored, stored_size, buffer, size, length); rc < 0) {
    FreeBlock(buffer);
    return rc;
  }
  *block = buffer;
  return kContainerOk;
}

}  // namespace

int32_t ResourceContainer::LoadStringSet(const CxmlElement& locale, HeapAllocator* inflate_heap,
                                         const uint8_t** data, uint32_t* size, uint8_t** owned) {
  CxmlFileRef src;
  QEL_CXML_RETURN_IF_FAILED(locale.GetFileAttribute("src", &src));
  const bool compressed = locale.IsOn("compress");
  uint32_t set_size = src.size;
  if (compressed) {
    int32_t original = 0;
    if (locale.GetIntAttribute("origsize", &original) == kCxmlOk) {
      set_size = static_cast<uint32_t>(original);
    }
  }

  if (IsMemory()) {
    const uint8_t* stored = document_.GetFileData(src);
    if (stored == nullptr) {
      LogFailure("LoadStrings", "string set is not in the image", kContainerErrorFile);
      return kContainerErrorFile;
    }
    if (!compressed) {
      *data = stored;
      *size = src.size;
      return kContainerOk;
    }
    // A compressed set cannot be read in place: it is inflated into a block
    // of the container's own.
    const int32_t rc = InflateInto(stored, src.size, set_size, heap_, owned, size);
    if (rc == kContainerOk) *data = *owned;
    return rc;
  }

  // A file container: the buffer first, then the container file (reopened
  // by path for this read when it was closed), then the set read into the
  // buffer or, stored compressed, through a temporary block.
  uint8_t* buffer = AllocAligned(heap_, set_size);
  if (buffer == nullptr) {
    LogFailure("LoadStrings", "no memory for the string set", kContainerErrorNoMemory);
    return kContainerErrorNoMemory;
  }
  bool reopened = false;
  if (const int32_t rc = OpenForRead(&reopened); rc < 0) {
    FreeBlock(buffer);
    return rc;
  }
  int32_t rc = kContainerOk;
  uint32_t length = set_size;
  if (!compressed) {
    rc = document_.ReadFileData(src, file_, buffer, set_size);
  } else {
    uint8_t* stored = AllocAligned(inflate_heap != nullptr ? inflate_heap : heap_, src.size);
    if (stored == nullptr || document_.ReadFileData(src, file_, stored, src.size) < 0) {
      LogFailure("LoadStrings", "compressed string set cannot be read", kContainerErrorNoMemory);
      rc = kContainerErrorNoMemory;
    } else {
      rc = InflateSet(stored, src.size, buffer, set_size, &length);
    }
    FreeBlock(stored);
  }
  CloseAfterRead(reopened);
  if (rc < 0) {
    FreeBlock(buffer);
    return rc;
  }
  *data = *owned = buffer;
  *size = length;
  return kContainerOk;
}

int32_t ResourceContainer::LoadStrings(int32_t locale, HeapAllocator* inflate_heap) {
  const CxmlElement item = GetLocale(locale);
  if (item.IsEmpty()) {
    LogFailure("LoadStrings", "no such locale", kContainerErrorNotFound);
    return kContainerErrorNotFound;
  }
  DropStrings();
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  uint8_t* owned = nullptr;
  QEL_CXML_RETURN_IF_FAILED(LoadStringSet(item, inflate_heap, &data, &size, &owned));
  GlobalPtr<CxmlDocument> made = MakeGlobal<CxmlDocument>();
  if (made == nullptr) {
    LogFailure("LoadStrings", "no memory for the string set's document", kContainerErrorNoMemory);
    FreeBlock(owned);
    return kContainerErrorNoMemory;
  }
  std::unique_ptr<CxmlDocument> set = made.Take();
  const int32_t rc = set->LoadFromMemory(data, size, false);
  if (rc < 0) {
    set.reset();
    FreeBlock(owned);
    return rc;
  }
  strings_ = std::move(set);
  strings_buffer_ = owned;
  return kContainerOk;
}

int32_t ResourceContainer::GetString(uint32_t id, const char16_t** text, uint32_t* length) const {
  if (strings_ == nullptr) return kContainerErrorNotFound;
  const CxmlElement item = strings_->GetRootElement().FindChildById("string", "id", id);
  if (item.IsEmpty()) return kContainerErrorNotFound;
  return item.GetWStringAttribute("src", text, length);
}

}  // namespace qel

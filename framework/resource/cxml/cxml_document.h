// CxmlDocument: one loaded resource document, and the reader of its sections.
//
// How it works: loading copies the 80-byte header and brings each present
// section into memory, either into blocks of the document's section
// allocator (from a File stream, or copied from a memory image) or, for a
// memory image that the caller keeps alive, by pointing into the image. The
// element and attribute handles (cxml_element.h, cxml_attribute.h) then read
// the records through SectionData/SectionSize, testing every offset, index
// and count taken from the document against the section it names before use,
// in 64-bit arithmetic: a crafted document yields an empty handle, a null
// pointer or kCxmlErrorRange, never a read outside a loaded section.
//
// Storage modes: kCxmlStorageAllocated (every loaded section is an allocator
// block), kCxmlStorageFileDataOnStream (the same, but the file-data section
// stayed on the stream: ReadFileData reads embedded files on demand),
// kCxmlStorageCallerImage (the sections point into the caller's image, which
// must outlive the document).
//
// The magic is not looked at: containers ("RCOF") and string sets ("RCSF")
// load alike. The reader never writes documents. Handles hold no reference on
// the document, which must outlive them. Not thread-safe: one document is
// loaded and unloaded by one thread; reading it from several threads is safe
// once loaded.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/resource/cxml/cxml_element.h"
#include "framework/resource/cxml/cxml_file_ref.h"
#include "framework/resource/cxml/cxml_format.h"
#include "framework/resource/cxml/cxml_section_allocator.h"
#include "framework/resource/file/file.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

inline constexpr uint32_t kCxmlStorageAllocated = 0;
inline constexpr uint32_t kCxmlStorageFileDataOnStream = 1;
inline constexpr uint32_t kCxmlStorageCallerImage = 2;

class CxmlDocument : public GlobalHeapObject {
 public:
  // An empty document: storage mode 0, magic "CXML", version 0x110, no
  // sections, the default section allocator over the global heap.
  CxmlDocument();
  // Unloads.
  ~CxmlDocument();
  CxmlDocument(const CxmlDocument&) = delete;
  CxmlDocument& operator=(const CxmlDocument&) = delete;

  // The allocator and its user word for the next loads (a null allocator
  // makes every load that must allocate answer kCxmlErrorNoAllocator).
  void SetAllocator(CxmlSectionAllocator allocator, void* user);

  // Loads from `stream`, positioned at the document's first byte, which must
  // be the stream's byte 0 (section offsets are sought from there). With `load_file_data` false the
  // file-data section stays on the stream (storage mode 1; read its files with
  // ReadFileData). Answers 0 or a code of cxml_result.h; a failed load keeps
  // the header and the sections loaded so far until the next Unload.
  [[nodiscard]] int32_t Load(const SharedRef<File>& stream, bool load_file_data);
  // Loads from the image [address, address + size). `copy` true copies every
  // section into allocator blocks (storage mode 0); false points into the
  // image (storage mode 2), which must then outlive the document.
  [[nodiscard]] int32_t LoadFromMemory(const void* address, size_t size, bool copy);
  // Back to the empty state (the default header). Answers
  // kCxmlErrorNoAllocator, and keeps the sections, when the document is not
  // over a caller's image and has no allocator to free them.
  [[nodiscard]] int32_t Unload();

  // The element at offset 0, or the empty element when section 0 does not
  // hold the root's record and its attribute records.
  CxmlElement GetRootElement() const;
  // True when `id` is 0 or some entry of the id-integer section holds it.
  bool HasIdInt(uint32_t id) const;
  // The bytes of an embedded file when the file-data section is in memory and
  // the file lies inside it; null otherwise.
  const uint8_t* GetFileData(const CxmlFileRef& file) const;
  // Reads an embedded file of a document in storage mode 1 from `stream` into
  // `buffer`: kCxmlErrorRange for an empty reference or a file outside the
  // file-data section, kCxmlErrorNotOnStream in another storage mode,
  // kCxmlErrorBufferTooSmall, kCxmlErrorSeek, kCxmlErrorShort.
  [[nodiscard]] int32_t ReadFileData(const CxmlFileRef& file, const SharedRef<File>& stream,
                                     void* buffer, uint32_t buffer_size) const;

  uint32_t GetStorageMode() const { return storage_mode_; }
  const CxmlHeader& GetHeader() const { return header_; }
  uint32_t GetVersion() const { return header_.version; }

  // The section's bytes in memory, or null when it is absent or was left on
  // the stream.
  const uint8_t* SectionData(int section) const { return sections_[section].data; }
  // The number of bytes that SectionData holds: 0 whenever it is null, so
  // every range test against it fails for a section not in memory. It is the
  // size the section had when it was brought in, which a later header (read
  // by a load that could not first free the old sections) does not change.
  uint32_t SectionSize(int section) const { return sections_[section].size; }

 private:
  struct Section {
    const uint8_t* data = nullptr;
    uint32_t size = 0;  // of `data`; 0 while it is null
    uintptr_t handle = 0;
    bool allocated = false;  // a block of the allocator (not the caller's image)
  };

  void ResetHeader();
  // True while some section is still an allocator block (an Unload without
  // an allocator keeps them).
  bool HoldsBlocks() const;
  // Checks version and array section sizes of the header just read.
  [[nodiscard]] int32_t CheckHeader() const;
  // The end checks of the text sections, once section `k` is in memory.
  [[nodiscard]] int32_t CheckSectionEnd(int k) const;
  [[nodiscard]] int32_t AllocSection(int k, uint8_t** block);
  [[nodiscard]] int32_t LoadSectionFromStream(File* stream, int k);

  uint32_t storage_mode_ = kCxmlStorageAllocated;
  CxmlHeader header_;
  Section sections_[kCxmlSectionCount];
  CxmlSectionAllocator allocator_ = &CxmlDefaultSectionAllocator;
  void* allocator_user_ = nullptr;
};

}  // namespace qel

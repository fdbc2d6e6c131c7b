/*
 * Loads a document's sections and answers bounds-tested reads of its ids and embedded files. Both
 * loaders start with Unload, copy the header, check it, then walk the sections by index, entering
 * each in sections_ before its end is tested. header_ says where sections lie in the source, while
 * sections_ says what memory holds; the two differ after a failed load or when file data stays on
 * the stream. Reads of loaded bytes therefore go by sections_, and only ReadFileData goes by
 * header_.
 */
#include "framework/resource/cxml/cxml_document.h"

#include <cstring>

#include "framework/resource/cxml/cxml_result.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

void LogFailure(const char* operation, const char* why, int section, int32_t code) {
  if (section >= 0) {
    tovKernelPrintf("[ERROR]CxmlDocument::%s: section %d: %s: %08x\n", operation, section, why,
                    static_cast<uint32_t>(code));
  } else {
    tovKernelPrintf("[ERROR]CxmlDocument::%s: %s: %08x\n", operation, why,
                    static_cast<uint32_t>(code));
  }
}

// Reads exactly `count` bytes unless the stream ends or fails first.
[[nodiscard]] int64_t ReadFully(File* stream, uint8_t* buffer, uint32_t count) {
  // A stream may deliver less than asked, so reading resumes where it stopped: for 80 bytes
  // arriving as 50 and then 30, the second call writes at buffer + 50 and asks for 30.
  uint32_t done = 0;
  while (done < count) {
    const int32_t n = stream->Read(buffer + done, count - done);
    // An early end answers the bytes got so far and a failure its negative code. Callers compare
    // with the exact count, so both count as short; the 64-bit result keeps a count of 2 GiB or
    // more from looking negative.
    if (n <= 0) return n < 0 ? n : static_cast<int64_t>(done);
    done += static_cast<uint32_t>(n);
  }
  return done;
}

// Sections whose values are handed out as typed pointers, and the alignment
// those values need.
uint32_t ValueAlignment(int k) {
  // Asked only when pointing into a caller's image; copied sections take their alignment from the
  // block the allocator returns.
  switch (k) {
    case kCxmlSectionWStrings:
      return alignof(char16_t);
    case kCxmlSectionIntArrays:
      return alignof(int32_t);
    case kCxmlSectionFloatArrays:
      return alignof(float);
    default:
      return 1;
  }
}

}  // namespace

CxmlDocument::CxmlDocument() { ResetHeader(); }

CxmlDocument::~CxmlDocument() { (void)Unload(); }

void CxmlDocument::ResetHeader() {
  // Zeroing also sets every section size to 0, which the loaders and ReadFileData take as an
  // absent section.
  std::memset(&header_, 0, sizeof(header_));
  std::memcpy(header_.magic, "CXML", 4);
  header_.version = kCxmlVersion;
}

void CxmlDocument::SetAllocator(CxmlSectionAllocator allocator, void* user) {
  // Unload frees with the pair set at that moment, not the one that allocated, so a new pair must
  // be able to free blocks already held.
  allocator_ = allocator;
  allocator_user_ = user;
}

bool CxmlDocument::HoldsBlocks() const {
  for (const Section& s : sections_) {
    if (s.allocated) return true;
  }
  return false;
}

int32_t CxmlDocument::Unload() {
  // The header is reset even if the sections are then kept, so header_ can read as empty while
  // sections_ still holds blocks.
  ResetHeader();
  // Sections of the caller's image are not the allocator's to free.
  if (storage_mode_ != kCxmlStorageCallerImage && allocator_ == nullptr) {
    if (HoldsBlocks())
      LogFailure("Unload", "no section allocator to free the sections", -1, kCxmlErrorNoAllocator);
    return kCxmlErrorNoAllocator;
  }
  for (int k = 0; k < kCxmlSectionCount; ++k) {
    Section& s = sections_[k];
    if (s.allocated && s.data != nullptr) {
      allocator_(kCxmlFreeSection + k, allocator_user_, const_cast<uint8_t*>(s.data), 0, nullptr,
                 nullptr);
    }
    // Clearing the entry makes a second Unload find nothing to free, and makes SectionSize answer
    // 0 for the section.
    s = Section{};
  }
  storage_mode_ = kCxmlStorageAllocated;
  return kCxmlOk;
}

int32_t CxmlDocument::CheckHeader() const {
  if (header_.version != kCxmlVersion && header_.version != kCxmlVersionOld) {
    LogFailure("Load", "unsupported version", -1, kCxmlErrorVersion);
    return kCxmlErrorVersion;
  }
  for (int k : {kCxmlSectionIntArrays, kCxmlSectionFloatArrays}) {
    // The values are 4 bytes wide, so a size of 10 (remainder 2) would end in half a value.
    if (header_.sections[k].size % 4 != 0) {
      LogFailure("Load", "size is no multiple of 4", k, kCxmlErrorMalformed);
      return kCxmlErrorMalformed;
    }
  }
  return kCxmlOk;
}

int32_t CxmlDocument::CheckSectionEnd(int k) const {
  const uint8_t* data = sections_[k].data;
  const uint32_t size = header_.sections[k].size;
  // Needs a size above 0, or size - 1 would wrap; both loaders skip empty sections. With a final
  // zero, a text starting anywhere in the section ends inside it.
  if (k == kCxmlSectionStrings && data[size - 1] != 0) {
    LogFailure("Load", "texts do not end in a zero", k, kCxmlErrorMalformed);
    return kCxmlErrorMalformed;
  }
  if (k == kCxmlSectionWStrings) {
    char16_t last = 1;
    // A one-byte section leaves `last` at 1 and is refused. The copy allows an odd size, where the
    // last unit has no aligned address.
    if (size >= 2) std::memcpy(&last, data + size - 2, sizeof(last));
    if (last != 0) {
      LogFailure("Load", "texts do not end in a zero unit", k, kCxmlErrorMalformed);
      return kCxmlErrorMalformed;
    }
  }
  return kCxmlOk;
}

int32_t CxmlDocument::AllocSection(int k, uint8_t** block) {
  // Starts as null so that an allocator that writes nothing back counts as out of memory.
  void* pointer = nullptr;
  uintptr_t handle = 0;
  allocator_(kCxmlAllocSection + k, allocator_user_, nullptr, header_.sections[k].size, &pointer,
             &handle);
  if (pointer == nullptr) {
    LogFailure("Load", "no memory", k, kCxmlErrorNoMemory);
    return kCxmlErrorNoMemory;
  }
  // Entered before any byte is read, so that if the seek, read or end check fails the block is
  // still known to the next Unload.
  sections_[k].data = static_cast<uint8_t*>(pointer);
  sections_[k].size = header_.sections[k].size;
  sections_[k].handle = handle;
  sections_[k].allocated = true;
  *block = static_cast<uint8_t*>(pointer);
  return kCxmlOk;
}

int32_t CxmlDocument::LoadSectionFromStream(File* stream, int k) {
  uint8_t* block = nullptr;
  QEL_CXML_RETURN_IF_FAILED(AllocSection(k, &block));
  const CxmlSectionRange& range = header_.sections[k];
  // Offsets are sought as signed words: one of 2 GiB or more is a seek before
  // the stream's start, which fails.
  const int64_t position = static_cast<int32_t>(range.offset);
  if (stream->Seek(position, kFileSeekSet) < 0) {
    LogFailure("Load", "seek failed", k, kCxmlErrorSeek);
    return kCxmlErrorSeek;
  }
  if (ReadFully(stream, block, range.size) != static_cast<int64_t>(range.size)) {
    LogFailure("Load", "short read", k, kCxmlErrorShort);
    return kCxmlErrorShort;
  }
  return CheckSectionEnd(k);
}

int32_t CxmlDocument::Load(const SharedRef<File>& stream, bool load_file_data) {
  (void)Unload();
  storage_mode_ = load_file_data ? kCxmlStorageAllocated : kCxmlStorageFileDataOnStream;
  if (!stream) {
    LogFailure("Load", "no stream", -1, kCxmlErrorShort);
    return kCxmlErrorShort;
  }
  uint8_t raw[kCxmlHeaderSize];
  if (ReadFully(stream.Get(), raw, kCxmlHeaderSize) != kCxmlHeaderSize) {
    LogFailure("Load", "header short", -1, kCxmlErrorShort);
    return kCxmlErrorShort;
  }
  // Reached only with all 80 bytes read; a shorter stream leaves the default header in place.
  std::memcpy(&header_, raw, sizeof(header_));
  QEL_CXML_RETURN_IF_FAILED(CheckHeader());
  // Past this test the Unload above had an allocator too and has freed the old blocks, so the loop
  // cannot overwrite an entry that still owns one.
  if (allocator_ == nullptr) {
    LogFailure("Load", "no section allocator", -1, kCxmlErrorNoAllocator);
    return kCxmlErrorNoAllocator;
  }
  for (int k = 0; k < kCxmlSectionCount; ++k) {
    // An absent section keeps its empty entry: null data and size 0.
    if (header_.sections[k].size == 0) continue;
    if (k == kCxmlSectionFiles && !load_file_data) continue;
    QEL_CXML_RETURN_IF_FAILED(LoadSectionFromStream(stream.Get(), k));
  }
  return kCxmlOk;
}

int32_t CxmlDocument::LoadFromMemory(const void* address, size_t size, bool copy) {
  (void)Unload();
  storage_mode_ = copy ? kCxmlStorageAllocated : kCxmlStorageCallerImage;
  if (address == nullptr || size < kCxmlHeaderSize) {
    LogFailure("LoadFromMemory", "image shorter than the header", -1, kCxmlErrorShort);
    return kCxmlErrorShort;
  }
  std::memcpy(&header_, address, sizeof(header_));
  QEL_CXML_RETURN_IF_FAILED(CheckHeader());
  if (copy && allocator_ == nullptr) {
    LogFailure("LoadFromMemory", "no section allocator", -1, kCxmlErrorNoAllocator);
    return kCxmlErrorNoAllocator;
  }
  // Pointing into the image would drop the blocks that the Unload above could
  // not free, and with them the only way to free them later.
  if (!copy && HoldsBlocks()) {
    LogFailure("LoadFromMemory", "sections of the last load still held", -1,
               kCxmlErrorNoAllocator);
    return kCxmlErrorNoAllocator;
  }
  const auto* image = static_cast<const uint8_t*>(address);
  const uint64_t image_size = size;
  for (int k = 0; k < kCxmlSectionCount; ++k) {
    const CxmlSectionRange& range = header_.sections[k];
    if (range.size == 0) continue;
    // The offset is compared as a signed word, so one of 2 GiB or more is not
    // "at or beyond the image" but fails the end test below, which is made
    // unsigned: no offset reaches before the image or past its end.
    const int32_t signed_offset = static_cast<int32_t>(range.offset);
    // With an image of 1000 bytes, offset 1000 fails here as a seek error, while offset 990 with
    // size 20 passes and fails the next test as short, since it ends at 1010.
    if (signed_offset >= 0 && static_cast<uint64_t>(signed_offset) >= image_size) {
      LogFailure("LoadFromMemory", "offset beyond the image", k, kCxmlErrorSeek);
      return kCxmlErrorSeek;
    }
    // The sum is 64-bit: offset 0xFFFFFFF0 plus size 0x20 gives 0x100000010, where 32 bits would
    // wrap to 0x10 and pass.
    if (static_cast<uint64_t>(range.offset) + range.size > image_size) {
      LogFailure("LoadFromMemory", "end beyond the image", k, kCxmlErrorShort);
      return kCxmlErrorShort;
    }
    const uint8_t* source = image + range.offset;
    if (copy) {
      uint8_t* block = nullptr;
      QEL_CXML_RETURN_IF_FAILED(AllocSection(k, &block));
      std::memcpy(block, source, range.size);
    } else {
      // Wide texts and arrays are handed out as typed pointers into the
      // image; a section placed where its values cannot be read as such is
      // refused rather than handed out misaligned.
      if (reinterpret_cast<uintptr_t>(source) % ValueAlignment(k) != 0) {
        LogFailure("LoadFromMemory", "section misaligned for its values", k, kCxmlErrorMalformed);
        return kCxmlErrorMalformed;
      }
      sections_[k].data = source;
      sections_[k].size = range.size;
      sections_[k].handle = 0;
      sections_[k].allocated = false;
    }
    QEL_CXML_RETURN_IF_FAILED(CheckSectionEnd(k));
  }
  return kCxmlOk;
}

CxmlElement CxmlDocument::GetRootElement() const { return CxmlElement::At(this, 0); }

bool CxmlDocument::HasIdInt(uint32_t id) const {
  if (id == 0) return true;
  const uint8_t* data = SectionData(kCxmlSectionIdInts);
  const uint64_t size = SectionSize(kCxmlSectionIdInts);
  // A linear scan over whole entries; a partial entry at the end is not read. A section not in
  // memory has size 0, so its null data is never touched.
  for (uint64_t at = 0; at + kCxmlIdIntEntrySize <= size; at += kCxmlIdIntEntrySize) {
    if (CxmlLoadU32(data + at + 4) == id) return true;
  }
  return false;
}

const uint8_t* CxmlDocument::GetFileData(const CxmlFileRef& file) const {
  if (storage_mode_ == kCxmlStorageFileDataOnStream) return nullptr;
  const uint8_t* data = SectionData(kCxmlSectionFiles);
  const uint64_t size = SectionSize(kCxmlSectionFiles);
  // In a section of 100 bytes, offset 90 with size 10 is served and size 11 is not. Offset 100 is
  // refused even for an empty file. The reference's own document is not compared with this one.
  if (data == nullptr || file.offset >= size ||
      static_cast<uint64_t>(file.offset) + file.size > size) {
    return nullptr;
  }
  return data + file.offset;
}

int32_t CxmlDocument::ReadFileData(const CxmlFileRef& file, const SharedRef<File>& stream,
                                   void* buffer, uint32_t buffer_size) const {
  if (file.document == nullptr) {
    LogFailure("ReadFileData", "empty file reference", -1, kCxmlErrorRange);
    return kCxmlErrorRange;
  }
  if (storage_mode_ != kCxmlStorageFileDataOnStream) {
    LogFailure("ReadFileData", "file data is not on the stream", -1, kCxmlErrorNotOnStream);
    return kCxmlErrorNotOnStream;
  }
  // An empty file may come with a null buffer; it still goes through the seek and a read of 0
  // bytes.
  if (buffer_size < file.size || (buffer == nullptr && file.size != 0)) {
    LogFailure("ReadFileData", "buffer smaller than the file", -1, kCxmlErrorBufferTooSmall);
    return kCxmlErrorBufferTooSmall;
  }
  // The file must lie inside the file-data section, or the bytes read would
  // be some other part of the stream.
  const CxmlSectionRange& range = header_.sections[kCxmlSectionFiles];
  // Tested against the header's size because the section is not in memory, where SectionSize would
  // answer 0.
  if (static_cast<uint64_t>(file.offset) + file.size > range.size) {
    LogFailure("ReadFileData", "file outside the file-data section", -1, kCxmlErrorRange);
    return kCxmlErrorRange;
  }
  SharedRef<File> held = stream;  // one more use for the duration of the call
  if (!held) {
    LogFailure("ReadFileData", "no stream", -1, kCxmlErrorSeek);
    return kCxmlErrorSeek;
  }
  // The file's offset counts from the start of its section: a section at 1000 and a file at 24
  // give stream position 1024.
  const int64_t position = static_cast<int64_t>(range.offset) + file.offset;
  if (held->Seek(position, kFileSeekSet) < 0) {
    LogFailure("ReadFileData", "seek failed", -1, kCxmlErrorSeek);
    return kCxmlErrorSeek;
  }
  // On a short read the buffer may already hold the first part of the file.
  if (ReadFully(held.Get(), static_cast<uint8_t*>(buffer), file.size) !=
      static_cast<int64_t>(file.size)) {
    LogFailure("ReadFileData", "short read", -1, kCxmlErrorShort);
    return kCxmlErrorShort;
  }
  return kCxmlOk;
}

}  // namespace qel

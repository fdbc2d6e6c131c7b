/*
 * Recognises image formats by their leading bytes and loads whole images from a file into one heap
 * block. The signature checks go through Head, which turns away null and short buffers before a
 * byte is compared. CheckImageSignature picks the check for a known code, and DetectImageFormat
 * tries the codes in turn through it. ReadImageFile stands apart from these: it settles the byte
 * count, allocates, reads in pieces, and rewinds the file on success and on failure.
 */
#include "framework/resource/image/image_format.h"

#include <algorithm>
#include <cstring>

#include "framework/resource/file/file.h"
#include "framework/resource/image/image_result.h"
#include "framework/resource/image/image_types.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "framework/runtime/memory/mem_buffer.h"
#include "framework/runtime/memory/mem_buffer_view.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

// The head's bytes when it holds at least `minimum` of them, else null.
const uint8_t* Head(const SharedRef<MemBuffer>& head, uint32_t minimum) {
  if (!head || head->Size() < minimum) return nullptr;
  return head->ConstData();
}

// `minimum` must be at least `length`, since the comparison reads `length` bytes and only
// `minimum` of them are known to be there.
bool StartsWith(const SharedRef<MemBuffer>& head, uint32_t minimum, const void* signature,
                size_t length) {
  const uint8_t* bytes = Head(head, minimum);
  return bytes != nullptr && std::memcmp(bytes, signature, length) == 0;
}

}  // namespace

bool IsPikSignature(const SharedRef<MemBuffer>& head) {
  static constexpr char kMagic[12] = {'K', 'I', 'P', '.', '0', '0', '.', '1', 'Q', 'R', 'T', 0};
  // The comparison covers 12 bytes but 16 must be present, so a buffer holding just the magic
  // fails. A buffer whose Data() is null fails too, whatever ConstData() would answer.
  return head && head->Data() != nullptr && StartsWith(head, 16, kMagic, sizeof(kMagic));
}

bool IsPngSignature(const SharedRef<MemBuffer>& head) {
  static constexpr uint8_t kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  return StartsWith(head, 8, kSignature, sizeof(kSignature));
}

bool IsJpegSignature(const SharedRef<MemBuffer>& head) {
  static constexpr uint8_t kSignature[2] = {0xFF, 0xD8};
  return StartsWith(head, 2, kSignature, sizeof(kSignature));
}

bool IsTiffSignature(const SharedRef<MemBuffer>& head) {
  // Both forms hold the number 42 after the byte-order mark: 2A 00 in little-endian order after
  // "II", 00 2A in big-endian order after "MM".
  static constexpr uint8_t kLittle[4] = {0x49, 0x49, 0x2A, 0x00};
  static constexpr uint8_t kBig[4] = {0x4D, 0x4D, 0x00, 0x2A};
  return StartsWith(head, 4, kLittle, 4) || StartsWith(head, 4, kBig, 4);
}

bool IsGifSignature(const SharedRef<MemBuffer>& head) {
  const uint8_t* bytes = Head(head, 6);
  // The version digit is tested apart from the fixed bytes, so "GIF87a" and "GIF89a" pass while
  // "GIF88a" does not.
  return bytes != nullptr && std::memcmp(bytes, "GIF8", 4) == 0 &&
         (bytes[4] == '7' || bytes[4] == '9') && bytes[5] == 'a';
}

bool IsBmpSignature(const SharedRef<MemBuffer>& head) { return StartsWith(head, 2, "BM", 2); }

bool IsDdsSignature(const SharedRef<MemBuffer>& head) {
  return head && head->Data() != nullptr && StartsWith(head, 4, "DDS ", 4);
}

bool IsRvtSignature(const SharedRef<MemBuffer>& head) {
  // The last four bytes are the version 0x10000003 in little-endian order, so data with another
  // version does not match.
  static constexpr uint8_t kSignature[8] = {'R', 'V', 'T', 0, 0x03, 0x00, 0x00, 0x10};
  return StartsWith(head, 8, kSignature, sizeof(kSignature));
}

// A new format needs a case here, an entry in kOrder below and a case in CreateImageDecoder, whose
// range check also has to admit its code.
bool CheckImageSignature(int32_t format, const SharedRef<MemBuffer>& head) {
  switch (format) {
    case ImageFileFormat::Png:
      return IsPngSignature(head);
    case ImageFileFormat::Jpeg:
      return IsJpegSignature(head);
    case ImageFileFormat::Tiff:
      return IsTiffSignature(head);
    case ImageFileFormat::Gif:
      return IsGifSignature(head);
    case ImageFileFormat::Bmp:
      return IsBmpSignature(head);
    case ImageFileFormat::Pik:
      return IsPikSignature(head);
    case ImageFileFormat::Dds:
      return IsDdsSignature(head);
    case ImageFileFormat::Rvt:
      return IsRvtSignature(head);
    default:
      return false;
  }
}

int32_t DetectImageFormat(const void* data, uint32_t size) {
  if (data != nullptr) {
    // The checks only read; the view is writable so that the checks that
    // require a data pointer see one.
    const SharedRef<MemBuffer> head = MakeSharedMemBufferView(const_cast<void*>(data), size);
    if (!head) {
      // No room for the view: the data's format is not known, not absent.
      tovKernelPrintf("[ERROR]DetectImageFormat: no memory: %08x\n", kImageErrorNoMemory);
      SetImageError(kImageErrorNoMemory);
      return ImageFileFormat::Unknown;
    }
    // The signatures differ in their first byte, so at most one can match and the order does not
    // change the answer. A new signature that shares a first byte with another could make it
    // matter.
    static constexpr int32_t kOrder[] = {ImageFileFormat::Pik,  ImageFileFormat::Png,
                                         ImageFileFormat::Jpeg, ImageFileFormat::Tiff,
                                         ImageFileFormat::Gif,  ImageFileFormat::Bmp,
                                         ImageFileFormat::Dds,  ImageFileFormat::Rvt};
    for (const int32_t format : kOrder) {
      // A match leaves the last image error as it was, so the result is told from the returned
      // code.
      if (CheckImageSignature(format, head)) return format;
    }
  }
  SetImageError(kImageErrorUnsupported);
  return ImageFileFormat::Unknown;
}

// `*data` and `*data_size` are written only on success. `file` must not be null, since even the
// failure path seeks in it.
bool ReadImageFile(const SharedRef<File>& file, HeapAllocator* heap, int64_t offset,
                   uint32_t size, void** data, uint32_t* data_size) {
  const auto fail = [&](int32_t code) {
    static_cast<void>(file->Seek(0, kFileSeekSet));
    if (code != 0) SetImageError(code);
    return false;
  };
  // A size the file cannot tell, or one that no 32-bit block holds, is not
  // taken as a byte count.
  const int64_t file_size = file->GetSize();
  if (file_size < 0 || file_size > int64_t{UINT32_MAX}) {
    tovKernelPrintf("[ERROR]ReadImageFile: file size %lld: %08x\n",
                    static_cast<long long>(file_size), kImageErrorShortRead);
    return fail(kImageErrorShortRead);
  }
  uint32_t n = static_cast<uint32_t>(file_size);
  // With offset 0 nothing is positioned here: the read starts where the file stands, and `n` stays
  // the full file size.
  if (offset != 0) {
    if (offset < 0 || offset + int64_t{size} > file_size) {
      tovKernelPrintf("[ERROR]ReadImageFile: %u bytes at %lld past the end: %08x\n", size,
                      static_cast<long long>(offset), kImageErrorShortRead);
      return fail(kImageErrorShortRead);
    }
    if (file->Seek(offset, kFileSeekSet) < 0) return fail(kImageErrorSourceSeek);
    n = size;
  }
  void* block = heap != nullptr ? heap->Alloc(n) : GlobalAlloc(n);
  if (block == nullptr) return fail(kImageErrorNoMemory);
  // A read answers a signed count, so large images come in pieces.
  uint32_t done = 0;
  while (done < n) {
    // Pieces of at most 1 GiB keep each count within int32_t. A 3 GiB image takes at least three
    // reads; asked for at once, its count would not fit the signed answer.
    const uint32_t piece = std::min<uint32_t>(n - done, 1u << 30);
    const int32_t count = file->Read(static_cast<uint8_t*>(block) + done, piece);
    // A short read just goes round again for the rest; only 0 or a negative count ends the loop
    // early, and the comparison below then reports it.
    if (count <= 0) break;
    done += static_cast<uint32_t>(count);
  }
  if (done != n) {
    GlobalFree(block);
    return fail(kImageErrorShortRead);
  }
  static_cast<void>(file->Seek(0, kFileSeekSet));
  *data = block;
  *data_size = n;
  return true;
}

}  // namespace qel

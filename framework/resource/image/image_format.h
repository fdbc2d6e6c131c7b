// Telling an image's format from its first bytes, and reading an image whole
// from a file.
#pragma once

#include <cstdint>

#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class File;
class HeapAllocator;
class MemBuffer;

// Signature checks over a buffer holding the data's head: each answers false
// for an empty buffer or one shorter than its signature.
bool IsPikSignature(const SharedRef<MemBuffer>& head);   // "KIP.00.1QRT\0", 16 bytes
bool IsPngSignature(const SharedRef<MemBuffer>& head);   // 8 bytes
bool IsJpegSignature(const SharedRef<MemBuffer>& head);  // 0xFF 0xD8
bool IsTiffSignature(const SharedRef<MemBuffer>& head);  // "II*\0" or "MM\0*"
bool IsGifSignature(const SharedRef<MemBuffer>& head);   // "GIF87a" or "GIF89a"
bool IsBmpSignature(const SharedRef<MemBuffer>& head);   // "BM"
bool IsDdsSignature(const SharedRef<MemBuffer>& head);   // "DDS "
bool IsRvtSignature(const SharedRef<MemBuffer>& head);   // "RVT\0", version 0x10000003

// Whether `head` passes the signature check of `format` (false for codes
// outside 1 to 8).
bool CheckImageSignature(int32_t format, const SharedRef<MemBuffer>& head);

// The ImageFileFormat of the data, asking the checks in the order PIK, PNG,
// JPEG, TIFF, GIF, BMP, DDS, RVT; 0, with kImageErrorUnsupported, when none
// matches (also for null data).
int32_t DetectImageFormat(const void* data, uint32_t size);

// Reads an image whole: the file from its start when `offset` is 0 (`size` is
// not used then), else `size` bytes from `offset`. On success `*data` is a
// block of `heap` (the global heap when null) holding `*data_size` bytes.
// Failures: kImageErrorSourceSeek when the file cannot be positioned,
// kImageErrorShortRead when its size is unknown, above 4 GiB, or the range
// does not fit it, or fewer bytes arrive; kImageErrorNoMemory when the block
// cannot be allocated. The file is positioned at 0 again in every case.
[[nodiscard]] bool ReadImageFile(const SharedRef<File>& file, HeapAllocator* heap,
                                 int64_t offset, uint32_t size, void** data,
                                 uint32_t* data_size);

}  // namespace qel

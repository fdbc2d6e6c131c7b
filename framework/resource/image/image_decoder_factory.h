// The decoder factory and the two opening routines.
//
// A decoder comes with the ImageInfo of its format. Both are handed to the
// caller: the decoder as a unique_ptr, the info through `info` (the caller
// deletes it; an Image takes it over). Failures leave the reason in the last
// image error: kImageErrorUnsupported for a code outside 1 to 8,
// kImageErrorNotThisFormat for a signature mismatch or a format without a
// decoder in this build, kImageErrorFileSeek when the file cannot be
// positioned, kImageErrorBrokenData when the header could not be read and
// nothing more specific was recorded.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/resource/image/image_decoder.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class File;
class ImageBuffer;
class ImageInfo;
class MemBuffer;

// The decoder of `format` for data whose first bytes `head` holds, and its
// info; null (and no info) on failure.
std::unique_ptr<ImageDecoder> CreateImageDecoder(const SharedRef<MemBuffer>& head,
                                                 int32_t format, ImageInfo** info);

// The decoder with the header read from the image at `offset` in `file`.
// On failure `*info` is null.
std::unique_ptr<ImageDecoder> OpenDecoderFromFile(const SharedRef<File>& file, uint64_t offset,
                                                  uint32_t length, int32_t format,
                                                  ImageInfo** info, ImageBuffer* pixels,
                                                  ImageBuffer* palette);

// The same over encoded data in memory.
std::unique_ptr<ImageDecoder> OpenDecoderFromMemory(const SharedRef<MemBuffer>& memory,
                                                    int32_t format, ImageInfo** info,
                                                    ImageBuffer* pixels, ImageBuffer* palette);

}  // namespace qel

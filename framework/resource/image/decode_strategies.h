// The three ways an image source runs a decoder once the header is read.
//
// Rows: the decoder streams rows that are scaled on the fly (a separable
// two-pass resample through a transposed intermediate). Whole: the decoder
// decodes the whole picture at its source size, which is then cropped and
// resized by the copy and resize converters. Reduced: the decoder decodes at
// a size of its own choosing (CalcOutputSize), which is then resized. A
// request for the whole picture at its own size goes straight into the
// caller's buffers in every strategy, with no converter or scaler made.
//
// Exactly one of `file` and `memory` is set; memory wins where both are
// tested. A failed strategy leaves the caller's buffers without data, and
// leaves the info's output size and valid rectangle as the caller set them.
#pragma once

#include <cstdint>

#include "framework/resource/image/image_types.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class File;
class ImageBuffer;
class ImageDecoder;
class ImageInfo;
class MemBuffer;

struct DecodeRequest {
  ImageDecoder* decoder;
  const SharedRef<File>& file;
  uint64_t offset;
  uint32_t length;
  const SharedRef<MemBuffer>& memory;
  ImageInfo* info;
  ImageBuffer* pixels;
  ImageBuffer* palette;
  ImageCancelFunction cancel;
  void* cancel_argument;
};

// The pixel buffer must already be allocated (entry (0, 0) of at least the
// output rows of 4-byte pixels).
[[nodiscard]] bool DecodeByRows(const DecodeRequest& request);
[[nodiscard]] bool DecodeWholeThenFit(const DecodeRequest& request);
[[nodiscard]] bool DecodeReducedThenFit(const DecodeRequest& request);

}  // namespace qel

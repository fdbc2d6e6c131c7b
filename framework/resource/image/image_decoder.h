// ImageDecoder: the base of every per-format decoder.
//
// How one image is decoded: the factory (image_decoder_factory.h) makes the
// format's decoder and ImageInfo and has the decoder read the header, which
// fills the info, chooses the decode mode and shapes the buffers; the image
// may then change its output size, clip rectangle and scale mode; the image
// source runs the strategy of the decoder's mode (decode_strategies.h), or
// DecodeInPlace for formats whose pixels are used where they lie.
//
// Row mode, for decoders that can deliver rows: BeginRows (or
// BeginRowsFromMemory) opens a run, PrepareRows sets the conversion up and
// reports the row size and order, each ReadRow or SkipRow consumes one source
// row, FinishRows ends the conversion and EndRows closes the run. One thread
// drives a run.
//
// Every operation answers true on success. A failure records its code as the
// last image error and (where a decoder says so) in the decoder's own error.
#pragma once

#include <cstdint>

#include "framework/resource/image/image_types.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class File;
class ImageBuffer;
class ImageInfo;
class MemBuffer;

class ImageDecoder : public GlobalHeapObject {
 public:
  virtual ~ImageDecoder() = default;
  ImageDecoder(const ImageDecoder&) = delete;
  ImageDecoder& operator=(const ImageDecoder&) = delete;

  // The whole picture at the source size into the (allocated) buffers, from
  // the image that starts at `offset` in `file` and spans `length` bytes.
  [[nodiscard]] virtual bool Decode(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                                    ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette,
                                    ImageCancelFunction cancel, void* cancel_argument) = 0;
  // The same from encoded data in memory.
  [[nodiscard]] virtual bool DecodeFromMemory(const SharedRef<MemBuffer>& memory,
                                              ImageInfo* info, ImageBuffer* pixels,
                                              ImageBuffer* palette, ImageCancelFunction cancel,
                                              void* cancel_argument) = 0;
  // Points the buffers' entries into `memory` (formats used where they lie).
  [[nodiscard]] virtual bool DecodeInPlace(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                           ImageBuffer* pixels, ImageBuffer* palette) = 0;
  // The size the decoder produces for a clip of the source and a requested
  // size. The base answers only for a clip at (0, 0) of the full source size,
  // and then the source size.
  [[nodiscard]] virtual bool CalcOutputSize(int32_t source_width, int32_t source_height,
                                            const ImageRect& clip, int32_t requested_width,
                                            int32_t requested_height, int32_t* out_width,
                                            int32_t* out_height);
  [[nodiscard]] virtual bool ReadHeader(const SharedRef<File>& file, uint64_t offset,
                                        uint32_t length, ImageInfo* info, ImageBuffer* pixels,
                                        ImageBuffer* palette) = 0;
  [[nodiscard]] virtual bool ReadHeaderFromMemory(const SharedRef<MemBuffer>& memory,
                                                  ImageInfo* info, ImageBuffer* pixels,
                                                  ImageBuffer* palette) = 0;

  // Row mode; the base answers false to each.
  [[nodiscard]] virtual bool BeginRows(const SharedRef<File>& file, uint64_t offset,
                                       uint32_t length, ImageInfo* info);
  [[nodiscard]] virtual bool BeginRowsFromMemory(const SharedRef<MemBuffer>& memory,
                                                 ImageInfo* info);
  [[nodiscard]] virtual bool EndRows();
  // Reports the bytes of one converted row (4-byte pixels of the output
  // width) and, through `top_down` (preset to 1 by the caller), whether rows
  // arrive top-down (1) or bottom-up (0).
  [[nodiscard]] virtual bool PrepareRows(ImageInfo* info, ImageBuffer* pixels,
                                         uint32_t* row_bytes, uint8_t* top_down);
  [[nodiscard]] virtual bool FinishRows();
  // Whether the decoder offers row mode at all (the strategies never ask).
  virtual bool SupportsRows();
  // Reads the next source row and writes the clip's columns into `row` as
  // 4-byte pixels; `row_size` bytes are there. False when the clip does not
  // lie inside the source row or its pixels do not fit `row_size`.
  [[nodiscard]] virtual bool ReadRow(uint8_t* row, uint32_t row_size, const ImageRect& clip);
  // Reads the next source row without converting it.
  [[nodiscard]] virtual bool SkipRow();

  int32_t GetMode() const { return mode_; }
  bool SetMode(int32_t mode) {
    mode_ = mode;
    return true;
  }
  int32_t GetError() const { return error_; }
  bool SetError(int32_t code) {
    error_ = code;
    return true;
  }

 protected:
  ImageDecoder() = default;

 private:
  int32_t mode_ = DecodeMode::Whole;
  int32_t error_ = 0;
};

}  // namespace qel

/*
 * Opens an image with a decoder that the source then owns, and fills the caller's buffers through
 * it. Open has to come first: it sets decoder_, and without one the Decode calls answer false. The
 * file and memory sources share DecodeByMode, which picks a strategy from the mode the decoder
 * reports; the in-place source skips the strategies, adopts the caller's buffers and has the
 * decoder point their entries into the block. The error calls pass straight to the decoder, so its
 * error word lasts as long as the decoder is kept.
 */
#include "framework/resource/image/source/decoder_image_source.h"

#include <utility>

#include "framework/resource/file/file.h"
#include "framework/resource/image/decode_strategies.h"
#include "framework/resource/image/image_buffer.h"
#include "framework/resource/image/image_decoder_factory.h"
#include "framework/resource/image/image_info.h"
#include "framework/resource/image/image_result.h"
#include "framework/runtime/memory/mem_buffer.h"
#include "framework/runtime/memory/mem_buffer_view.h"

namespace qel {

DecoderImageSource::~DecoderImageSource() = default;

int32_t DecoderImageSource::GetError() const {
  return decoder_ != nullptr ? decoder_->GetError() : 0;
}

bool DecoderImageSource::SetError(int32_t code) {
  if (decoder_ == nullptr) return false;
  return decoder_->SetError(code);
}

bool DecoderImageSource::DecodeByMode(const SharedRef<File>& file, uint64_t offset,
                                      uint32_t length, const SharedRef<MemBuffer>& memory,
                                      ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette,
                                      ImageCancelFunction cancel, void* cancel_argument) {
  if (decoder_ == nullptr || info == nullptr || pixels == nullptr || palette == nullptr) {
    return false;
  }
  const DecodeRequest request{decoder_.get(), file,   offset, length, memory, info,
                              pixels,         palette, cancel, cancel_argument};
  // Only the row strategy gets its buffers sized and allocated here. The other two receive the
  // request with the buffers as the caller left them.
  switch (decoder_->GetMode()) {
    case DecodeMode::Rows: {
      if (!pixels->SizeFromInfo(*info) || !palette->SizeForPalette(*info) ||
          !pixels->Allocate()) {
        // The code goes into the decoder's error word, which GetError answers from, and into the
        // image layer's own slot.
        SetError(kImageErrorNoMemory);
        SetImageError(kImageErrorNoMemory);
        return false;
      }
      if (!palette->Allocate()) {
        // The pixels were already allocated above, so they go back before the failure is reported;
        // the caller is left with neither buffer.
        pixels->Release();
        SetError(kImageErrorNoMemory);
        SetImageError(kImageErrorNoMemory);
        return false;
      }
      if (!DecodeByRows(request)) {
        pixels->Release();
        palette->Release();
        return false;
      }
      return true;
    }
    case DecodeMode::Whole:
      return DecodeWholeThenFit(request);
    case DecodeMode::Reduced:
      return DecodeReducedThenFit(request);
    default:
      return false;
  }
}

bool DecoderImageSource::OpenFromMemory(int32_t format, ImageInfo** info, ImageBuffer* pixels,
                                        ImageBuffer* palette) {
  if (!memory_) return false;
  decoder_ = OpenDecoderFromMemory(memory_, format, info, pixels, palette);
  // The decoder is kept even when no info came back, so GetError can still answer from its error
  // word.
  return decoder_ != nullptr && *info != nullptr;
}

FileImageSource::FileImageSource(SharedRef<File> file, uint64_t offset, uint32_t length)
    : file_(std::move(file)), offset_(offset), length_(length) {}

FileImageSource::~FileImageSource() = default;

bool FileImageSource::Open(int32_t format, ImageInfo** info, ImageBuffer* pixels,
                           ImageBuffer* palette) {
  decoder_ = OpenDecoderFromFile(file_, offset_, length_, format, info, pixels, palette);
  return decoder_ != nullptr && *info != nullptr;
}

bool FileImageSource::Decode(ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette,
                             uint8_t, ImageCancelFunction cancel, void* cancel_argument) {
  // The memory reference is left empty here, while the memory source fills it and passes an empty
  // file with offset and length 0.
  return DecodeByMode(file_, offset_, length_, {}, info, pixels, palette, cancel,
                      cancel_argument);
}

MemoryImageSource::MemoryImageSource(const void* data, uint32_t size) {
  // Decoders only read through the view.
  memory_ = MakeSharedMemBufferView(const_cast<void*>(data), size);
}

MemoryImageSource::~MemoryImageSource() = default;

bool MemoryImageSource::Open(int32_t format, ImageInfo** info, ImageBuffer* pixels,
                             ImageBuffer* palette) {
  return OpenFromMemory(format, info, pixels, palette);
}

bool MemoryImageSource::Decode(ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette,
                               uint8_t, ImageCancelFunction cancel, void* cancel_argument) {
  return DecodeByMode({}, 0, 0, memory_, info, pixels, palette, cancel, cancel_argument);
}

InPlaceImageSource::InPlaceImageSource(const void* data, uint32_t size) {
  // The entries point into the block; the image layer never writes them.
  memory_ = MakeSharedMemBufferView(const_cast<void*>(data), size);
}

InPlaceImageSource::~InPlaceImageSource() = default;

bool InPlaceImageSource::Open(int32_t format, ImageInfo** info, ImageBuffer* pixels,
                              ImageBuffer* palette) {
  return OpenFromMemory(format, info, pixels, palette);
}

bool InPlaceImageSource::Decode(ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette,
                                uint8_t, ImageCancelFunction, void*) {
  if (decoder_ == nullptr || info == nullptr || pixels == nullptr || palette == nullptr) {
    return false;
  }
  if (!pixels->SizeFromInfo(*info) || !palette->SizeForPalette(*info)) return false;
  // Both buffers are tested before either is adopted, so a refusal at this point leaves neither of
  // them adopted.
  if (!pixels->IsStale() || !palette->IsStale()) return false;
  // A buffer without entries is passed over and is no failure.
  if (pixels->HasEntries() && !pixels->Adopt()) return false;
  if (palette->HasEntries() && !palette->Adopt()) return false;
  if (!decoder_->DecodeInPlace(memory_, info, pixels, palette)) {
    // Both buffers are released, so entries that the failed call may have set do not stay behind.
    pixels->Release();
    palette->Release();
    return false;
  }
  return true;
}

}  // namespace qel

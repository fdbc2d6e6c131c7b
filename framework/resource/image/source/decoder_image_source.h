// The image sources that own a decoder: over a File region, over a memory
// block, and in place (PIK, DDS and RVT, whose entries point into the data).
//
// Open runs the opening routine of the factory and keeps the decoder; Decode
// runs the strategy of the decoder's mode (file and memory sources) or the
// decoder's DecodeInPlace (in-place sources). The error slots are the
// decoder's error word (0, and no store, without a decoder).
#pragma once

#include <cstdint>
#include <memory>

#include "framework/resource/image/image_decoder.h"
#include "framework/resource/image/image_source.h"
#include "framework/runtime/memory/mem_buffer.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class File;
class MemBuffer;

class DecoderImageSource : public ImageSource {
 public:
  ~DecoderImageSource() override;

  int32_t GetError() const override;
  bool SetError(int32_t code) override;

  ImageDecoder* GetDecoder() const { return decoder_.get(); }

 protected:
  DecoderImageSource() = default;

  // The strategy of the decoder's mode over the file region or the memory.
  [[nodiscard]] bool DecodeByMode(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                                  const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                  ImageBuffer* pixels, ImageBuffer* palette,
                                  ImageCancelFunction cancel, void* cancel_argument);

  // Opens the decoder over `memory_` (the memory and in-place sources).
  [[nodiscard]] bool OpenFromMemory(int32_t format, ImageInfo** info, ImageBuffer* pixels,
                                    ImageBuffer* palette);

  std::unique_ptr<ImageDecoder> decoder_;
  // The encoded block of the memory and in-place sources: a view that never
  // frees it. Empty when the view could not be made.
  SharedRef<MemBuffer> memory_;
};

// Reads the image at `offset` in `file` (`length` bytes) while decoding.
class FileImageSource final : public DecoderImageSource {
 public:
  FileImageSource(SharedRef<File> file, uint64_t offset, uint32_t length);
  ~FileImageSource() override;

  [[nodiscard]] bool Open(int32_t format, ImageInfo** info, ImageBuffer* pixels,
                          ImageBuffer* palette) override;
  [[nodiscard]] bool Decode(ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette,
                            uint8_t release, ImageCancelFunction cancel,
                            void* cancel_argument) override;

  bool HasFile() const { return static_cast<bool>(file_); }

 private:
  SharedRef<File> file_;
  uint64_t offset_;
  uint32_t length_;
};

// Decodes from a caller's block, which must outlive the source.
class MemoryImageSource final : public DecoderImageSource {
 public:
  MemoryImageSource(const void* data, uint32_t size);
  ~MemoryImageSource() override;

  [[nodiscard]] bool Open(int32_t format, ImageInfo** info, ImageBuffer* pixels,
                          ImageBuffer* palette) override;
  [[nodiscard]] bool Decode(ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette,
                            uint8_t release, ImageCancelFunction cancel,
                            void* cancel_argument) override;

  // False when the view over the block could not be made.
  bool HasMemory() const { return static_cast<bool>(memory_); }
};

// Points the buffers' entries into a caller's block (PIK, DDS, RVT); the
// block must outlive every use of the entries.
class InPlaceImageSource : public DecoderImageSource {
 public:
  InPlaceImageSource(const void* data, uint32_t size);
  ~InPlaceImageSource() override;

  [[nodiscard]] bool Open(int32_t format, ImageInfo** info, ImageBuffer* pixels,
                          ImageBuffer* palette) override;
  // Refuses buffers that already hold data.
  [[nodiscard]] bool Decode(ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette,
                            uint8_t release, ImageCancelFunction cancel,
                            void* cancel_argument) override;

  bool HasMemory() const { return static_cast<bool>(memory_); }
};

// One in-place source per format, alike in behaviour.
class PikImageSource final : public InPlaceImageSource {
 public:
  using InPlaceImageSource::InPlaceImageSource;
};
class DdsImageSource final : public InPlaceImageSource {
 public:
  using InPlaceImageSource::InPlaceImageSource;
};
class RvtImageSource final : public InPlaceImageSource {
 public:
  using InPlaceImageSource::InPlaceImageSource;
};

}  // namespace qel

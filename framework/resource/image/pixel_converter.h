// PixelConverter: an image source that makes its pixels from another image's.
//
// A converter is set up over a source image (Apply: it checks the source and
// fills the new image's info and buffer shapes) and runs when the new image's
// pixels are first wanted (Run: decodes the source if needed, then converts
// every (level, page) entry). The decode strategies also run the copy and
// resize converters straight on buffers (Convert), without an Image around
// them.
//
// Subclasses: ToRgba8888Converter, ToDxt1Converter, ToDxt3Converter,
// ToDxt5Converter, CopyConverter, BorderConverter, FlipConverter,
// ResizeConverter, RotateConverter.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "framework/resource/image/image_source.h"
#include "framework/resource/image/image_types.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class HeapAllocator;
class Image;
class ImageBuffer;
class ImageInfo;

// The source side of one entry conversion.
struct ConvertSource {
  const ImageInfo* info;
  const uint8_t* pixels;  // the entry data advanced to the level's valid-rectangle origin
  uint64_t available;     // bytes from `pixels` to the entry's end
  const uint8_t* entry;   // the entry data itself
  uint32_t entry_size;
  // 1 when a 4-bit picture's first pixel is the high nibble of `pixels[0]`
  // (a valid rectangle at an odd x).
  uint8_t nibble;
  const uint8_t* palette;  // the palette entry's data, or null
  uint32_t palette_size;
  uint64_t pitch;
  uint64_t block_pitch;  // DXT: bytes from one row of blocks to the next (ImageInfo::GetBlockRowPitch)
  int32_t width;  // the source level's valid size
  int32_t height;
};

// The target side of one entry conversion.
struct ConvertTarget {
  const ImageInfo* info;
  ImageEntry* entry;
  uint64_t pitch;
  int32_t width;  // the target level size
  int32_t height;
};

class PixelConverter : public ImageSource {
 public:
  ~PixelConverter() override;

  // A converter is never opened from data: false.
  [[nodiscard]] bool Open(int32_t format, ImageInfo** info, ImageBuffer* pixels,
                          ImageBuffer* palette) override;
  // Run.
  [[nodiscard]] bool Decode(ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette,
                            uint8_t release, ImageCancelFunction cancel,
                            void* cancel_argument) override;
  int32_t GetError() const override { return error_; }
  bool SetError(int32_t code) override {
    error_ = code;
    return true;
  }

  // Sets the converter up over `source`; false, with its code, when the
  // source has neither a source nor decoded data, or the set-up refuses it.
  [[nodiscard]] bool Apply(const SharedRef<Image>& source, ImageInfo* target_info,
                           ImageBuffer* target_pixels, ImageBuffer* target_palette);
  // Validates the source and fills the target info and the target buffers'
  // shapes. The base copies the source info with the valid rectangle as the
  // new picture and file format 0.
  [[nodiscard]] virtual bool Setup(const ImageInfo& source_info, const ImageBuffer& source_pixels,
                                   const ImageBuffer& source_palette, ImageInfo* target_info,
                                   ImageBuffer* target_pixels, ImageBuffer* target_palette);
  // Decodes the source image if it holds no data, converts every entry, and
  // frees the source's data afterwards when `release` is set. A failure
  // leaves its code (a source that does not decode, its own).
  [[nodiscard]] bool Run(ImageInfo* target_info, ImageBuffer* target_pixels,
                         ImageBuffer* target_palette, uint8_t release);
  // Setup and every entry's conversion over buffers (the decode strategies).
  [[nodiscard]] bool Convert(const ImageInfo& source_info, const ImageBuffer& source_pixels,
                             const ImageBuffer& source_palette, ImageInfo* target_info,
                             ImageBuffer* target_pixels, ImageBuffer* target_palette);

  HeapAllocator* GetHeap() const { return heap_; }

 protected:
  explicit PixelConverter(HeapAllocator* heap) : heap_(heap) {}

  // The class kernel over one entry; the common checks have passed.
  [[nodiscard]] virtual bool ConvertEntry(const ConvertSource& source,
                                          const ConvertTarget& target) = 0;
  // Where the kernel reads: the entry data advanced to the level's valid
  // origin (the DXT compressors read from the entry's start).
  virtual bool ReadsFromValidOrigin() const { return true; }
  // The target size the kernel requires of the entry (rotations swap it).
  virtual uint64_t RequiredTargetSize(const ImageInfo& target_info, int32_t level) const;

  // A refusal with its code, in the last image error and the converter's
  // error word; logged with `what`; false. Every failed set-up and run of a
  // converter leaves its code this way: kImageErrorUnsupported for a source
  // or a request the converter does not take, kImageErrorBrokenData for
  // source data that does not hold the picture its info describes,
  // kImageErrorNoMemory when memory runs out or a size does not fit.
  bool Refuse(int32_t code, const char* what);

  // Set-up rules several converters share; each refuses with its code.
  // The source has pixel entries (a file may open with none).
  bool NotEmpty(const ImageBuffer& pixels);
  // A source whose pixel order is not linear must not be cropped.
  bool CropOnlyWhenLinear(const ImageInfo& info);
  // Index4 needs 16 palette entries of format 4, Index8 256.
  bool PaletteReady(const ImageInfo& info);
  // The source's pixel format is one of `formats`.
  bool FormatIn(const ImageInfo& info, std::initializer_list<int32_t> formats);
  // Flips and turns do not take Index4 (two pixels a byte).
  bool NotIndex4(const ImageInfo& info);
  // Linear rows and a single level (borders and resizing).
  bool LinearSingleLevel(const ImageInfo& info, const ImageBuffer& pixels);

 private:
  [[nodiscard]] bool ConvertAllEntries(const ImageInfo& source_info,
                                       const ImageBuffer& source_pixels,
                                       const ImageBuffer& source_palette,
                                       const ImageInfo& target_info, ImageBuffer* target_pixels,
                                       ImageBuffer* target_palette);
  [[nodiscard]] bool ConvertOne(int32_t level, const ImageInfo& source_info,
                                const ImageEntry& source_entry, const ImageEntry* palette_entry,
                                const ImageInfo& target_info, ImageEntry* target_entry);

  HeapAllocator* heap_;  // Borrowed; null for the global heap.
  SharedRef<Image> source_;
  int32_t error_ = 0;
};

}  // namespace qel

// Image: a decodable picture, shared through SharedRef.
//
// Creating an image identifies its format (by signature, unless the caller
// names it) and opens a format-specific source; nothing is decoded until the
// pixels or the palette are first asked for. Decoding produces the output
// size (the source size unless SetOutputSize asked for another), from the
// clip rectangle of the source (all of it unless SetClipRect asked for less),
// into buffers of levels and pages: a level is one size of the picture (a
// mipmap level where the source has a chain), a page one of several pictures
// of that size. ReleaseDecoded drops the decoded data; asking again decodes
// again. PIK, DDS and RVT pictures are used as stored: neither clipped nor
// scaled, their entries pointing into the image's data.
//
// An image has no lock: one thread at a time uses it. Every failure leaves its
// code in the calling thread's last image error (image_result.h).
//
// What a surface builder calls: GetOutputSize, GetPixelFormat,
// GetPaletteFormat, GetPixelOrder, GetLevelCount, SelectLevel, GetRowPitch,
// GetPixels and GetPalette (decode on first use), GetInfo for the palette
// count and level layout, and CreatePixelConverter (image_converters.h) for a
// format the surface cannot hold.
#pragma once

#include <cstdint>

#include "framework/resource/image/image_buffer.h"
#include "framework/resource/image/image_types.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class File;
class HeapAllocator;
class ImageInfo;
class ImageSource;
class PixelConverter;

class Image : public GlobalHeapObject {
 public:
  // Over `size` encoded bytes at `data`, which must outlive the image. Format
  // 0 detects it. Empty for null data, size 0, an unknown format or a source
  // that does not open. `heap` holds the decoded data (null: global heap).
  static SharedRef<Image> CreateFromMemory(const void* data, uint32_t size, HeapAllocator* heap,
                                           int32_t format = 0);
  // The image that starts at `offset` in `file` and spans `size` bytes.
  // PNG, JPEG, TIFF, GIF and BMP are read from the file while decoding (it
  // stays referenced); PIK, DDS and RVT are read whole into a block the image
  // owns, and the file is closed.
  static SharedRef<Image> CreateFromFile(const SharedRef<File>& file, HeapAllocator* heap,
                                         int32_t format, int64_t offset, uint32_t size);
  // Require the data to be of that format.
  static SharedRef<Image> CreateFromPikMemory(const void* data, uint32_t size,
                                              HeapAllocator* heap);
  static SharedRef<Image> CreateFromDdsMemory(const void* data, uint32_t size,
                                              HeapAllocator* heap);
  static SharedRef<Image> CreateFromRvtMemory(const void* data, uint32_t size,
                                              HeapAllocator* heap);
  // Takes over `source` (deleted on failure too) and opens it.
  static SharedRef<Image> CreateFromSource(ImageSource* source, HeapAllocator* heap,
                                           int32_t format);
  // A new image whose pixels `converter` makes from `source`'s. Takes over
  // the converter (deleted on failure too); empty when its set-up refuses.
  static SharedRef<Image> CreateConverted(const SharedRef<Image>& source,
                                          PixelConverter* converter);

  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // True when decoded data is present afterwards (decoding once when none
  // is). False when the output or clip size is below 1 (only a file's
  // header gives such a size: kImageErrorBrokenData), when neither buffer
  // has entries (a file without a picture: kImageErrorBrokenData too), or
  // when the source fails (with the source's code).
  [[nodiscard]] bool Decode(uint8_t release_flag = 0);
  // The selected entry {data, size} after decoding, or {null, 0} with the
  // code (kImageErrorBrokenData when the file gave no pixel entries).
  ImageEntry GetPixels(uint8_t release_flag = 0);
  // Palette entry (0, 0) after decoding, or {null, 0}.
  ImageEntry GetPalette(uint8_t release_flag = 0);
  // Drops the decoded data of both buffers; true.
  bool ReleaseDecoded();
  // Decoded data is present, or there is a source to decode from.
  bool HasImage() const;

  // False when either is negative or out of the pixel buffer's counts.
  [[nodiscard]] bool SelectLevel(int32_t level, int32_t page);
  void GetLevelCount(uint32_t* levels, uint32_t* pages) const;
  uint64_t GetRowPitch(int32_t level) const;
  int32_t GetPixelFormat() const;
  int32_t GetPaletteFormat() const;
  // The memory layout of the pixels (1 linear rows, 2 swizzled).
  int32_t GetPixelOrder() const;
  int32_t GetFileFormat() const;
  void GetOutputSize(int32_t* width, int32_t* height) const;

  ImageBuffer* GetPixelBuffer() { return &pixels_; }
  ImageBuffer* GetPaletteBuffer() { return &palette_; }
  const ImageBuffer* GetPixelBuffer() const { return &pixels_; }
  const ImageBuffer* GetPaletteBuffer() const { return &palette_; }
  ImageInfo* GetInfo() const { return info_; }
  HeapAllocator* GetHeap() const { return pixels_.GetHeap(); }
  // The source's own error word (0 without a source).
  int32_t GetSourceError() const;

  // Stored and handed to every decode.
  bool SetDecodeOptions(ImageCancelFunction cancel, void* argument);
  // False when a size is below 1 or the format is used as stored (0, 6, 7,
  // 8); else the output size and valid rectangle follow, with the scale mode.
  [[nodiscard]] bool SetOutputSize(int32_t width, int32_t height, int32_t scale_mode);
  // False for formats used as stored, and when the rectangle, clipped to the
  // source, is empty; else the clip rectangle becomes that intersection.
  [[nodiscard]] bool SetClipRect(int32_t x, int32_t y, int32_t width, int32_t height);

  // Gives the image a block to own and free with it (the bytes of an image
  // read whole from a file).
  void TakeDataBlock(void* data, uint32_t size, HeapAllocator* heap);

 private:
  friend class GlobalHeapAccess;
  explicit Image(HeapAllocator* heap);

  ImageSource* source_ = nullptr;  // Owned.
  ImageBuffer pixels_;
  ImageBuffer palette_;
  ImageInfo* info_ = nullptr;  // Owned.
  int32_t level_ = 0;
  int32_t page_ = 0;
  ImageCancelFunction cancel_ = nullptr;
  void* cancel_argument_ = nullptr;
  void* data_block_ = nullptr;  // Owned; freed into its heap.
  uint32_t data_block_size_ = 0;
  HeapAllocator* data_block_heap_ = nullptr;
};

}  // namespace qel

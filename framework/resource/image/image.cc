/*
 * Builds Image objects from memory, files or another image, and decodes them only when pixels or
 * palette are asked for. The factories pick an ImageSource by format and end in CreateFromSource,
 * which opens it to fill the info and the buffers' entries. GetPixels and GetPalette go through
 * Decode, which runs the source while both buffers are stale. Output size, clip and cancel
 * function are kept in the image and reach the source through Decode, so they should be set before
 * the first fetch.
 */
#include "framework/resource/image/image.h"

#include <algorithm>

#include "framework/resource/file/file.h"
#include "framework/resource/image/image_format.h"
#include "framework/resource/image/image_info.h"
#include "framework/resource/image/image_result.h"
#include "framework/resource/image/image_source.h"
#include "framework/resource/image/pixel_converter.h"
#include "framework/resource/image/source/decoder_image_source.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

// Pictures in these formats refuse SetOutputSize and SetClipRect.
bool UsedAsStored(uint32_t format) {
  return format == ImageFileFormat::Unknown || format == ImageFileFormat::Pik ||
         format == ImageFileFormat::Dds || format == ImageFileFormat::Rvt;
}

// Shared path of the PIK, DDS and RVT factories. The data itself must be detected as the expected
// format, even when the caller has named that format. Empty data and data of no known format
// return an empty reference without a code being set here.
template <typename Source>
SharedRef<Image> CreateInPlace(const void* data, uint32_t size, HeapAllocator* heap,
                               int32_t format) {
  if (data == nullptr || size == 0) return {};
  const int32_t detected = DetectImageFormat(data, size);
  if (detected != format) {
    // Data of another format is refused with a reason, as data of none is.
    if (detected != ImageFileFormat::Unknown) SetImageError(kImageErrorNotThisFormat);
    return {};
  }
  GlobalPtr<Source> made = MakeGlobal<Source>(data, size);
  if (made == nullptr) {
    SetImageError(kImageErrorNoMemory);
    return {};
  }
  // From here the source is a raw pointer: it is deleted by hand if it lacks memory, and otherwise
  // CreateFromSource takes it over, on failure too.
  Source* source = made.Detach();
  if (!source->HasMemory()) {
    delete source;
    SetImageError(kImageErrorNoMemory);
    return {};
  }
  return Image::CreateFromSource(source, heap, format);
}

// A file may open with no pixel entries (a PIK picture without an image
// block, or a block of no levels or frames): it holds no picture to hand
// out, which is the file's fault.
bool NoEntries(const char* what) {
  tovKernelPrintf("[ERROR]Image: no %s to decode: %08x\n", what, kImageErrorBrokenData);
  SetImageError(kImageErrorBrokenData);
  return false;
}

}  // namespace

Image::Image(HeapAllocator* heap) : pixels_(heap), palette_(heap) {}

// The image owns its info, its source and the file block given to TakeDataBlock. The source goes
// before the block because it was built on the block's bytes.
Image::~Image() {
  delete info_;
  delete source_;
  if (data_block_ != nullptr) GlobalFree(data_block_);
  pixels_.Destroy();
  palette_.Destroy();
}

SharedRef<Image> Image::CreateFromMemory(const void* data, uint32_t size, HeapAllocator* heap,
                                         int32_t format) {
  if (data == nullptr || size == 0) return {};
  // A format of 0 asks for detection. Any other value selects the case directly; for PNG, JPEG,
  // TIFF, GIF and BMP it is passed on to the source's Open without a check here.
  if (format == 0) format = DetectImageFormat(data, size);
  switch (format) {
    case ImageFileFormat::Png:
    case ImageFileFormat::Jpeg:
    case ImageFileFormat::Tiff:
    case ImageFileFormat::Gif:
    case ImageFileFormat::Bmp: {
      GlobalPtr<MemoryImageSource> source = MakeGlobal<MemoryImageSource>(data, size);
      // On this return the GlobalPtr still owns the source and frees it; Detach happens only once
      // it is handed over.
      if (source == nullptr || !source->HasMemory()) {
        SetImageError(kImageErrorNoMemory);
        return {};
      }
      return CreateFromSource(source.Detach(), heap, format);
    }
    case ImageFileFormat::Pik:
      return CreateFromPikMemory(data, size, heap);
    case ImageFileFormat::Dds:
      return CreateFromDdsMemory(data, size, heap);
    case ImageFileFormat::Rvt:
      return CreateFromRvtMemory(data, size, heap);
    default:
      return {};
  }
}

SharedRef<Image> Image::CreateFromPikMemory(const void* data, uint32_t size,
                                            HeapAllocator* heap) {
  return CreateInPlace<PikImageSource>(data, size, heap, ImageFileFormat::Pik);
}

SharedRef<Image> Image::CreateFromDdsMemory(const void* data, uint32_t size,
                                            HeapAllocator* heap) {
  return CreateInPlace<DdsImageSource>(data, size, heap, ImageFileFormat::Dds);
}

SharedRef<Image> Image::CreateFromRvtMemory(const void* data, uint32_t size,
                                            HeapAllocator* heap) {
  return CreateInPlace<RvtImageSource>(data, size, heap, ImageFileFormat::Rvt);
}

// Takes two paths. PNG, JPEG, TIFF, GIF and BMP keep reading from the file through a
// FileImageSource, while PIK, DDS and RVT are loaded into one block that the image then owns. With
// format 0 the first bytes at offset decide which path it is.
SharedRef<Image> Image::CreateFromFile(const SharedRef<File>& file, HeapAllocator* heap,
                                       int32_t format, int64_t offset, uint32_t size) {
  if (!file) return {};
  if (format == 0) {
    bool positioned = true;
    if (offset != 0 && file->Seek(offset, kFileSeekSet) < 0) {
      SetImageError(kImageErrorSourceSeek);
      positioned = false;
    }
    if (positioned) {
      uint8_t head[16] = {};
      // Detection needs all 16 bytes. If fewer can be read, the format stays 0 and the switch
      // returns an empty reference, with the short read as the code.
      if (file->Read(head, sizeof(head)) == static_cast<int32_t>(sizeof(head))) {
        // The file goes back to its start, not to offset; both paths below are given offset
        // themselves.
        static_cast<void>(file->Seek(0, kFileSeekSet));
        format = DetectImageFormat(head, sizeof(head));
      } else {
        static_cast<void>(file->Seek(0, kFileSeekSet));
        SetImageError(kImageErrorShortRead);
      }
    }
  }
  switch (format) {
    case ImageFileFormat::Png:
    case ImageFileFormat::Jpeg:
    case ImageFileFormat::Tiff:
    case ImageFileFormat::Gif:
    case ImageFileFormat::Bmp: {
      GlobalPtr<FileImageSource> made =
          MakeGlobal<FileImageSource>(file, static_cast<uint64_t>(offset), size);
      if (made == nullptr) {
        SetImageError(kImageErrorNoMemory);
        return {};
      }
      FileImageSource* source = made.Detach();
      return CreateFromSource(source, heap, format);
    }
    case ImageFileFormat::Pik:
    case ImageFileFormat::Dds:
    case ImageFileFormat::Rvt: {
      void* block = nullptr;
      uint32_t block_size = 0;
      const bool read = ReadImageFile(file, heap, offset, size, &block, &block_size);
      // The file is closed whether or not the read worked, so the caller's shared File is closed
      // after this path.
      static_cast<void>(file->Close());
      if (!read) return {};
      SharedRef<Image> image;
      if (format == ImageFileFormat::Pik) image = CreateFromPikMemory(block, block_size, heap);
      if (format == ImageFileFormat::Dds) image = CreateFromDdsMemory(block, block_size, heap);
      if (format == ImageFileFormat::Rvt) image = CreateFromRvtMemory(block, block_size, heap);
      // The block still belongs to this function until TakeDataBlock, so a refused picture has to
      // free it here.
      if (!image) {
        GlobalFree(block);
        return {};
      }
      image->TakeDataBlock(block, block_size, heap);
      return image;
    }
    default:
      return {};
  }
}

// Owns source from the call on: it is deleted directly if no image can be made, and later through
// the image's destructor. The format is passed to Open, which makes the info and the buffer
// entries.
SharedRef<Image> Image::CreateFromSource(ImageSource* source, HeapAllocator* heap,
                                         int32_t format) {
  if (source == nullptr) return {};
  GlobalPtr<Image> made = MakeGlobal<Image>(heap);
  if (made == nullptr) {
    delete source;
    SetImageError(kImageErrorNoMemory);
    return {};
  }
  Image* image = made.Detach();
  image->source_ = source;
  ImageInfo* info = nullptr;
  if (!source->Open(format, &info, &image->pixels_, &image->palette_) || info == nullptr) {
    // Open may have made an info before failing. The image does not hold it yet, so it is deleted
    // separately, while deleting the image takes the source along.
    delete info;
    delete image;
    return {};
  }
  image->info_ = info;
  // Right after Open the output size is the file's own size. It is saved as the source size before
  // SetOutputSize can change it, because SetClipRect clamps against it.
  info->source_width = info->output_width;
  info->source_height = info->output_height;
  info->valid_rect = {0, 0, info->output_width, info->output_height};
  info->clip_rect = info->valid_rect;
  SharedRef<Image> shared = SharedRef<Image>::Adopt(image);
  if (!shared) SetImageError(kImageErrorNoMemory);
  return shared;
}

// Makes an image whose source is the converter, and takes ownership of the converter in every
// case. Until it is stored in the image each failure deletes it by hand. The info starts empty and
// Apply is what fills it, so no sizes are copied here.
SharedRef<Image> Image::CreateConverted(const SharedRef<Image>& source,
                                        PixelConverter* converter) {
  if (converter == nullptr) {
    SetImageError(kImageErrorNoMemory);
    return {};
  }
  if (!source) {
    delete converter;
    return {};
  }
  GlobalPtr<Image> image = MakeGlobal<Image>(source->GetHeap());
  GlobalPtr<ImageInfo> made_info = MakeGlobal<ImageInfo>();
  if (image == nullptr || made_info == nullptr) {
    delete converter;
    SetImageError(kImageErrorNoMemory);
    return {};
  }
  ImageInfo* info = made_info.Detach();
  image->source_ = converter;
  image->info_ = info;
  // On failure the GlobalPtr destroys the image, and with it the info and the converter; deleting
  // either here would free it twice.
  if (!converter->Apply(source, info, &image->pixels_, &image->palette_)) return {};
  SharedRef<Image> shared = SharedRef<Image>::Adopt(image.Detach());
  if (!shared) SetImageError(kImageErrorNoMemory);
  return shared;
}

// Runs the source at most when needed. The checks go from the picture's sizes to the entries to
// the stale state, so a picture without pixels or entries fails with a code before any decoder
// starts.
bool Image::Decode(uint8_t release_flag) {
  if (info_ == nullptr) return false;
  if (info_->valid_rect.width < 1 || info_->valid_rect.height < 1 ||
      info_->clip_rect.width < 1 || info_->clip_rect.height < 1) {
    // The sizes a caller sets are at least 1, so the file's header gave a
    // picture without pixels: a damaged file, not a caller's mistake.
    tovKernelPrintf("[ERROR]Image: a picture of %d x %d pixels, clip %d x %d: %08x\n",
                    info_->valid_rect.width, info_->valid_rect.height, info_->clip_rect.width,
                    info_->clip_rect.height, kImageErrorBrokenData);
    SetImageError(kImageErrorBrokenData);
    return false;
  }
  if (!pixels_.HasEntries() && !palette_.HasEntries()) return NoEntries("entry");
  // One fresh buffer is enough to count as decoded, since a picture may have no palette.
  if (!pixels_.IsStale() || !palette_.IsStale()) return true;
  if (source_ == nullptr) return false;
  return source_->Decode(info_, &pixels_, &palette_, release_flag, cancel_, cancel_argument_);
}

ImageEntry Image::GetPixels(uint8_t release_flag) {
  // Decode accepts an image that has only palette entries, so missing pixel entries must be caught
  // here to get their error code.
  if (!pixels_.HasEntries()) {
    static_cast<void>(NoEntries("pixel entry"));
    return {};
  }
  if (!Decode(release_flag)) return {};
  // The selected level and page matter only for this lookup. Decode is not told of them, so
  // SelectLevel can be called before or after decoding.
  const ImageEntry* entry = pixels_.GetEntryAt(level_, page_);
  return entry != nullptr ? *entry : ImageEntry{};
}

// A picture without a palette gives an empty entry and sets no error, and the test comes first so
// that no decode is started for it. The palette is always entry (0, 0), whatever level is
// selected.
ImageEntry Image::GetPalette(uint8_t release_flag) {
  if (!palette_.HasEntries() || !Decode(release_flag)) return {};
  const ImageEntry* entry = palette_.GetEntryAt(0, 0);
  return entry != nullptr ? *entry : ImageEntry{};
}

bool Image::ReleaseDecoded() {
  pixels_.Release();
  palette_.Release();
  return true;
}

// A source that has not been decoded yet counts as an image too.
bool Image::HasImage() const {
  return !pixels_.IsStale() || !palette_.IsStale() || source_ != nullptr;
}

bool Image::SelectLevel(int32_t level, int32_t page) {
  // Negative values are refused before the casts, which would turn them into large unsigned
  // numbers. A refused call leaves the earlier selection as it was.
  if (level < 0 || page < 0 || static_cast<uint32_t>(level) >= pixels_.GetLevelCount() ||
      static_cast<uint32_t>(page) >= pixels_.GetPageCount()) {
    return false;
  }
  level_ = level;
  page_ = page;
  return true;
}

void Image::GetLevelCount(uint32_t* levels, uint32_t* pages) const {
  pixels_.GetCounts(levels, pages);
}

uint64_t Image::GetRowPitch(int32_t level) const {
  return info_ != nullptr ? info_->GetRowPitch(level) : 0;
}

// Without an info the two format getters give -1, while pitch, order, file format and sizes give
// 0.
int32_t Image::GetPixelFormat() const {
  return info_ != nullptr ? info_->pixel_format : -1;
}

int32_t Image::GetPaletteFormat() const { return info_ != nullptr ? info_->palette_format : -1; }

int32_t Image::GetPixelOrder() const {
  return info_ != nullptr ? static_cast<int32_t>(info_->pixel_order) : 0;
}

int32_t Image::GetFileFormat() const {
  return info_ != nullptr ? static_cast<int32_t>(info_->file_format) : 0;
}

void Image::GetOutputSize(int32_t* width, int32_t* height) const {
  if (width != nullptr) *width = info_ != nullptr ? info_->output_width : 0;
  if (height != nullptr) *height = info_ != nullptr ? info_->output_height : 0;
}

int32_t Image::GetSourceError() const { return source_ != nullptr ? source_->GetError() : 0; }

// Only stores the pair, which the next Decode that runs the source passes on. The argument must
// stay valid until then, and a null function is stored like any other.
bool Image::SetDecodeOptions(ImageCancelFunction cancel, void* argument) {
  cancel_ = cancel;
  cancel_argument_ = argument;
  return true;
}

// The valid rectangle follows the new size, while clip_rect stays as it is because it is measured
// in source pixels.
bool Image::SetOutputSize(int32_t width, int32_t height, int32_t scale_mode) {
  if (info_ == nullptr || width < 1 || height < 1 || UsedAsStored(info_->file_format)) {
    return false;
  }
  info_->output_width = width;
  info_->output_height = height;
  info_->valid_rect = {0, 0, width, height};
  info_->scale_mode = scale_mode;
  return true;
}

bool Image::SetClipRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (info_ == nullptr || UsedAsStored(info_->file_format)) return false;
  // Clamps the rectangle to the source picture, in 64 bits so that x + width cannot overflow. In a
  // 100 x 80 source, x -10, y 20, width 50, height 100 becomes 0, 20, 40, 60. A rectangle left
  // with no pixels, a negative width included, is refused and the old clip stays.
  const int64_t x0 = std::max<int64_t>(x, 0);
  const int64_t y0 = std::max<int64_t>(y, 0);
  const int64_t x1 = std::min<int64_t>(info_->source_width, int64_t{x} + width);
  const int64_t y1 = std::min<int64_t>(info_->source_height, int64_t{y} + height);
  if (x1 - x0 < 1 || y1 - y0 < 1) return false;
  info_->clip_rect = {static_cast<int32_t>(x0), static_cast<int32_t>(y0),
                      static_cast<int32_t>(x1 - x0), static_cast<int32_t>(y1 - y0)};
  return true;
}

// Takes ownership of data, which must come from the global heap because it is released with
// GlobalFree. A block held earlier is freed first.
void Image::TakeDataBlock(void* data, uint32_t size, HeapAllocator* heap) {
  if (data_block_ != nullptr) GlobalFree(data_block_);
  data_block_ = data;
  data_block_size_ = size;
  data_block_heap_ = heap;
}

}  // namespace qel

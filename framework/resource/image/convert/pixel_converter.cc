/*
 * Drives a conversion from a source picture to a target, while ConvertEntry supplies the pixel
 * work for one level of one page. Apply keeps the source image and lets Setup describe the target;
 * a later Decode goes through Run, which decodes the source and then converts all entries. Convert
 * does both steps at once on buffers the caller already holds. ConvertOne checks sizes and builds
 * the source and target views before ConvertEntry runs. A refusal leaves its code in error_ and
 * ends the conversion.
 */
#include "framework/resource/image/pixel_converter.h"

#include "framework/resource/image/convert/convert_shape.h"
#include "framework/resource/image/image.h"
#include "framework/resource/image/image_buffer.h"
#include "framework/resource/image/image_info.h"
#include "framework/resource/image/image_result.h"
#include "framework/resource/image/pixel_format.h"

namespace qel {

// Gives the target as many levels and pages as the source. A target that already has that shape
// keeps its entries and is only released; otherwise it is destroyed and set up anew, and the
// answer is false if that Init fails.
bool ShapeLike(ImageBuffer* target, const ImageBuffer& source) {
  if (target->HasEntries() && target->GetLevelCount() == source.GetLevelCount() &&
      target->GetPageCount() == source.GetPageCount()) {
    target->Release();
    return true;
  }
  target->Destroy();
  return target->Init(source.GetLevelCount(), source.GetPageCount());
}

PixelConverter::~PixelConverter() = default;

// A converter is not opened by itself: its source comes through Apply or Convert, so this refuses
// and leaves the arguments untouched.
bool PixelConverter::Open(int32_t, ImageInfo**, ImageBuffer*, ImageBuffer*) { return false; }

// Lets a converter stand where a decoder is expected. The cancel function and its argument are not
// used, so a running conversion goes on to its end or its first failure.
bool PixelConverter::Decode(ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette,
                            uint8_t release, ImageCancelFunction, void*) {
  return Run(info, pixels, palette, release);
}

// Prepares the target's description without converting pixels. It must come before Run, which
// refuses when source_ is empty.
bool PixelConverter::Apply(const SharedRef<Image>& source, ImageInfo* target_info,
                           ImageBuffer* target_pixels, ImageBuffer* target_palette) {
  if (!source || source->GetInfo() == nullptr || !source->HasImage()) {
    return Refuse(kImageErrorBrokenData, "the source image holds no picture");
  }
  // Holding the reference keeps the source image alive until the conversion is run.
  source_ = source;
  return Setup(*source->GetInfo(), *source->GetPixelBuffer(), *source->GetPaletteBuffer(),
               target_info, target_pixels, target_palette);
}

bool PixelConverter::Setup(const ImageInfo& source_info, const ImageBuffer& source_pixels,
                           const ImageBuffer& source_palette, ImageInfo* target_info,
                           ImageBuffer*, ImageBuffer*) {
  // Indexed pixels need a palette that ConvertAllEntries can look up: either a single entry shared
  // by all levels and pages, or one for each pixel entry at the same level and page.
  if (source_info.pixel_format >= PixelFormat::Index4 &&
      source_info.pixel_format <= PixelFormat::Index32) {
    const bool same_shape = source_palette.GetLevelCount() == source_pixels.GetLevelCount() &&
                            source_palette.GetPageCount() == source_pixels.GetPageCount();
    if (!same_shape && source_palette.GetEntryCount() != 1) {
      return Refuse(kImageErrorBrokenData, "the palette entries do not match the pixel entries");
    }
  }
  *target_info = source_info;
  // The target is just the valid rectangle, moved to the origin. A valid rectangle of 100 x 50 at
  // (8, 4) gives source and output sizes of 100 x 50 and a valid rectangle of {0, 0, 100, 50}.
  const ImageRect valid = source_info.valid_rect;
  target_info->source_width = valid.width;
  target_info->source_height = valid.height;
  target_info->output_width = valid.width;
  target_info->output_height = valid.height;
  target_info->valid_rect = {0, 0, valid.width, valid.height};
  target_info->clip_rect = target_info->valid_rect;
  target_info->file_format = 0;
  return true;
}

// Converts the source that Apply stored. The source is decoded first, because its info and buffers
// are read only after that.
bool PixelConverter::Run(ImageInfo* target_info, ImageBuffer* target_pixels,
                         ImageBuffer* target_palette, uint8_t release) {
  if (!source_ || target_info == nullptr || target_pixels == nullptr ||
      target_palette == nullptr) {
    return Refuse(kImageErrorUnsupported, "run without a source or a target");
  }
  if (!source_->Decode(release)) {
    // The source's own code; a failure of the image core before its source
    // ran (a picture without pixels) is in the last image error only.
    error_ = source_->GetSourceError();
    if (error_ == 0) error_ = GetImageError();
    return false;
  }
  const bool converted =
      ConvertAllEntries(*source_->GetInfo(), *source_->GetPixelBuffer(),
                        *source_->GetPaletteBuffer(), *target_info, target_pixels, target_palette);
  // This comes after the conversion, which reads the source's buffers, and happens whether or not
  // the conversion succeeded.
  if (release != 0) source_->ReleaseDecoded();
  return converted;
}

// Works without source_. The && keeps the order: Setup must have filled target_info and the target
// buffers before they are used, and its refusal skips the conversion.
bool PixelConverter::Convert(const ImageInfo& source_info, const ImageBuffer& source_pixels,
                             const ImageBuffer& source_palette, ImageInfo* target_info,
                             ImageBuffer* target_pixels, ImageBuffer* target_palette) {
  return Setup(source_info, source_pixels, source_palette, target_info, target_pixels,
               target_palette) &&
         ConvertAllEntries(source_info, source_pixels, source_palette, *target_info,
                           target_pixels, target_palette);
}

bool PixelConverter::ConvertAllEntries(const ImageInfo& source_info,
                                       const ImageBuffer& source_pixels,
                                       const ImageBuffer& source_palette,
                                       const ImageInfo& target_info, ImageBuffer* target_pixels,
                                       ImageBuffer* target_palette) {
  // The heap is set before Allocate, so that the allocation can use this converter's heap.
  target_pixels->SetHeap(heap_);
  if (!target_pixels->SizeFromInfo(target_info) || !target_pixels->Allocate()) {
    return Refuse(kImageErrorNoMemory, "no memory for the target");
  }
  // A failure halfway drops the levels already converted, so the caller is not left with part of a
  // picture.
  const auto failed = [&]() {
    target_pixels->Release();
    target_palette->Release();
    return false;
  };
  // Target palette entries mean that the target stays indexed and needs a copy of the source's
  // palette. Without entries, no palette is carried over.
  if (target_palette->HasEntries() && !target_palette->Assign(source_palette)) {
    static_cast<void>(Refuse(kImageErrorNoMemory, "no memory for the palette"));
    return failed();
  }
  const bool single_palette = source_palette.GetEntryCount() == 1;
  for (uint32_t level = 0; level < source_pixels.GetLevelCount(); ++level) {
    for (uint32_t page = 0; page < source_pixels.GetPageCount(); ++page) {
      const auto l = static_cast<int32_t>(level);
      const auto p = static_cast<int32_t>(page);
      const ImageEntry* source_entry = source_pixels.GetEntryAt(l, p);
      // The result may be null for a picture without a palette; ConvertOne then leaves the view's
      // palette empty, and RowsToRgba8888 refuses indexed pixels.
      const ImageEntry* palette_entry =
          single_palette ? source_palette.GetEntry(0) : source_palette.GetEntryAt(l, p);
      ImageEntry* target_entry = target_pixels->GetEntryAt(l, p);
      if (source_entry == nullptr || target_entry == nullptr) {
        static_cast<void>(Refuse(kImageErrorUnsupported, "the target is not shaped as the source"));
        return failed();
      }
      if (!ConvertOne(l, source_info, *source_entry, palette_entry, target_info, target_entry)) {
        return failed();
      }
    }
  }
  return true;
}

// The least number of bytes ConvertOne accepts in a target entry: here the whole level as
// target_info describes it.
uint64_t PixelConverter::RequiredTargetSize(const ImageInfo& target_info, int32_t level) const {
  return target_info.GetLevelByteSize(level);
}

// Checks one entry pair and turns it into the views the kernels take. Kernels such as CopyPixels
// do not check the row bounds again, so the checks here must come before ConvertEntry.
bool PixelConverter::ConvertOne(int32_t level, const ImageInfo& source_info,
                                const ImageEntry& source_entry, const ImageEntry* palette_entry,
                                const ImageInfo& target_info, ImageEntry* target_entry) {
  if (target_entry->data == nullptr ||
      uint64_t{target_entry->size} < RequiredTargetSize(target_info, level)) {
    return Refuse(kImageErrorUnsupported, "the target entry does not hold its level");
  }
  if (source_entry.data == nullptr) {
    return Refuse(kImageErrorBrokenData, "a source entry without data");
  }
  const ImageRect valid = source_info.GetLevelRect(level);
  const uint64_t pitch = source_info.GetRowPitch(level);
  const int32_t bits = source_info.GetBitsPerPixel();
  if (valid.x < 0 || valid.y < 0 || valid.width < 0 || valid.height < 0) {
    return Refuse(kImageErrorBrokenData, "a picture rectangle of negative size");
  }
  // Everything the kernel reads must lie inside the source entry: the valid
  // rectangle's rows from its origin (block formats check their blocks too).
  const uint64_t first_bit = static_cast<uint64_t>(valid.x) * static_cast<uint64_t>(bits);
  // Address of the first pixel, rounded down to a byte. With 4-bit pixels and x = 5, first_bit is
  // 20: the offset within the row is 2 bytes, and nibble below becomes 1.
  uint64_t offset = static_cast<uint64_t>(valid.y) * pitch + first_bit / 8;
  // Some kernels start at the entry's first byte. The check below still covers them, as a
  // rectangle of the same size at (0, 0) ends no later than one at (x, y).
  if (!ReadsFromValidOrigin()) offset = 0;
  if (valid.width > 0 && valid.height > 0) {
    const uint64_t end_bit =
        first_bit + static_cast<uint64_t>(valid.width) * static_cast<uint64_t>(bits);
    // The last row needs only its used bytes, not a full pitch. With y = 2, height 3, a pitch of
    // 64 and end_bit 320, the rows end at 4 * 64 + 40 = 296.
    const uint64_t rows_end = static_cast<uint64_t>(valid.y + valid.height - 1) * pitch +
                              (end_bit + 7) / 8;
    if (rows_end > source_entry.size || offset > source_entry.size) {
      return Refuse(kImageErrorBrokenData, "the source entry is shorter than its picture");
    }
  }
  ConvertSource source{};
  source.info = &source_info;
  source.entry = source_entry.data;
  source.entry_size = source_entry.size;
  source.pixels = source_entry.data + offset;
  source.available = source_entry.size - offset;
  source.nibble = ReadsFromValidOrigin() && bits == 4 ? static_cast<uint8_t>(first_bit % 8 / 4)
                                                      : 0;
  if (palette_entry != nullptr && palette_entry->data != nullptr) {
    source.palette = palette_entry->data;
    source.palette_size = palette_entry->size;
  }
  source.pitch = pitch;
  source.block_pitch = source_info.GetBlockRowPitch(level);
  source.width = valid.width;
  source.height = valid.height;
  ConvertTarget target{};
  target.info = &target_info;
  target.entry = target_entry;
  target.pitch = target_info.GetRowPitch(level);
  // The target's size comes from its own info and may differ from the source's, so kernels that
  // can meet both sizes compare them.
  target_info.GetLevelSize(level, &target.width, &target.height);
  // Every kernel that refuses leaves its code in the last image error.
  if (!ConvertEntry(source, target)) {
    error_ = GetImageError();
    return false;
  }
  return true;
}

// Records the code both in this converter and as the last image error; callers return the result
// as their own failure.
bool PixelConverter::Refuse(int32_t code, const char* what) {
  error_ = code;
  return FailImage("PixelConverter", what, code);
}

bool PixelConverter::NotEmpty(const ImageBuffer& pixels) {
  if (pixels.GetEntryCount() >= 1) return true;
  return Refuse(kImageErrorBrokenData, "the source has no pixel entries");
}

// Rows that are not linear cannot be cut by moving an offset, so the valid size must equal the
// output size: 128 x 128 within 128 x 128 passes, 100 x 128 does not.
bool PixelConverter::CropOnlyWhenLinear(const ImageInfo& info) {
  if (info.pixel_order == MemoryLayout::Linear ||
      (info.output_width == info.valid_rect.width &&
       info.output_height == info.valid_rect.height)) {
    return true;
  }
  return Refuse(kImageErrorUnsupported, "a picture whose rows are not linear cannot be cropped");
}

// The row kernels look indices up without a range check, so a full table is required: an Index8
// picture with 200 palette entries is refused. Formats other than Index4 and Index8 pass
// unchecked.
bool PixelConverter::PaletteReady(const ImageInfo& info) {
  if (info.pixel_format != PixelFormat::Index4 && info.pixel_format != PixelFormat::Index8) {
    return true;
  }
  const uint32_t needed = info.pixel_format == PixelFormat::Index4 ? 16 : 256;
  if (info.palette_count >= needed && info.palette_format == PixelFormat::Rgba8888) return true;
  return Refuse(kImageErrorUnsupported, "a palette of other entries than the indices need");
}

bool PixelConverter::FormatIn(const ImageInfo& info, std::initializer_list<int32_t> formats) {
  for (const int32_t format : formats) {
    if (format == info.pixel_format) return true;
  }
  return Refuse(kImageErrorUnsupported, "a pixel format this converter does not take");
}

// Two Index4 pixels share a byte, while the flip and rotate kernels move whole bytes.
bool PixelConverter::NotIndex4(const ImageInfo& info) {
  if (info.pixel_format != PixelFormat::Index4) return true;
  return Refuse(kImageErrorUnsupported, "4-bit pixels are not flipped or turned");
}

bool PixelConverter::LinearSingleLevel(const ImageInfo& info, const ImageBuffer& pixels) {
  if (info.pixel_order != MemoryLayout::Linear) {
    return Refuse(kImageErrorUnsupported, "rows that are not linear");
  }
  if (pixels.GetLevelCount() != 1) {
    return Refuse(kImageErrorUnsupported, "a picture of more than one level");
  }
  return true;
}

}  // namespace qel

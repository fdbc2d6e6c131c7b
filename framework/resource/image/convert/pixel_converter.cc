#include "framework/resource/image/pixel_converter.h"

#include "framework/resource/image/convert/convert_shape.h"
#include "framework/resource/image/image.h"
#include "framework/resource/image/image_buffer.h"
#include "framework/resource/image/image_info.h"
#include "framework/resource/image/image_result.h"
#include "framework/resource/image/pixel_format.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {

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

bool PixelConverter::Open(int32_t, ImageInfo**, ImageBuffer*, ImageBuffer*) { return false; }

bool PixelConverter::Decode(ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette,
                            uint8_t release, ImageCancelFunction, void*) {
  return Run(info, pixels, palette, release);
}

bool PixelConverter::Apply(const SharedRef<Image>& source, ImageInfo* target_info,
                           ImageBuffer* target_pixels, ImageBuffer* target_palette) {
  if (!source || source->GetInfo() == nullptr || !source->HasImage()) return false;
  source_ = source;
  return Setup(*source->GetInfo(), *source->GetPixelBuffer(), *source->GetPaletteBuffer(),
               target_info, target_pixels, target_palette);
}

bool PixelConverter::Setup(const ImageInfo& source_info, const ImageBuffer& source_pixels,
                           const ImageBuffer& source_palette, ImageInfo* target_info,
                           ImageBuffer*, ImageBuffer*) {
  if (source_info.pixel_format >= PixelFormat::Index4 &&
      source_info.pixel_format <= PixelFormat::Index32) {
    const bool same_shape = source_palette.GetLevelCount() == source_pixels.GetLevelCount() &&
                            source_palette.GetPageCount() == source_pixels.GetPageCount();
    if (!same_shape && source_palette.GetEntryCount() != 1) return false;
  }
  *target_info = source_info;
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

bool PixelConverter::Run(ImageInfo* target_info, ImageBuffer* target_pixels,
                         ImageBuffer* target_palette, uint8_t release) {
  if (!source_ || target_info == nullptr || target_pixels == nullptr ||
      target_palette == nullptr) {
    return false;
  }
  if (!source_->Decode(release)) {
    error_ = source_->GetSourceError();
    return false;
  }
  const bool converted =
      ConvertAllEntries(*source_->GetInfo(), *source_->GetPixelBuffer(),
                        *source_->GetPaletteBuffer(), *target_info, target_pixels, target_palette);
  if (release != 0) source_->ReleaseDecoded();
  return converted;
}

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
  target_pixels->SetHeap(heap_);
  if (!target_pixels->SizeFromInfo(target_info) || !target_pixels->Allocate()) {
    tovKernelPrintf("[ERROR]PixelConverter: no memory for the target: %08x\n",
                    kImageErrorNoMemory);
    SetImageError(kImageErrorNoMemory);
    error_ = kImageErrorNoMemory;
    return false;
  }
  const auto failed = [&]() {
    target_pixels->Release();
    target_palette->Release();
    return false;
  };
  if (target_palette->HasEntries() && !target_palette->Assign(source_palette)) {
    error_ = kImageErrorNoMemory;
    return failed();
  }
  const bool single_palette = source_palette.GetEntryCount() == 1;
  for (uint32_t level = 0; level < source_pixels.GetLevelCount(); ++level) {
    for (uint32_t page = 0; page < source_pixels.GetPageCount(); ++page) {
      const auto l = static_cast<int32_t>(level);
      const auto p = static_cast<int32_t>(page);
      const ImageEntry* source_entry = source_pixels.GetEntryAt(l, p);
      const ImageEntry* palette_entry =
          single_palette ? source_palette.GetEntry(0) : source_palette.GetEntryAt(l, p);
      ImageEntry* target_entry = target_pixels->GetEntryAt(l, p);
      if (source_entry == nullptr || target_entry == nullptr ||
          !ConvertOne(l, source_info, *source_entry, palette_entry, target_info, target_entry)) {
        return failed();
      }
    }
  }
  return true;
}

uint64_t PixelConverter::RequiredTargetSize(const ImageInfo& target_info, int32_t level) const {
  return target_info.GetLevelByteSize(level);
}

bool PixelConverter::ConvertOne(int32_t level, const ImageInfo& source_info,
                                const ImageEntry& source_entry, const ImageEntry* palette_entry,
                                const ImageInfo& target_info, ImageEntry* target_entry) {
  if (target_entry->data == nullptr ||
      uint64_t{target_entry->size} < RequiredTargetSize(target_info, level)) {
    return false;
  }
  if (source_entry.data == nullptr) return false;
  const ImageRect valid = source_info.GetLevelRect(level);
  const uint64_t pitch = source_info.GetRowPitch(level);
  const int32_t bits = source_info.GetBitsPerPixel();
  if (valid.x < 0 || valid.y < 0 || valid.width < 0 || valid.height < 0) return false;
  // Everything the kernel reads must lie inside the source entry: the valid
  // rectangle's rows from its origin (block formats check their blocks too).
  const uint64_t first_bit = static_cast<uint64_t>(valid.x) * static_cast<uint64_t>(bits);
  uint64_t offset = static_cast<uint64_t>(valid.y) * pitch + first_bit / 8;
  if (!ReadsFromValidOrigin()) offset = 0;
  if (valid.width > 0 && valid.height > 0) {
    const uint64_t end_bit =
        first_bit + static_cast<uint64_t>(valid.width) * static_cast<uint64_t>(bits);
    const uint64_t rows_end = static_cast<uint64_t>(valid.y + valid.height - 1) * pitch +
                              (end_bit + 7) / 8;
    if (rows_end > source_entry.size || offset > source_entry.size) return false;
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
  target_info.GetLevelSize(level, &target.width, &target.height);
  if (!ConvertEntry(source, target)) {
    if (error_ == 0) error_ = GetImageError();
    return false;
  }
  return true;
}

bool PixelConverter::NotEmpty(const ImageBuffer& pixels) { return pixels.GetEntryCount() >= 1; }

bool PixelConverter::CropOnlyWhenLinear(const ImageInfo& info) {
  return info.pixel_order == MemoryLayout::Linear ||
         (info.output_width == info.valid_rect.width &&
          info.output_height == info.valid_rect.height);
}

bool PixelConverter::PaletteReady(const ImageInfo& info) {
  if (info.pixel_format == PixelFormat::Index4) {
    return info.palette_count >= 16 && info.palette_format == PixelFormat::Rgba8888;
  }
  if (info.pixel_format == PixelFormat::Index8) {
    return info.palette_count >= 256 && info.palette_format == PixelFormat::Rgba8888;
  }
  return true;
}

}  // namespace qel

// Surfaces from encoded images: an Image is opened over memory or a file,
// optionally clipped, scaled, turned, mirrored, converted and bordered by the
// image core's converters, then a surface of the final image's size, format
// and level count is made in a pool and every level of the first page is
// written into its first buffer and padded. A palette image also gets its
// colour table.
//
// A pool of the replaying kind hands out the places a recording pool gave
// before, over the same memory: the pixels (and colour tables) are already
// there, so nothing is written.
#include <algorithm>
#include <cstring>

#include "framework/graphics/surface/pixel_format.h"
#include "framework/graphics/surface/surface.h"
#include "framework/graphics/surface/surface_clut.h"
#include "framework/graphics/surface/surface_image_options.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/graphics/surface/surface_result.h"
#include "framework/resource/file/file.h"
#include "framework/resource/image/image.h"
#include "framework/resource/image/image_converters.h"
#include "framework/resource/image/image_result.h"
#include "framework/resource/image/pixel_format.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/heap/heap_allocator.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

constexpr int32_t kReplayingPoolKind = 2;

void LogFailure(const char* operation, const char* what, int32_t code) {
  tovKernelPrintf("[ERROR]Surface::%s: %s: %08x\n", operation, what, static_cast<uint32_t>(code));
}

// The image core's last error, or `fallback` when it holds none.
int32_t ImageFailure(int32_t fallback) {
  // Only a negative code counts as a failure. The creation functions reset the error before they
  // call the image core, so an older failure is not reported as the cause of this one.
  const int32_t code = GetImageError();
  return code < 0 ? code : fallback;
}

bool OverLimit(uint64_t bytes, uint32_t limit_kib) {
  // A limit of 0 means no limit. Sizes round up to whole KiB: with a limit of 1, 1024 bytes give 1
  // and pass, while 1025 bytes give 2 and are refused. The 64-bit parameter keeps the addition
  // from wrapping for 32-bit sizes.
  return limit_kib != 0 && (bytes + 1023) / 1024 > limit_kib;
}

// Every creation ends here: a failure leaves `out` empty; the options hear
// the answer.
int32_t Finish(SurfaceImageOptions* options, RefPtr<Surface>* out, int32_t result) {
  if (result < 0 && out != nullptr) *out = nullptr;
  if (options != nullptr) options->result = result;
  return result;
}

// Replaces `image` by `next`, or answers why the converter could not be
// made.
int32_t Chain(SharedRef<Image>* image, SharedRef<Image> next, const char* what) {
  // On failure `image` keeps the previous link of the chain, and the caller gives up with the
  // returned code.
  if (!next) {
    const int32_t code = ImageFailure(kSurfaceErrorBadState);
    LogFailure("CreateFromImageObject", what, code);
    return code;
  }
  *image = std::move(next);
  return kSurfaceOk;
}

// Each converter wraps the result of the one before, so the order decides the outcome: rotation,
// flip, format, then border. A border is therefore added around the turned picture and in the
// target format. An option at its neutral value (0, or -1 for the target format) adds no
// converter.
int32_t ApplyConverters(SharedRef<Image>* image, const SurfaceImageOptions& o) {
  const bool sized = o.output_width > 0 && o.output_height > 0;
  // ApplyImageOptions leaves DDS images at their stored size, so an exact output size is met here
  // instead. This branch returns early: rotation, flip, target format and border are not applied
  // to such an image.
  if ((*image)->GetFileFormat() == ImageFileFormat::Dds && sized && o.keep_aspect == 0) {
    // A DDS picture is scaled to exactly the asked size, through RGBA.
    int32_t rc = Chain(image, CreatePixelConverter(*image, PixelFormat::Rgba8888, 0),
                       "no conversion to RGBA8888");
    if (rc < 0) return rc;
    return Chain(image,
                 CreateResizeConverter(*image, o.output_width, o.output_height, o.scale_mode),
                 "no resize");
  }
  if (o.rotation != 0) {
    const int32_t rc = Chain(image, CreateRotateConverter(*image, o.rotation), "no rotation");
    if (rc < 0) return rc;
  }
  if (o.flip != 0) {
    const int32_t rc = Chain(image, CreateFlipConverter(*image, o.flip), "no flip");
    if (rc < 0) return rc;
  }
  if (o.target_format != -1) {
    const int32_t rc = Chain(image, CreatePixelConverter(*image, o.target_format, o.target_option),
                             "no conversion to the target format");
    if (rc < 0) return rc;
  }
  if (o.border != 0) {
    const int32_t rc = Chain(image, CreateBorderConverter(*image, o.border), "no border");
    if (rc < 0) return rc;
  }
  return kSurfaceOk;
}

// A block for a file's bytes, taken and given back the same way.
class DataBlock {
 public:
  DataBlock(const SurfaceImageOptions& o, uint32_t size) : o_(o) {
    // The decode heap wins over the callback, and the callback over the global heap. The
    // destructor tests in the same order, and the two must stay in step or a block would go back
    // to the wrong allocator.
    if (o.decode_heap != nullptr) {
      block_ = o.decode_heap->Alloc(size);
    } else if (o.allocate != nullptr) {
      block_ = o.allocate(size, o.allocate_argument);
    } else {
      block_ = GlobalAlloc(size);
    }
  }
  ~DataBlock() {
    if (block_ == nullptr) return;
    if (o_.decode_heap != nullptr) {
      o_.decode_heap->Free(block_);
    } else if (o_.allocate != nullptr) {
      // With an allocate callback but no free callback, nothing is given back here.
      if (o_.free != nullptr) o_.free(block_, o_.free_argument);
    } else {
      GlobalFree(block_);
    }
  }
  DataBlock(const DataBlock&) = delete;
  DataBlock& operator=(const DataBlock&) = delete;

  uint8_t* Get() const { return static_cast<uint8_t*>(block_); }

 private:
  // Held by reference: the options must outlive the block, and their heap and callback fields must
  // not change while it exists.
  const SurfaceImageOptions& o_;
  void* block_ = nullptr;
};

// Reads `size` bytes from the file's start; 0 or the failure's code.
int32_t ReadWhole(File& file, uint8_t* out, uint32_t size) {
  // The file may arrive at any position, so it is rewound before reading.
  const int64_t position = file.Seek(0, kFileSeekSet);
  if (position < 0) return static_cast<int32_t>(position);
  uint32_t done = 0;
  // A read may deliver fewer bytes than asked for, so reading goes on until `size` bytes are in.
  while (done < size) {
    const int32_t n = file.Read(out + done, size - done);
    if (n < 0) return n;
    // The file ended before the size it reported. Without this exit the loop would never finish.
    if (n == 0) return kImageErrorShortRead;
    done += static_cast<uint32_t>(n);
  }
  return kSurfaceOk;
}

}  // namespace

int32_t Surface::CreateFromImage(RefPtr<Surface>* out, SurfacePool* pool, const void* data,
                                 uint32_t size, SurfaceImageOptions* options) {
  if (out == nullptr) return Finish(options, nullptr, kSurfaceErrorBadPointer);
  *out = nullptr;
  const SurfaceImageOptions defaults;
  const SurfaceImageOptions& o = options != nullptr ? *options : defaults;
  // The limit applies to the encoded bytes, before anything is decoded, and not to the size of the
  // resulting picture.
  if (OverLimit(size, o.size_limit_kib)) {
    tovKernelPrintf("[ERROR]Surface::CreateFromImage: %u bytes over the limit of %u KiB: %08x\n",
                    size, o.size_limit_kib, static_cast<uint32_t>(kSurfaceErrorDecode));
    return Finish(options, out, kSurfaceErrorDecode);
  }
  (void)SetImageError(kImageOk);
  SharedRef<Image> image = Image::CreateFromMemory(data, size, nullptr);
  if (!image) {
    const int32_t code = ImageFailure(kImageErrorNotThisFormat);
    LogFailure("CreateFromImage", "the data is no image", code);
    return Finish(options, out, code);
  }
  return CreateFromImageObject(pool, options, out, image);
}

int32_t Surface::CreateFromFile(RefPtr<Surface>* out, SurfacePool* pool,
                                const SharedRef<File>& file, SurfaceImageOptions* options) {
  if (out == nullptr) return Finish(options, nullptr, kSurfaceErrorBadPointer);
  *out = nullptr;
  // Cleared before the first exit that follows, so a failed or streamed creation does not show
  // values from an earlier call with the same options.
  if (options != nullptr) {
    options->data_block = nullptr;
    options->data_size = 0;
  }
  if (!file) {
    LogFailure("CreateFromFile", "no file", kSurfaceErrorBadPointer);
    return Finish(options, out, kSurfaceErrorBadPointer);
  }
  const SurfaceImageOptions defaults;
  const SurfaceImageOptions& o = options != nullptr ? *options : defaults;
  int64_t file_size = 0;
  // With the stream flag the size is not asked for and `file_size` stays 0.
  if (o.stream == 0) {
    file_size = file->GetSize();
    if (file_size < 0) {
      // The size's own failure is the answer.
      const auto code = static_cast<int32_t>(file_size);
      LogFailure("CreateFromFile", "the file has no size", code);
      return Finish(options, out, code);
    }
  }
  // A file that reports size 0 takes the streaming path too: the image core reads from the file
  // itself, and no block is allocated.
  if (o.stream != 0 || file_size == 0) {
    (void)SetImageError(kImageOk);
    SharedRef<Image> image = Image::CreateFromFile(file, nullptr, 0, o.read_offset, o.read_length);
    if (!image) {
      const int32_t code = ImageFailure(kImageErrorNotThisFormat);
      LogFailure("CreateFromFile", "the file holds no image", code);
      return Finish(options, out, code);
    }
    return CreateFromImageObject(pool, options, out, image);
  }

  // The read window is cut to the file. For a file of 1000 bytes and offset 200, a length of 0 or
  // 900 both give 800 bytes; an offset of 2000 becomes 1000 and leaves 0 bytes, which then go to
  // CreateFromImage as empty data.
  const auto offset = std::min<uint64_t>(o.read_offset, static_cast<uint64_t>(file_size));
  const uint64_t rest = static_cast<uint64_t>(file_size) - offset;
  const uint64_t length = o.read_length == 0 || o.read_length > rest ? rest : o.read_length;
  // The limit looks only at the part to be decoded, but the whole file is read into one block. Its
  // full size must therefore fit 32 bits, which also makes the casts of `file_size` and `length`
  // below lossless.
  if (OverLimit(length, o.size_limit_kib) || file_size > int64_t{UINT32_MAX}) {
    tovKernelPrintf("[ERROR]Surface::CreateFromFile: %llu bytes over the limit of %u KiB: %08x\n",
                    static_cast<unsigned long long>(length), o.size_limit_kib,
                    static_cast<uint32_t>(kSurfaceErrorDecode));
    return Finish(options, out, kSurfaceErrorDecode);
  }
  const auto size = static_cast<uint32_t>(file_size);
  DataBlock block(o, size);
  if (block.Get() == nullptr) {
    tovKernelPrintf("[ERROR]Surface::CreateFromFile: no block of %u bytes: %08x\n", size,
                    static_cast<uint32_t>(kSurfaceErrorNoMemory));
    return Finish(options, out, kSurfaceErrorNoMemory);
  }
  const int32_t read = ReadWhole(*file, block.Get(), size);
  if (read < 0) {
    LogFailure("CreateFromFile", "the file does not read", read);
    return Finish(options, out, read);
  }
  // The offset is applied here, inside the block, because ReadWhole loaded the file from its
  // start. The block has to stay alive during this call, since the image is opened directly over
  // it.
  const int32_t result = CreateFromImage(out, pool, block.Get() + offset,
                                         static_cast<uint32_t>(length), options);
  if (options != nullptr) {
    options->data_block = block.Get();
    options->data_size = static_cast<uint32_t>(length);
  }
  return result;
}

// Clips first and sizes second, on the image object itself, so a caller that passed its own image
// to CreateFromImageObject finds these settings on it afterwards.
int32_t Surface::ApplyImageOptions(Image* image, const SurfaceImageOptions& o) {
  // Set before the format check, so cancelling is also arranged for the formats that skip clipping
  // and sizing.
  if (o.cancel != nullptr) (void)image->SetDecodeOptions(o.cancel, o.cancel_argument);
  const int32_t file_format = image->GetFileFormat();
  if (file_format == ImageFileFormat::Pik || file_format == ImageFileFormat::Dds ||
      file_format == ImageFileFormat::Rvt) {
    return kSurfaceOk;  // used as stored
  }
  int32_t width = 0;
  int32_t height = 0;
  image->GetOutputSize(&width, &height);
  const bool sized = o.output_width > 0 && o.output_height > 0;
  if (o.clip_width > 0 && o.clip_height > 0) {
    // 64-bit arithmetic keeps start plus clip size from overflowing. A clip that sticks out is
    // cut: in an image 640 wide, x 600 with width 100 ends at 640 and leaves 40 columns. With x
    // 700 the end (640) lies before the start, and the clip is refused.
    const int64_t x0 = std::max(o.clip_x, 0);
    const int64_t y0 = std::max(o.clip_y, 0);
    const int64_t x1 = std::min<int64_t>(width, x0 + o.clip_width);
    const int64_t y1 = std::min<int64_t>(height, y0 + o.clip_height);
    if (x1 <= x0 || y1 <= y0 ||
        !image->SetClipRect(static_cast<int32_t>(x0), static_cast<int32_t>(y0),
                            static_cast<int32_t>(x1 - x0), static_cast<int32_t>(y1 - y0))) {
      LogFailure("ApplyImageOptions", "the clip rectangle misses the image",
                 kSurfaceErrorInvalidArgument);
      return kSurfaceErrorInvalidArgument;
    }
    // From here on the size is that of the clipped part, so the aspect ratio below is taken from
    // what will be visible and not from the whole image.
    width = static_cast<int32_t>(x1 - x0);
    height = static_cast<int32_t>(y1 - y0);
    // Without an output size the clipped part keeps its own size rather than
    // being stretched over the whole image's.
    if (!sized && !image->SetOutputSize(width, height, o.scale_mode)) {
      return kSurfaceErrorInvalidArgument;
    }
  }
  if (!sized) return kSurfaceOk;
  float out_width = static_cast<float>(o.output_width);
  float out_height = static_cast<float>(o.output_height);
  if (o.keep_aspect != 0) {
    // Fits the picture inside the asked box by shrinking one side. For a box of 100 x 100, an 800
    // x 400 image has ratio 2, which is not below 1, so the height becomes 100 / 2 = 50; a 400 x
    // 800 image has ratio 0.5 and gets width 50. The lower bound of 1 keeps very thin pictures
    // from being cut to zero pixels.
    const float ratio = static_cast<float>(width) / static_cast<float>(height);
    if (ratio < out_width / out_height) {
      out_width = std::max(1.0f, ratio * out_height);
    } else {
      out_height = std::max(1.0f, out_width / ratio);
    }
  }
  if (!image->SetOutputSize(static_cast<int32_t>(out_width), static_cast<int32_t>(out_height),
                            o.scale_mode)) {
    return kSurfaceErrorInvalidArgument;
  }
  return kSurfaceOk;
}

// Both other creation functions end up here once they have an image. Everything that shapes the
// picture runs before the surface is made, because size, format, layout and level count are read
// from the end of the converter chain.
int32_t Surface::CreateFromImageObject(SurfacePool* pool, SurfaceImageOptions* options,
                                       RefPtr<Surface>* out, const SharedRef<Image>& image) {
  if (out == nullptr) return Finish(options, nullptr, kSurfaceErrorBadPointer);
  *out = nullptr;
  if (!image) return Finish(options, out, kSurfaceErrorBadPointer);
  const SurfaceImageOptions defaults;
  const SurfaceImageOptions& o = options != nullptr ? *options : defaults;
  (void)SetImageError(kImageOk);

  int32_t rc = ApplyImageOptions(image.Get(), o);
  if (rc < 0) return Finish(options, out, rc);
  // Converters are chained on a second reference, so the caller's `image` still names the
  // unconverted image.
  SharedRef<Image> source = image;
  rc = ApplyConverters(&source, o);
  if (rc < 0) return Finish(options, out, rc);
  // The hook sees the fully converted image and can still refuse it at little cost, since no
  // surface memory has been taken yet.
  if (o.image_hook != nullptr) {
    rc = o.image_hook(source, o.image_hook_argument);
    if (rc < 0) {
      LogFailure("CreateFromImageObject", "the image hook refused", rc);
      return Finish(options, out, rc);
    }
  }

  uint32_t levels = 0;
  uint32_t pages = 0;
  source->GetLevelCount(&levels, &pages);
  // An image that reports 0 levels is treated as having one, its base picture.
  const uint32_t mip_count = levels > 1 ? levels : 1;
  int32_t layout = source->GetPixelOrder();
  // Only linear pixels can be redirected to a tiled surface; an image stored in any other order
  // keeps that order as the surface's layout.
  if (o.layout_request == MemoryLayout::Tiled && layout == MemoryLayout::Linear) {
    layout = MemoryLayout::Tiled;
  }

  RefPtr<Surface> surface;
  // A factory chooses the surface by itself, and the format and size checks of the other branch do
  // not run for it. Its result must still have pixel memory and is filled in the same way.
  if (o.factory != nullptr) {
    o.factory(&surface, pool, source, pages, mip_count, o.factory_argument);
  } else {
    int32_t width = 0;
    int32_t height = 0;
    source->GetOutputSize(&width, &height);
    const int32_t format = source->GetPixelFormat();
    // A shift of 0 marks a format for which no pixel size is known.
    if (GetPixelFormatShift(format) == 0) {
      LogFailure("CreateFromImageObject", "no surface holds the image's format",
                 kSurfaceErrorBadState);
      return Finish(options, out, kSurfaceErrorBadState);
    }
    // These bounds also protect the narrowing casts below: width, height and buffer count are
    // 16-bit in the surface, and 0x7FFF is the largest count that fits.
    if (width < 1 || height < 1 || width > kMaxSize || height > kMaxSize ||
        mip_count > static_cast<uint32_t>(kMaxMipCount) || pages > 0x7FFF) {
      tovKernelPrintf("[ERROR]Surface::CreateFromImageObject: no surface of %dx%d, %u levels, "
                      "%u pages: %08x\n",
                      width, height, mip_count, pages, static_cast<uint32_t>(kSurfaceErrorNoMemory));
      return Finish(options, out, kSurfaceErrorNoMemory);
    }
    // Each page becomes one buffer, although only the first page is written later. The RefPtr
    // takes the first reference, so every failure after this point destroys the surface by simply
    // returning.
    surface = RefPtr<Surface>(InitForImage(
        pool, static_cast<int16_t>(width), static_cast<int16_t>(height), format, layout,
        surface_usage::kTexture, static_cast<int32_t>(pages), o.pixel_alignment, 0, 0,
        static_cast<int32_t>(mip_count)));
  }
  if (!surface || surface->GetPixelMemory() == nullptr) {
    LogFailure("CreateFromImageObject", "no surface or no pixel memory", kSurfaceErrorNoMemory);
    return Finish(options, out, kSurfaceErrorNoMemory);
  }
  // The surface's own pool is asked first, because a factory may have used a different one from
  // `pool`.
  SurfacePool* surface_pool = surface->GetPool() != nullptr ? surface->GetPool() : pool;
  const bool replay = surface_pool != nullptr && surface_pool->GetKind() == kReplayingPoolKind;
  if (!replay) {
    rc = surface->WriteImage(source.Get(), mip_count);
    if (rc < 0) return Finish(options, out, rc);
  }
  rc = surface->AttachPalette(o.clut_pool != nullptr ? o.clut_pool : surface->GetPool(), replay,
                              source.Get());
  if (rc < 0) return Finish(options, out, rc);
  *out = std::move(surface);
  return Finish(options, out, kSurfaceOk);
}

int32_t Surface::WriteImage(Image* image, uint32_t mip_count) {
  const int32_t order = image->GetPixelOrder();
  for (uint32_t l = 0; l < mip_count; ++l) {
    const auto level = static_cast<int32_t>(l);
    // The level must be selected before GetPixels, which answers for the selected level. The
    // second argument stays 0: the first page.
    if (!image->SelectLevel(level, 0)) {
      LogFailure("WriteImage", "the image has no such level", kSurfaceErrorInvalidArgument);
      return kSurfaceErrorInvalidArgument;
    }
    const ImageEntry pixels = image->GetPixels();
    // Decoding problems show up here as missing pixels, possibly long after the image was opened
    // successfully.
    if (pixels.data == nullptr) {
      const int32_t code = ImageFailure(kImageErrorBrokenData);
      LogFailure("WriteImage", "the image does not decode", code);
      return code;
    }
    // A surface from a factory may have fewer buffers or levels than the image, so each level is
    // checked before it is written.
    if (buffer_count_ < 1 || mip_count_ <= level) return kSurfaceErrorInvalidArgument;
    // The pitch is compared in 64 bits before it is narrowed; a value above INT32_MAX would turn
    // negative in the cast.
    const uint64_t pitch = image->GetRowPitch(level);
    if (pitch > static_cast<uint64_t>(INT32_MAX)) return kSurfaceErrorInvalidArgument;
    // A single level is written as level -1: level 0, and no levels built.
    int32_t rc = WriteLevel(0, pixels.data, pixels.size, static_cast<int32_t>(pitch), order,
                            mip_count == 1 ? -1 : level);
    if (rc < 0) return rc;
    // Has to follow the write of the same level: it repeats the picture's last column and row,
    // which must already hold the new pixels.
    rc = PadLevelEdges(0, nullptr, level);
    if (rc < 0) return rc;
  }
  return kSurfaceOk;
}

int32_t Surface::AttachPalette(SurfacePool* clut_pool, bool replay, Image* image) {
  if (format_ != PixelFormat::Index4 && format_ != PixelFormat::Index8) return kSurfaceOk;
  const ImageEntry palette = image->GetPalette();
  // This case is also handled when replaying, because the format and the texture records belong to
  // the new surface object and not to the pool memory that already holds the pixels.
  if (palette.data == nullptr || palette.size == 0) {
    if (format_ == PixelFormat::Index4) {
      // Four-bit indices mean nothing without their colours.
      LogFailure("AttachPalette", "a 4-bit image without palette", kSurfaceErrorNoMemory);
      return kSurfaceErrorNoMemory;
    }
    // Eight-bit indices without colours are read as alpha; the texture
    // records learn the new format.
    const int32_t rc = SetFormat(PixelFormat::Alpha8);
    if (rc < 0) return rc;
    SetUpTextureRecords();
    return kSurfaceOk;
  }
  // An RGBA8888 entry takes 4 bytes, so 1024 bytes make 256 entries. The check below refuses a
  // palette too short for one entry, and a count that the table's 16-bit field could not hold.
  const uint32_t entries = palette.size / 4;
  if (image->GetPaletteFormat() != PixelFormat::Rgba8888 || entries == 0 || entries > 0xFFFF) {
    LogFailure("AttachPalette", "a palette of another entry format", kSurfaceErrorNoMemory);
    return kSurfaceErrorNoMemory;
  }
  // A table starts with reference count 0, so a GlobalPtr owns it until its memory is confirmed.
  // If there is none, leaving the function destroys and unlists it. Detach then gives it up to the
  // RefPtr, so there is only one owner at a time.
  GlobalPtr<SurfaceClut> made =
      MakeGlobal<SurfaceClut>(clut_pool, PixelFormat::Rgba8888, static_cast<uint16_t>(entries));
  if (made == nullptr || made->GetMemory() == nullptr) {
    LogFailure("AttachPalette", "no colour table", kSurfaceErrorNoMemory);
    return kSurfaceErrorNoMemory;
  }
  RefPtr<SurfaceClut> table(made.Detach());
  if (!replay) {
    const int32_t rc = table->Write(palette.data);
    if (rc < 0) return rc;
  }
  // The local reference ends with this return, so the table lives on only through a reference held
  // elsewhere by then.
  return SetClut(table.Get());
}

}  // namespace qel

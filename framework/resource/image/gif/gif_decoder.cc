/*
 * Reads a GIF's screen size and first image through giflib, which pulls its bytes from the one
 * ImageStream the decoder keeps. Header reads and decodes take the lock, clear the image error,
 * aim the stream with Position and then run ReadHeaderFrom or DecodeFrom. Those two open giflib in
 * an inner scope, so that it is closed before the stream is cleared. DecodeFrame writes the index
 * pixels and notes the transparent index and the frame's own map, from which the palette is
 * written afterwards.
 */
#include "framework/resource/image/gif/gif_decoder.h"

#include <gif_lib.h>

#include <cstring>

#include "framework/resource/file/file.h"
#include "framework/resource/image/image_buffer.h"
#include "framework/resource/image/image_info.h"
#include "framework/resource/image/image_result.h"
#include "framework/resource/image/pixel_format.h"
#include "framework/resource/image/source/image_stream.h"
#include "framework/runtime/memory/mem_buffer.h"
#include "framework/runtime/sync/mutex.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

constexpr uint32_t kPaletteEntries = 256;
constexpr int kGraphicControl = 0xF9;

// giflib's read callback; UserData is the stream that was handed to DGifOpen. End of data, a read
// error and a missing stream all come back as 0, which giflib takes as a short read and reports as
// its own failure.
int GifStreamRead(GifFileType* gif, GifByteType* buffer, int count) {
  if (gif == nullptr || buffer == nullptr || count <= 0) return 0;
  auto* stream = static_cast<ImageStream*>(gif->UserData);
  const int64_t n = stream != nullptr ? stream->Read(buffer, static_cast<size_t>(count)) : -1;
  return n > 0 ? static_cast<int>(n) : 0;
}

// Closes giflib when the scope ends.
class GifHandle {
 public:
  // DGifOpen already reads the signature and the screen descriptor, so the screen size and global
  // map are usable as soon as get() is not null. On failure get() stays null and callers must test
  // it.
  explicit GifHandle(ImageStream* stream) {
    int error = 0;
    gif_ = DGifOpen(stream, GifStreamRead, &error);
    if (gif_ == nullptr) tovKernelPrintf("[ERROR]GifDecoder: %s\n", GifErrorString(error));
  }
  ~GifHandle() {
    int error = 0;
    if (gif_ != nullptr) static_cast<void>(DGifCloseFile(gif_, &error));
  }
  GifHandle(const GifHandle&) = delete;
  GifHandle& operator=(const GifHandle&) = delete;

  GifFileType* get() const { return gif_; }

 private:
  GifFileType* gif_ = nullptr;
};

// The depth is bounded before the shift, and the count must be exactly two to that depth: 3 bits
// need 8 entries.
bool MapValid(const ColorMapObject* map) {
  return map != nullptr && map->BitsPerPixel >= 1 && map->BitsPerPixel <= 8 &&
         map->ColorCount == (1 << map->BitsPerPixel) && map->Colors != nullptr;
}

// Returns false so that a failing step can be logged and returned in one statement. It sets no
// image error; DecodeFrom supplies one when it finds none.
bool GiflibFailed(GifFileType* gif, const char* step) {
  tovKernelPrintf("[ERROR]GifDecoder: %s: %s\n", step, GifErrorString(gif->Error));
  return false;
}

// What DecodeFrame learns besides the pixels. A transparent index of -1 means none was given, and
// local_map points into giflib's own data, so it must not be used after the GifHandle closes.
struct Frame {
  int32_t transparent = -1;
  const ColorMapObject* local_map = nullptr;
};

// Decodes the first image of the file into `pixels` (pitch bytes a row, the
// screen's rows).
bool DecodeFrame(GifFileType* gif, uint8_t* pixels, uint64_t size, uint64_t pitch,
                 ImageCancelFunction cancel, void* cancel_argument, Frame* frame) {
  // The frame may cover only part of the screen, so the whole buffer, row padding included, first
  // gets the background index.
  std::memset(pixels, gif->SBackGroundColor, size);
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return GiflibFailed(gif, "record");
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return GiflibFailed(gif, "extension");
      if (code == kGraphicControl) {
        // giflib puts the block's length in byte 0 and the data after it. For the bytes 4, 1, 10,
        // 0, 7 the low flag bit is set, so index 7 becomes transparent.
        if (block == nullptr || block[0] != 4) {
          tovKernelPrintf("[ERROR]GifDecoder: graphic control block of another length\n");
          return false;
        }
        if ((block[1] & 1) != 0) frame->transparent = block[4];
      }
      // The remaining sub-blocks have to be read up to the null that ends them, or the next record
      // would be looked for inside this extension.
      while (block != nullptr) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return GiflibFailed(gif, "extension");
      }
      continue;
    }
    if (type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) == GIF_ERROR) return GiflibFailed(gif, "image descriptor");
      const GifImageDesc& d = gif->Image;
      // Keeps every row write inside the screen, which DecodeFrom has already matched against the
      // buffer. On a screen 100 wide, a frame at 90 that is 20 wide ends at 110 and is refused;
      // the sums are 64-bit so they cannot overflow.
      if (d.Left < 0 || d.Top < 0 || d.Width < 0 || d.Height < 0 ||
          int64_t{d.Left} + d.Width > gif->SWidth || int64_t{d.Top} + d.Height > gif->SHeight) {
        tovKernelPrintf("[ERROR]GifDecoder: frame %d,%d %dx%d outside the %dx%d screen\n",
                        d.Left, d.Top, d.Width, d.Height, gif->SWidth, gif->SHeight);
        return false;
      }
      frame->local_map = d.ColorMap;
      // Reads the next line in file order and puts it at the given screen row: with a pitch of 128
      // and Left 10, row 3 starts at byte 394. Cancelling is asked before each row and sets its
      // own code, which DecodeFrom then keeps.
      const auto read_row = [&](int32_t row) {
        if (cancel != nullptr && cancel(cancel_argument) != 0) {
          SetImageError(kImageErrorCancelled);
          return false;
        }
        uint8_t* at = pixels + static_cast<uint64_t>(row) * pitch + static_cast<uint64_t>(d.Left);
        if (DGifGetLine(gif, at, d.Width) == GIF_ERROR) return GiflibFailed(gif, "line");
        return true;
      };
      const int32_t end = d.Top + d.Height;
      if (!d.Interlace) {
        for (int32_t row = d.Top; row < end; ++row) {
          if (!read_row(row)) return false;
        }
      } else {
        // Interlaced lines arrive in four passes. For a frame of 10 rows the order is 0, 8, then
        // 4, then 2, 6, then 1, 3, 5, 7, 9, so each row is written once.
        static constexpr int32_t kStart[4] = {0, 4, 2, 1};
        static constexpr int32_t kStep[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass) {
          for (int32_t row = d.Top + kStart[pass]; row < end; row += kStep[pass]) {
            if (!read_row(row)) return false;
          }
        }
      }
      // Later images and extensions are left unread.
      return true;
    }
    // A file without an image shows its background.
    if (type == TERMINATE_RECORD_TYPE) return true;
  }
}

// Writes count entries of 4 bytes, so out must hold that much and map must have passed MapValid.
// With a map of 4 colours and transparent index 2, entries 4 and up are black and byte 11 becomes
// 0.
void WritePalette(uint8_t* out, const ColorMapObject* map, int32_t transparent, uint32_t count) {
  for (uint32_t k = 0; k < count; ++k) {
    const bool given = k < static_cast<uint32_t>(map->ColorCount);
    out[4 * k] = given ? map->Colors[k].Red : 0;
    out[4 * k + 1] = given ? map->Colors[k].Green : 0;
    out[4 * k + 2] = given ? map->Colors[k].Blue : 0;
    out[4 * k + 3] = 255;
  }
  // Has to follow the loop, which sets every alpha to 255.
  if (transparent >= 0 && static_cast<uint32_t>(transparent) < count) out[4 * transparent + 3] = 0;
}

}  // namespace

GifDecoder::GifDecoder() : mutex_(std::make_unique<Mutex>("TovQelImageGifMutex")) {
  // Without room stream_ stays null, and Position then refuses each request before the stream is
  // used.
  if (GlobalPtr<ImageStream> made = MakeGlobal<ImageStream>()) stream_ = made.Take();
  SetMode(DecodeMode::Whole);
}

// Defined here because ImageStream and Mutex are only forward declared in the header, and
// unique_ptr needs the complete types to delete them.
GifDecoder::~GifDecoder() {
  stream_.reset();
  mutex_.reset();
}

// Must succeed before ReadHeaderFrom or DecodeFrom runs, as both use stream_ without testing it. A
// failed seek is recorded both as the image error and as the decoder's own.
bool GifDecoder::Position(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                          const SharedRef<MemBuffer>& memory) {
  if (stream_ == nullptr) return false;
  if (memory) {
    stream_->SetMemory(memory->ConstData(), memory->Size());
    return true;
  }
  stream_->SetFile(file, offset, length);
  if (!stream_->Rewind()) {
    tovKernelPrintf("[ERROR]GifDecoder: seek to %llu: %08x\n",
                    static_cast<unsigned long long>(offset), kImageErrorSourceSeek);
    SetImageError(kImageErrorSourceSeek);
    SetError(kImageErrorSourceSeek);
    return false;
  }
  return true;
}

bool GifDecoder::ReadHeaderFrom(ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette) {
  bool ok = false;
  {
    GifHandle gif(stream_.get());
    if (gif.get() != nullptr) {
      GifFileType* g = gif.get();
      info->output_width = g->SWidth;
      info->output_height = g->SHeight;
      info->valid_rect = {0, 0, g->SWidth, g->SHeight};
      info->file_format = ImageFileFormat::Gif;
      info->pixel_order = MemoryLayout::Linear;
      info->level_layout = 2;
      info->frame_type = 1;
      info->row_alignment = 1;
      info->row_count_alignment = 1;
      // A missing global map is accepted here, since the frame may bring its own; DecodeFrom
      // settles that once the frame is read.
      if (g->SColorMap != nullptr && !MapValid(g->SColorMap)) {
        tovKernelPrintf("[ERROR]GifDecoder: global colour map of %d entries at %d bits: %08x\n",
                        g->SColorMap->ColorCount, g->SColorMap->BitsPerPixel,
                        kImageErrorUnsupported);
        SetImageError(kImageErrorUnsupported);
        SetError(kImageErrorUnsupported);
      } else {
        // The count is 256 whatever the map's size, so DecodeFrom asks for a palette entry of 256
        // * 4 = 1024 bytes.
        info->palette_count = kPaletteEntries;
        info->pixel_format = PixelFormat::Index8;
        info->palette_format = PixelFormat::Rgba8888;
        SetMode(DecodeMode::Whole);
        ok = pixels != nullptr && palette != nullptr && pixels->Init(1, 1) && palette->Init(1, 1);
      }
    }
  }
  stream_->Clear();
  return ok;
}

bool GifDecoder::ReadHeader(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                            ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette) {
  ScopedLock<Mutex> hold(*mutex_);
  // Bad arguments return before the error is cleared, so an earlier code stays in place.
  if (info == nullptr || !file) return false;
  SetImageError(0);
  if (!Position(file, offset, length, {})) return false;
  return ReadHeaderFrom(info, pixels, palette);
}

bool GifDecoder::ReadHeaderFromMemory(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                      ImageBuffer* pixels, ImageBuffer* palette) {
  ScopedLock<Mutex> hold(*mutex_);
  if (info == nullptr || !HasBytes(memory)) {
    return false;
  }
  SetImageError(0);
  if (!Position({}, 0, 0, memory)) return false;
  return ReadHeaderFrom(info, pixels, palette);
}

bool GifDecoder::DecodeFrom(ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette,
                            ImageCancelFunction cancel, void* cancel_argument) {
  // Negative sizes become 0 before the cast, where they would otherwise wrap to huge values. One
  // byte a pixel makes 640 x 480 need 307200 bytes.
  const uint64_t width = static_cast<uint64_t>(info->output_width > 0 ? info->output_width : 0);
  const uint64_t height = static_cast<uint64_t>(info->output_height > 0 ? info->output_height : 0);
  const ImageEntry* out = SingleEntry(pixels, width * height);
  if (out == nullptr) return false;
  const ImageEntry* palette_out = nullptr;
  if (info->palette_count != 0) {
    palette_out = SingleEntry(palette, uint64_t{info->palette_count} * 4);
    if (palette_out == nullptr) return false;
  }
  bool ok = false;
  {
    GifHandle gif(stream_.get());
    GifFileType* g = gif.get();
    // The screen, as the file gives it now, must be the one the buffers
    // were sized for.
    const uint64_t pitch = info->GetRowPitch(0);
    // The last row needs only its width, not a full pitch: a 100 x 10 screen at pitch 128 needs 9
    // * 128 + 100 = 1252 bytes. Testing the height first keeps height - 1 from wrapping.
    if (g != nullptr && (static_cast<uint64_t>(g->SWidth) > pitch ||
                         (g->SHeight > 0 && static_cast<uint64_t>(g->SHeight - 1) * pitch +
                                                    static_cast<uint64_t>(g->SWidth) >
                                                out->size))) {
      tovKernelPrintf("[ERROR]GifDecoder: the %dx%d screen does not fit the image\n", g->SWidth,
                      g->SHeight);
      // Only skips the decode; the handle still closes giflib, and the failure below gets its
      // code.
      g = nullptr;
    }
    Frame frame;
    if (g != nullptr && palette_out != nullptr &&
        DecodeFrame(g, out->data, out->size, pitch, cancel, cancel_argument, &frame)) {
      // The maps belong to giflib, so the palette has to be written before this scope ends.
      const ColorMapObject* map = frame.local_map != nullptr ? frame.local_map : g->SColorMap;
      if (!MapValid(map)) {
        tovKernelPrintf("[ERROR]GifDecoder: no usable colour map\n");
      } else {
        WritePalette(palette_out->data, map, frame.transparent, info->palette_count);
        ok = true;
      }
    }
  }
  stream_->Clear();
  if (!ok) {
    // giflib's failures and broken frames carry no code of their own.
    if (GetImageError() == 0) SetImageError(kImageErrorBrokenData);
    // Copies the final code to the decoder, be it a cancel or broken data.
    SetError(GetImageError());
  }
  return ok;
}

bool GifDecoder::Decode(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                        ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette,
                        ImageCancelFunction cancel, void* cancel_argument) {
  ScopedLock<Mutex> hold(*mutex_);
  if (info == nullptr || pixels == nullptr || !file) return false;
  SetImageError(0);
  if (!Position(file, offset, length, {})) return false;
  return DecodeFrom(info, pixels, palette, cancel, cancel_argument);
}

bool GifDecoder::DecodeFromMemory(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                  ImageBuffer* pixels, ImageBuffer* palette,
                                  ImageCancelFunction cancel, void* cancel_argument) {
  ScopedLock<Mutex> hold(*mutex_);
  if (info == nullptr || pixels == nullptr || !HasBytes(memory)) {
    return false;
  }
  SetImageError(0);
  if (!Position({}, 0, 0, memory)) return false;
  return DecodeFrom(info, pixels, palette, cancel, cancel_argument);
}

bool GifDecoder::DecodeInPlace(const SharedRef<MemBuffer>&, ImageInfo*, ImageBuffer*,
                               ImageBuffer*) {
  return false;
}

}  // namespace qel

/*
 * Decodes PNG data from a file range or a memory buffer through libpng, whole or row by row. A
 * header read comes first: it picks the output format, fills the info and keeps the transform
 * flags, row size and heap that later decoding uses. Decoding opens a new reader and parses the
 * header again, so the size is compared with the info before pixels are written. A row run keeps
 * its reader in rows_ from BeginRows through PrepareRows, ReadRow or SkipRow, and FinishRows to
 * EndRows. Header reads, whole decodes and the start of a row run hold the mutex.
 */
#include "framework/resource/image/png/png_decoder.h"

#include <algorithm>
#include <cstring>

#include "framework/resource/file/file.h"
#include "framework/resource/image/image_buffer.h"
#include "framework/resource/image/image_info.h"
#include "framework/resource/image/image_result.h"
#include "framework/resource/image/pixel_format.h"
#include "framework/resource/image/source/image_stream.h"
#include "framework/resource/image/png/png_reader.h"
#include "framework/runtime/memory/mem_buffer.h"
#include "framework/runtime/sync/mutex.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

// What the header read chooses from the colour type and depth.
struct PngOutput {
  uint32_t flags = 0;
  int32_t format = PixelFormat::None;
  uint32_t palette_entries = 0;
  uint64_t row_bytes = 0;
  int32_t error = 0;  // 0 when chosen; kImageErrorUnsupported, or -1 for no code
};

// Grey and true-colour pictures come out as Rgba8888, with flags for whatever libpng must add or
// drop to reach four 8-bit channels. Palette pictures stay indexed, as Index4 or Index8.
PngOutput ChooseOutput(const PngReader& r) {
  PngOutput out;
  const uint64_t w = r.width;
  const bool interlaced = r.interlace != PNG_INTERLACE_NONE;
  const uint32_t strip16 = r.bit_depth == 16 ? uint32_t{PngTransform::kStrip16} : 0u;
  const auto rgba = [&](uint32_t flags) {
    out.flags = flags | strip16;
    out.format = PixelFormat::Rgba8888;
    out.row_bytes = w * 4;
  };
  switch (r.colour_type) {
    case PNG_COLOR_TYPE_GRAY:
      // Samples of 1, 2 or 4 bits are widened to 8 before grey is spread over three channels; the
      // filler supplies the alpha byte that a plain grey file lacks.
      if (r.bit_depth < 8) {
        rgba(PngTransform::kExpand | PngTransform::kGreyToRgb | PngTransform::kFillerAfter);
      } else {
        rgba(PngTransform::kGreyToRgb | PngTransform::kFillerAfter);
      }
      return out;
    case PNG_COLOR_TYPE_RGB:
      rgba(PngTransform::kFillerAfter);
      return out;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      rgba(PngTransform::kGreyToRgb);
      return out;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      rgba(0);
      return out;
    case PNG_COLOR_TYPE_PALETTE:
      break;
    default:
      out.error = kImageErrorUnsupported;
      return out;
  }
  // A palette picture without colours fails the header read too, but -1 makes ReadHeaderFrom
  // return false without recording an image error.
  if (r.palette_count <= 0) {
    out.error = -1;
    return out;
  }
  if (r.bit_depth != 1 && r.bit_depth != 2 && r.bit_depth != 4 && r.bit_depth != 8) {
    out.error = kImageErrorUnsupported;
    return out;
  }
  // An index of n bits reaches 2^n entries, so a 2-bit picture may have 4 colours and one with 5
  // is refused, whichever of the two counts says so.
  if (std::max<int64_t>(r.palette_count, r.declared_palette) > (int64_t{1} << r.bit_depth)) {
    out.error = kImageErrorUnsupported;
    return out;
  }
  // Interlaced pictures are kept off the packed path: it reads through one buffer shared by all
  // rows, while interlaced rows are built up over several passes and must keep their earlier
  // pixels in the output.
  const bool packed = (r.bit_depth == 2 || r.bit_depth == 4) && !interlaced;
  if (packed) {
    out.format = PixelFormat::Index4;
    out.palette_entries = 16;
    out.row_bytes = (w + 1) / 2;
  } else {
    // 1-bit pictures and interlaced 2- or 4-bit ones are unpacked by libpng to one byte a pixel;
    // 8-bit ones have that shape already.
    out.flags = r.bit_depth == 8 ? 0u : uint32_t{PngTransform::kPacking};
    out.format = PixelFormat::Index8;
    out.palette_entries = 256;
    out.row_bytes = w;
  }
  return out;
}

// A 2- or 4-bit palette row as Index4: the first pixel of each pair in the
// low nibble.
void RepackRow(const uint8_t* in, uint32_t width, int32_t depth, uint8_t* out) {
  if (depth == 4) {
    const uint32_t bytes = (width + 1) / 2;
    for (uint32_t i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>((in[i] >> 4) | (in[i] << 4));
    return;
  }
  uint32_t o = 0;
  for (uint32_t x = 0; x < width; x += 4) {
    const uint8_t b = in[x / 4];
    const uint8_t p0 = (b >> 6) & 3;
    const uint8_t p1 = (b >> 4) & 3;
    const uint8_t p2 = (b >> 2) & 3;
    const uint8_t p3 = b & 3;
    const uint32_t left = width - x;
    out[o++] = static_cast<uint8_t>(p0 | (p1 << 4));
    // The second byte is written only if the row reaches its pixels. With width 5 the last step
    // has one pixel left and writes one byte, 3 in all, which is exactly the row size; a fourth
    // would run past it.
    if (left >= 3) out[o++] = static_cast<uint8_t>(p2 | (p3 << 4));
  }
}

}  // namespace

PngDecoder::PngDecoder() : mutex_(std::make_unique<Mutex>("TovQelImagePngMutex")) {}

// A row run that was never ended still holds its reader, which is destroyed here before the object
// goes.
PngDecoder::~PngDecoder() {
  if (rows_ != nullptr) rows_->Destroy();
  rows_.reset();
  mutex_.reset();
}

// Records the code both as the last image error and as the decoder's own, and returns false so
// that a caller can fail in one statement.
bool PngDecoder::Failed(int32_t code) {
  SetImageError(code);
  SetError(code);
  return false;
}

// Used as the right side of an || after a reader call: it runs only on failure, records the code
// and yields false. Memory shortage is told apart from bad data by the reader's flag.
bool PngDecoder::LibpngFailed(const PngReader& reader) {
  if (!reader.out_of_memory) return Failed(kImageErrorBrokenData);
  tovKernelPrintf("[ERROR]PngDecoder: libpng found no memory: %08x\n", kImageErrorNoMemory);
  return Failed(kImageErrorNoMemory);
}

bool PngDecoder::NotTheImageRead(const PngReader& reader) {
  tovKernelPrintf("[ERROR]PngDecoder: %u x %u is not the image whose header was read: %08x\n",
                  reader.width, reader.height, kImageErrorBrokenData);
  return Failed(kImageErrorBrokenData);
}

// A set `memory` wins over `file`, so callers pass an empty reference for the source they do not
// use. On failure the code is already recorded and null comes back; callers need only test the
// pointer.
std::unique_ptr<PngReader> PngDecoder::OpenReader(const SharedRef<File>& file, uint64_t offset,
                                                  uint32_t length,
                                                  const SharedRef<MemBuffer>& memory) {
  GlobalPtr<PngReader> made = MakeGlobal<PngReader>();
  if (made == nullptr) {
    Failed(kImageErrorNoMemory);
    return nullptr;
  }
  std::unique_ptr<PngReader> reader = made.Take();
  if (memory) {
    reader->stream.SetMemory(memory->ConstData(), memory->Size());
  } else {
    reader->stream.SetFile(file, offset, length);
    if (!reader->stream.Rewind()) {
      tovKernelPrintf("[ERROR]PngDecoder: seek to %llu: %08x\n",
                      static_cast<unsigned long long>(offset), kImageErrorSourceSeek);
      Failed(kImageErrorSourceSeek);
      return nullptr;
    }
  }
  if (!reader->Create(heap_)) {
    LibpngFailed(*reader);
    return nullptr;
  }
  return reader;
}

// Takes over the reader and destroys it through `done` on each way out. A null reader means
// OpenReader has already recorded its error. The info is written only after the format and size
// checks pass, so a refused picture leaves it as it was.
bool PngDecoder::ReadHeaderFrom(std::unique_ptr<PngReader> reader, ImageInfo* info,
                                ImageBuffer* pixels, ImageBuffer* palette) {
  if (reader == nullptr) return false;
  const auto done = [&](bool result) {
    reader->Destroy();
    return result;
  };
  if (!reader->ReadInfo()) return done(LibpngFailed(*reader));
  const PngOutput out = ChooseOutput(*reader);
  if (out.error == kImageErrorUnsupported) {
    tovKernelPrintf("[ERROR]PngDecoder: colour type %d, depth %d, %lld colours: %08x\n",
                    reader->colour_type, reader->bit_depth,
                    static_cast<long long>(std::max<int64_t>(reader->palette_count,
                                                             reader->declared_palette)),
                    out.error);
    Failed(out.error);
    return done(false);
  }
  // Only the -1 case gets here; it fails without a code.
  if (out.error != 0) return done(false);
  // Every buffer of the image is sized in 32 bits.
  if (out.row_bytes > UINT32_MAX || uint64_t{reader->width} * 4 * reader->height > UINT32_MAX ||
      reader->width > INT32_MAX || reader->height > INT32_MAX) {
    tovKernelPrintf("[ERROR]PngDecoder: %u x %u is too large: %08x\n", reader->width,
                    reader->height, kImageErrorUnsupported);
    Failed(kImageErrorUnsupported);
    return done(false);
  }
  // Kept for the later decode, which does not choose again: the transforms applied there must be
  // the ones this row size was worked out for.
  transform_flags_ = out.flags;
  row_bytes_ = static_cast<uint32_t>(out.row_bytes);
  const auto width = static_cast<int32_t>(reader->width);
  const auto height = static_cast<int32_t>(reader->height);
  info->output_width = width;
  info->output_height = height;
  info->valid_rect = {0, 0, width, height};
  info->file_format = ImageFileFormat::Png;
  info->pixel_format = out.format;
  info->palette_count = out.palette_entries;
  info->palette_format = out.palette_entries != 0 ? PixelFormat::Rgba8888 : PixelFormat::None;
  info->pixel_order = MemoryLayout::Linear;
  info->level_layout = 2;
  info->frame_type = 1;
  info->row_alignment = 1;
  info->row_count_alignment = 1;
  // Rows can be handed out one at a time only when each is complete after a single read.
  // Interlaced rows are complete only after the last pass, and indexed pictures are also decoded
  // whole.
  SetMode(out.format == PixelFormat::Rgba8888 && reader->interlace == PNG_INTERLACE_NONE
              ? DecodeMode::Rows
              : DecodeMode::Whole);
  // One level and one frame; an indexed picture needs a palette buffer of the same shape.
  if (pixels == nullptr || !pixels->Init(1, 1)) return done(false);
  if (out.palette_entries != 0 && (palette == nullptr || !palette->Init(1, 1))) return done(false);
  return done(true);
}

bool PngDecoder::ReadHeader(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                            ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette) {
  ScopedLock<Mutex> hold(*mutex_);
  if (info == nullptr || !file) return false;
  // The heap chosen here also serves later decodes and row runs, which do not set it again.
  heap_ = pixels != nullptr ? pixels->GetHeap() : nullptr;
  SetImageError(0);
  return ReadHeaderFrom(OpenReader(file, offset, length, {}), info, pixels, palette);
}

bool PngDecoder::ReadHeaderFromMemory(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                      ImageBuffer* pixels, ImageBuffer* palette) {
  ScopedLock<Mutex> hold(*mutex_);
  if (info == nullptr || !HasBytes(memory)) {
    return false;
  }
  heap_ = pixels != nullptr ? pixels->GetHeap() : nullptr;
  SetImageError(0);
  return ReadHeaderFrom(OpenReader({}, 0, 0, memory), info, pixels, palette);
}

// Expects a reader whose info has been read. Rgba8888 and Index8 rows are written by libpng
// straight into `out`; Index4 rows go through the reader's row buffer and are repacked.
bool PngDecoder::DecodeRows(PngReader* reader, ImageInfo* info, uint8_t* out, uint64_t out_size,
                            ImageCancelFunction cancel, void* cancel_argument) {
  // The file must still be the one whose header was read.
  if (reader->width != static_cast<uint32_t>(info->source_width) ||
      reader->height != static_cast<uint32_t>(info->source_height) ||
      reader->width != static_cast<uint32_t>(info->output_width) ||
      reader->height != static_cast<uint32_t>(info->output_height)) {
    return NotTheImageRead(*reader);
  }
  const uint64_t pitch = info->GetRowPitch(0);
  // The last row needs only its own bytes, not a full pitch: 3 rows of 3 bytes at a pitch of 4
  // need 2 * 4 + 3 = 11 bytes.
  if (pitch < row_bytes_ || (reader->height != 0 && (reader->height - 1) * pitch + row_bytes_ > out_size)) {
    return false;
  }
  if (!reader->ApplyTransforms(transform_flags_)) return LibpngFailed(*reader);
  const bool packed = info->pixel_format == PixelFormat::Index4;
  uint32_t libpng_row = 0;
  int32_t passes = 1;
  if (!reader->StartImage(&libpng_row, &passes)) return LibpngFailed(*reader);
  if (packed) {
    // The rows libpng writes are the file's, 2 or 4 bits a pixel.
    reader->row_buffer = static_cast<uint8_t*>(ImageAlloc(heap_, libpng_row));
    if (reader->row_buffer == nullptr) return Failed(kImageErrorNoMemory);
    // libpng keeps the bits past a row's last pixel as it finds them: they
    // must not carry old memory into the repacked row's last byte.
    std::memset(reader->row_buffer, 0, libpng_row);
  } else if (libpng_row > row_bytes_) {
    // libpng would write straight into the output here, so a longer row would spill into the next
    // one or past the end of the buffer.
    tovKernelPrintf("[ERROR]PngDecoder: rows of %u bytes for %u: %08x\n", libpng_row, row_bytes_,
                    kImageErrorBrokenData);
    return Failed(kImageErrorBrokenData);
  }
  // Each pass of an interlaced picture visits all the rows again and adds pixels to what earlier
  // passes left there; other pictures have one pass.
  for (int32_t pass = 0; pass < passes; ++pass) {
    for (uint32_t y = 0; y < reader->height; ++y) {
      // Asked before each row of each pass; a cancelled decode leaves the rows written so far in
      // the buffer.
      if (cancel != nullptr && cancel(cancel_argument) != 0) return Failed(kImageErrorCancelled);
      uint8_t* row = out + y * pitch;
      if (!reader->ReadRow(packed ? reader->row_buffer : row)) return LibpngFailed(*reader);
      if (packed) RepackRow(reader->row_buffer, reader->width, reader->bit_depth, row);
    }
  }
  // The data after the last row must be readable too, otherwise the decode fails although the
  // pixels are all in place.
  if (!reader->ReadEnd()) return LibpngFailed(*reader);
  return true;
}

// Relies on the row size and flags of an earlier header read. Output buffers are checked before
// the reader is opened, and the palette is written before the pixels.
bool PngDecoder::DecodeFrom(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                            const SharedRef<MemBuffer>& memory, ImageInfo* info,
                            ImageBuffer* pixels, ImageBuffer* palette, ImageCancelFunction cancel,
                            void* cancel_argument) {
  SetImageError(0);
  // A negative height counts as 0; cast directly, it would become a huge 64-bit row count.
  const uint64_t rows = static_cast<uint64_t>(std::max(info->output_height, 0));
  const ImageEntry* out = SingleEntry(pixels, uint64_t{row_bytes_} * rows);
  if (out == nullptr) return false;
  const ImageEntry* palette_out = nullptr;
  if (info->palette_count != 0) {
    palette_out = SingleEntry(palette, uint64_t{info->palette_count} * 4);
    if (palette_out == nullptr) return false;
  }
  std::unique_ptr<PngReader> reader = OpenReader(file, offset, length, memory);
  if (reader == nullptr) return false;
  bool ok = reader->ReadInfo() || LibpngFailed(*reader);
  if (ok && palette_out != nullptr) {
    const uint32_t count = info->palette_count;
    uint8_t* p = palette_out->data;
    // The whole table is filled, even where the file gives fewer colours: with 3 colours in a
    // 16-entry palette, entries 3 to 15 become opaque black, so no entry keeps old memory.
    for (uint32_t i = 0; i < count; ++i) {
      const bool given = reader->palette != nullptr && i < static_cast<uint32_t>(reader->palette_count);
      p[4 * i] = given ? reader->palette[i].red : 0;
      p[4 * i + 1] = given ? reader->palette[i].green : 0;
      p[4 * i + 2] = given ? reader->palette[i].blue : 0;
      p[4 * i + 3] = 255;
    }
    png_bytep alphas = nullptr;
    int32_t alpha_count = 0;
    if (reader->GetTransparency(&alphas, &alpha_count)) {
      // The file may give alphas for only its first entries; the rest keep 255. The test against
      // `count` keeps a longer list inside the table.
      for (uint32_t i = 0; i < count && i < static_cast<uint32_t>(alpha_count); ++i) {
        p[4 * i + 3] = alphas[i];
      }
    }
  }
  if (ok) ok = DecodeRows(reader.get(), info, out->data, out->size, cancel, cancel_argument);
  reader->Destroy();
  return ok;
}

bool PngDecoder::Decode(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                        ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette,
                        ImageCancelFunction cancel, void* cancel_argument) {
  ScopedLock<Mutex> hold(*mutex_);
  if (info == nullptr || pixels == nullptr || !file) return false;
  return DecodeFrom(file, offset, length, {}, info, pixels, palette, cancel, cancel_argument);
}

bool PngDecoder::DecodeFromMemory(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                  ImageBuffer* pixels, ImageBuffer* palette,
                                  ImageCancelFunction cancel, void* cancel_argument) {
  ScopedLock<Mutex> hold(*mutex_);
  if (info == nullptr || pixels == nullptr || !HasBytes(memory)) {
    return false;
  }
  return DecodeFrom({}, 0, 0, memory, info, pixels, palette, cancel, cancel_argument);
}

// PNG pixels are compressed, so no entry could point at them in the source data.
bool PngDecoder::DecodeInPlace(const SharedRef<MemBuffer>&, ImageInfo*, ImageBuffer*,
                               ImageBuffer*) {
  return false;
}

// Starting a run drops the reader of an earlier one. If the info cannot be read, the reader stays
// in rows_ until EndRows, the next start or the destructor.
bool PngDecoder::BeginRowsFrom(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                               const SharedRef<MemBuffer>& memory) {
  ScopedLock<Mutex> hold(*mutex_);
  SetImageError(0);
  if (rows_ != nullptr) rows_->Destroy();
  rows_ = OpenReader(file, offset, length, memory);
  return rows_ != nullptr && (rows_->ReadInfo() || LibpngFailed(*rows_));
}

bool PngDecoder::BeginRows(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                           ImageInfo*) {
  if (!file) return false;
  return BeginRowsFrom(file, offset, length, {});
}

bool PngDecoder::BeginRowsFromMemory(const SharedRef<MemBuffer>& memory, ImageInfo*) {
  if (!HasBytes(memory)) return false;
  return BeginRowsFrom({}, 0, 0, memory);
}

// Needs a started run and a pixel buffer of exactly one entry. It applies the transforms,
// allocates the row buffer and starts the image; until that buffer exists, ReadRow and SkipRow
// return false.
bool PngDecoder::PrepareRows(ImageInfo* info, ImageBuffer* pixels, uint32_t* row_bytes,
                             uint8_t* top_down) {
  if (rows_ == nullptr || info == nullptr || pixels == nullptr || pixels->GetEntryCount() != 1) {
    return false;
  }
  if (!rows_->ApplyTransforms(transform_flags_) || !rows_->ReadInfo()) {
    return LibpngFailed(*rows_);
  }
  // The rows are read from the file as it is now: it must still be the
  // image whose header sized the run.
  if (rows_->width != static_cast<uint32_t>(info->source_width) ||
      rows_->height != static_cast<uint32_t>(info->source_height)) {
    return NotTheImageRead(*rows_);
  }
  // Row mode gives Rgba8888 rows of the source width.
  const uint64_t buffer_size = uint64_t{rows_->width} * 4;
  // Preparing the same run again replaces the buffer. It holds a full source row even for a narrow
  // clip, because libpng delivers whole rows.
  GlobalFree(rows_->row_buffer);
  rows_->row_buffer = static_cast<uint8_t*>(ImageAlloc(heap_, buffer_size));
  if (rows_->row_buffer == nullptr) return Failed(kImageErrorNoMemory);
  const ImageRect clip = info->clip_rect;
  if (clip.width < 1 || clip.height < 1) return false;
  const bool whole = clip.x == 0 && clip.y == 0 && clip.width == info->source_width &&
                     clip.height == info->source_height;
  // The caller's row covers the clip only: 100 columns of a 640-pixel picture make 400 bytes,
  // while the row buffer has 2560.
  if (row_bytes != nullptr) {
    *row_bytes = 4 * static_cast<uint32_t>(whole ? info->source_width : clip.width);
  }
  if (top_down != nullptr) *top_down = 1;
  rows_clip_ = clip;
  uint32_t libpng_row = 0;
  // No pass count is asked for, since row mode is chosen only for pictures that are not
  // interlaced.
  if (!rows_->StartImage(&libpng_row, nullptr)) return LibpngFailed(*rows_);
  if (libpng_row > buffer_size) {
    tovKernelPrintf("[ERROR]PngDecoder: rows of %u bytes for %llu: %08x\n", libpng_row,
                    static_cast<unsigned long long>(buffer_size), kImageErrorBrokenData);
    return Failed(kImageErrorBrokenData);
  }
  return true;
}

// Rows can be reached only in file order, so an unwanted one is still decoded into the row buffer,
// where the next read overwrites it.
bool PngDecoder::SkipRow() {
  if (rows_ == nullptr || rows_->row_buffer == nullptr) return false;
  if (!rows_->ReadRow(rows_->row_buffer)) return LibpngFailed(*rows_);
  return true;
}

// Clips columns only; rows above the clip are passed with SkipRow. With x = 10 and width = 100 it
// copies 400 bytes from byte 40 of the source row.
bool PngDecoder::ReadRow(uint8_t* row, uint32_t row_size, const ImageRect& clip) {
  if (rows_ == nullptr || rows_->row_buffer == nullptr || row == nullptr) return false;
  // Only columns of the source row, and only as many pixels as `row` holds.
  const int64_t width = rows_->width;
  // The sum is made in 64 bits so that a large x and width cannot wrap. A refused clip consumes no
  // row.
  if (clip.x < 0 || clip.width < 1 || int64_t{clip.x} + clip.width > width ||
      uint64_t{4} * static_cast<uint64_t>(clip.width) > row_size) {
    return false;
  }
  if (!rows_->ReadRow(rows_->row_buffer)) return LibpngFailed(*rows_);
  std::memcpy(row, rows_->row_buffer + uint64_t{4} * static_cast<uint64_t>(clip.x),
              uint64_t{4} * static_cast<uint64_t>(clip.width));
  return true;
}

// Reads the rows the caller left over, since the end of the file can be checked only after the
// last one: a run stopped after 100 of 480 rows reads 380 more here. Call it before EndRows, which
// drops the reader.
bool PngDecoder::FinishRows() {
  if (rows_ == nullptr) return false;
  // Without a prepared run there is nothing to read into, and the call fails.
  bool ok = rows_->row_buffer != nullptr;
  while (ok && rows_->rows_read < rows_->height) ok = rows_->ReadRow(rows_->row_buffer);
  if (ok) ok = rows_->ReadEnd();
  // After a failed run the first failure's code stands.
  if (!ok && GetImageError() == 0) LibpngFailed(*rows_);
  return ok;
}

// Succeeds without a run too, so it can be called after a failed start or twice.
bool PngDecoder::EndRows() {
  if (rows_ != nullptr) rows_->Destroy();
  rows_.reset();
  return true;
}

}  // namespace qel

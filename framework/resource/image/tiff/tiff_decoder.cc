/*
 * Decodes TIFF images through libtiff, which gets its bytes by callbacks from an ImageStream. The
 * header calls choose RGBA output or 4-bit or 8-bit indices with a palette, and set the mode: rows
 * for untiled images without a palette, whole for the others. A whole decode opens, decodes and
 * closes within one call under the mutex. A row run keeps its own stream and handle open between
 * calls, in the order begin, prepare, skip or read, finish, end. The later calls use row_bytes_
 * and heap_ as the header call left them, so a header call has to come first.
 */
#include "framework/resource/image/tiff/tiff_decoder.h"

#include <tiffio.h>

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>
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

// libtiff's RGBA words hold red in their low byte: on this little-endian
// host a raster row is already R, G, B, A bytes.
static_assert(std::endian::native == std::endian::little);

// libtiff's RGBA reads go on past damaged data unless told to stop; a
// damaged strip or tile must fail the decode.
constexpr int kStopOnError = 1;

// No single block libtiff takes for one image may be larger.
constexpr tmsize_t kMaxLibraryAlloc = tmsize_t{256} << 20;

// libtiff hands back the TiffSource given at opening, so that object must outlive the TIFF handle.
ImageStream* StreamOf(thandle_t handle) { return static_cast<TiffSource*>(handle)->stream; }

tmsize_t StreamRead(thandle_t handle, void* buffer, tmsize_t count) {
  if (count <= 0) return 0;
  return static_cast<tmsize_t>(StreamOf(handle)->Read(buffer, static_cast<size_t>(count)));
}
tmsize_t StreamWrite(thandle_t, void*, tmsize_t) { return 0; }
toff_t StreamSeek(thandle_t handle, toff_t offset, int origin) {
  // libtiff passes a backward move from the current position as a wrapped
  // unsigned offset.
  const int64_t at = StreamOf(handle)->Seek(static_cast<int64_t>(offset), origin);
  return at < 0 ? static_cast<toff_t>(-1) : static_cast<toff_t>(at);
}
int StreamClose(thandle_t) { return 0; }
toff_t StreamSize(thandle_t handle) { return StreamOf(handle)->Size(); }
// A memory image is mapped where it lies. libtiff reads uncompressed tiles
// through its RGBA interface only from a mapping, so a file region holding
// them is loaded whole (the stream frees the block).
int StreamMap(thandle_t handle, void** base, toff_t* size) {
  // Answering 0 tells libtiff that there is no mapping, and it then uses the read and seek
  // callbacks. A memory image's block comes back as it lies; a file region is loaded only after
  // Open has set load_file.
  auto* source = static_cast<TiffSource*>(handle);
  if (!source->stream->IsMemory() && !source->load_file) return 0;
  uint64_t bytes = 0;
  const uint8_t* data = source->stream->Load(source->heap, &bytes, &source->out_of_memory);
  if (data == nullptr) return 0;
  *base = const_cast<uint8_t*>(data);
  *size = bytes;
  return 1;
}
// The mapped bytes belong to the stream or to the caller's block, so there is nothing to undo
// here.
void StreamUnmap(thandle_t, void*, toff_t) {}

bool UncompressedTiles(TIFF* tif) {
  uint16_t compression = 0;
  return TIFFIsTiled(tif) != 0 && TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression) == 1 &&
         compression == COMPRESSION_NONE;
}

int LogError(TIFF*, void*, const char* module, const char* format, va_list arguments) {
  char message[512];
  std::vsnprintf(message, sizeof(message), format, arguments);
  tovKernelPrintf("[ERROR]TiffDecoder: %s: %s\n", module != nullptr ? module : "", message);
  // The answer 1 tells libtiff that the message has been handled, so its global handler is not
  // called as well.
  return 1;
}

int LogWarning(TIFF*, void*, const char* module, const char* format, va_list arguments) {
  char message[512];
  std::vsnprintf(message, sizeof(message), format, arguments);
  tovKernelPrintf("[WARNING]TiffDecoder: %s: %s: %x\n", module != nullptr ? module : "", message,
                  0u);
  return 1;
}

// A block of the decoder's heap, freed when the scope ends.
class Block {
 public:
  // A size of 0 takes no memory and leaves the block null, which RgbaStrips uses when it needs no
  // raster; Ok is then false too.
  Block(HeapAllocator* heap, uint64_t size)
      : data_(size != 0 ? ImageAlloc(heap, size) : nullptr) {}
  ~Block() { GlobalFree(data_); }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  template <typename T>
  T* As() const {
    return static_cast<T*>(data_);
  }
  bool Ok() const { return data_ != nullptr; }

 private:
  void* data_;
};

// Closes libtiff when the scope ends.
class TiffHandle {
 public:
  explicit TiffHandle(TIFF* tif) : tif_(tif) {}
  ~TiffHandle() {
    if (tif_ != nullptr) TIFFClose(tif_);
  }
  TiffHandle(const TiffHandle&) = delete;
  TiffHandle& operator=(const TiffHandle&) = delete;
  TIFF* get() const { return tif_; }

 private:
  TIFF* tif_;
};

struct Output {
  int32_t format = PixelFormat::None;
  uint64_t row_bytes = 0;
  uint32_t palette_entries = 0;
};

// The output a photometric interpretation, sample count and depth give, or
// format -1 when they are refused.
Output ChooseOutput(uint16_t photometric, uint16_t samples, uint16_t bits, uint32_t width) {
  Output out;
  const auto rgba = [&]() {
    out.format = PixelFormat::Rgba8888;
    out.row_bytes = uint64_t{width} * 4;
  };
  switch (photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_LOGL:
      if (samples == 1) rgba();
      break;
    case PHOTOMETRIC_RGB:
    case PHOTOMETRIC_YCBCR:
    case PHOTOMETRIC_CIELAB:
    case PHOTOMETRIC_ICCLAB:
    case PHOTOMETRIC_ITULAB:
    case PHOTOMETRIC_LOGLUV:
      if (samples == 3 || samples == 4) rgba();
      break;
    case PHOTOMETRIC_SEPARATED:
      if (samples == 4) rgba();
      break;
    case PHOTOMETRIC_PALETTE:
      if (samples != 1) break;
      if (bits == 4) {
        out.format = PixelFormat::Index4;
        // Two pixels share a byte, and an odd last pixel takes a byte of its own: 5 pixels need 3
        // bytes.
        out.row_bytes = (uint64_t{width} + 1) / 2;
        out.palette_entries = 16;
      } else if (bits == 8) {
        out.format = PixelFormat::Index8;
        out.row_bytes = width;
        out.palette_entries = 256;
      }
      break;
    default:
      break;
  }
  return out;
}

bool Cancelled(ImageCancelFunction cancel, void* argument) {
  if (cancel == nullptr || cancel(argument) == 0) return false;
  // The code set here survives Finished, which fills one in only when none is there, so a
  // cancelled decode is not reported as broken data.
  SetImageError(kImageErrorCancelled);
  return true;
}

// Sets the image error alone; Finished or Failed then puts a code into the decoder's error word.
// The false answer lets callers return the call directly.
bool Refused(const char* what, uint32_t value) {
  tovKernelPrintf("[ERROR]TiffDecoder: %s %u: %08x\n", what, value, kImageErrorUnsupported);
  SetImageError(kImageErrorUnsupported);
  return false;
}

void SwapNibbles(const uint8_t* in, uint64_t count, uint8_t* out) {
  // TIFF keeps the left pixel of a pair in the high four bits, and the Index4 rows written here
  // have it in the low four: 0x12 becomes 0x21. The cast drops the bits that the left shift pushes
  // past the byte.
  for (uint64_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>((in[i] >> 4) | (in[i] << 4));
}

// Where the decoded rows go.
struct Target {
  uint8_t* data;
  uint64_t pitch;
  uint32_t width;
  uint32_t height;
  HeapAllocator* heap;
  ImageCancelFunction cancel;
  void* cancel_argument;
};

// Rows per strip as libtiff gives them, lowered to the height (a file
// without the tag is one strip); 0 when they are refused.
uint32_t RowsPerStrip(TIFF* tif, uint32_t height) {
  uint32_t rows = 0;
  if (TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows) != 1 || rows == 0) return 0;
  // The tag's default is far above any height, so it is cut down before the limit below is tested:
  // 4294967295 rows for a 100-row image become 100. The lowered value is also stored in the
  // handle, since libtiff's own strip calls read the tag.
  if (rows > height) {
    rows = height;
    static_cast<void>(TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rows));
  }
  if (rows > TiffDecoder::kMaxRowsPerStrip) {
    Refused("rows per strip", rows);
    return 0;
  }
  return rows;
}

// Strip by strip through one RGBA reader asked for top-down rows, each strip
// straight into the destination when its rows are packed, else through a
// strip raster.
bool RgbaStrips(TIFF* tif, const Target& t) {
  const uint32_t rows_per_strip = RowsPerStrip(tif, t.height);
  if (rows_per_strip == 0) return false;
  const uint64_t row_bytes = uint64_t{t.width} * 4;
  // libtiff can write packed rows directly, as the reader places rows width pixels apart. With
  // width 100 and a pitch of 512, the 400-byte rows go through the raster instead.
  const bool packed = t.pitch == row_bytes;
  Block raster(t.heap, packed ? 0 : uint64_t{t.width} * rows_per_strip * 4);
  if (!packed && !raster.Ok()) {
    SetImageError(kImageErrorNoMemory);
    return false;
  }
  char message[1024] = {};
  TIFFRGBAImage reader{};
  if (TIFFRGBAImageOK(tif, message) != 1 ||
      TIFFRGBAImageBegin(&reader, tif, kStopOnError, message) != 1) {
    tovKernelPrintf("[ERROR]TiffDecoder: %s\n", message);
    return false;
  }
  // Without this the reader would give bottom-up rows, its default, and each strip would come out
  // upside down.
  reader.req_orientation = ORIENTATION_TOPLEFT;
  // A successful Begin has to be matched by TIFFRGBAImageEnd, so the loop records a failure in ok
  // instead of returning.
  bool ok = true;
  for (uint32_t top = 0; ok && top < t.height; top += rows_per_strip) {
    if (Cancelled(t.cancel, t.cancel_argument)) {
      ok = false;
      break;
    }
    const uint32_t rows = std::min(rows_per_strip, t.height - top);
    reader.row_offset = static_cast<int>(top);
    reader.col_offset = 0;
    uint8_t* out = t.data + uint64_t{top} * t.pitch;
    uint32_t* into = packed ? reinterpret_cast<uint32_t*>(out) : raster.As<uint32_t>();
    ok = TIFFRGBAImageGet(&reader, into, t.width, rows) == 1;
    for (uint32_t r = 0; ok && !packed && r < rows; ++r) {
      std::memcpy(out + uint64_t{r} * t.pitch, raster.As<uint8_t>() + uint64_t{r} * row_bytes,
                  row_bytes);
    }
  }
  TIFFRGBAImageEnd(&reader);
  return ok;
}

// A side of 0 is refused because the tile loops step by it and would never end.
bool TileSize(TIFF* tif, uint32_t* width, uint32_t* length) {
  if (TIFFGetFieldDefaulted(tif, TIFFTAG_TILEWIDTH, width) != 1 ||
      TIFFGetFieldDefaulted(tif, TIFFTAG_TILELENGTH, length) != 1 || *width == 0 ||
      *length == 0) {
    return false;
  }
  if (*width > TiffDecoder::kMaxTileSide) return Refused("tile width", *width);
  if (*length > TiffDecoder::kMaxTileSide) return Refused("tile length", *length);
  return true;
}

bool RgbaTiles(TIFF* tif, const Target& t) {
  uint32_t tw = 0;
  uint32_t tl = 0;
  if (!TileSize(tif, &tw, &tl)) return false;
  Block raster(t.heap, uint64_t{tw} * tl * 4);
  if (!raster.Ok()) {
    SetImageError(kImageErrorNoMemory);
    return false;
  }
  for (uint32_t y = 0; y < t.height; y += tl) {
    const uint32_t rows = std::min(tl, t.height - y);
    for (uint32_t x = 0; x < t.width; x += tw) {
      if (Cancelled(t.cancel, t.cancel_argument)) return false;
      // libtiff fills a whole tile raster even where the tile hangs over the image's edge, so only
      // the rows and columns inside the image are copied below.
      if (TIFFReadRGBATileExt(tif, x, y, raster.As<uint32_t>(), kStopOnError) != 1) return false;
      const uint32_t columns = std::min(tw, t.width - x);
      // The tile's top row is the raster's last.
      for (uint32_t r = 0; r < rows; ++r) {
        // For a tile 64 rows high, output row 0 comes from raster row 63; a bottom tile with 36
        // rows in the image uses raster rows 63 down to 28.
        std::memcpy(t.data + (uint64_t{y} + r) * t.pitch + uint64_t{x} * 4,
                    raster.As<uint8_t>() + uint64_t{tl - 1 - r} * tw * 4, uint64_t{columns} * 4);
      }
    }
  }
  return true;
}

bool PaletteStrips(TIFF* tif, const Target& t, uint16_t bits, uint64_t row_bytes) {
  const tmsize_t scanline = TIFFScanlineSize(tif);
  if (scanline <= 0) return false;
  // At 8 bits libtiff writes the scanline straight into the output row, so a scanline longer than
  // the pitch would run into the next row, or past the buffer at the last one.
  if (static_cast<uint64_t>(scanline) > t.pitch) {
    return Refused("scanline bytes", static_cast<uint32_t>(std::min<tmsize_t>(scanline, UINT32_MAX)));
  }
  // The block holds a whole scanline for libtiff to write and at least row_bytes for SwapNibbles
  // to read.
  Block row(t.heap, std::max<uint64_t>(static_cast<uint64_t>(scanline), row_bytes));
  if (!row.Ok()) {
    SetImageError(kImageErrorNoMemory);
    return false;
  }
  for (uint32_t y = 0; y < t.height; ++y) {
    if (Cancelled(t.cancel, t.cancel_argument)) return false;
    uint8_t* out = t.data + uint64_t{y} * t.pitch;
    if (bits == 8) {
      if (TIFFReadScanline(tif, out, y, 0) == -1) return false;
    } else {
      if (TIFFReadScanline(tif, row.As<uint8_t>(), y, 0) == -1) return false;
      SwapNibbles(row.As<uint8_t>(), row_bytes, out);
    }
  }
  return true;
}

bool PaletteTiles(TIFF* tif, const Target& t, uint16_t bits, uint64_t row_bytes) {
  uint32_t tw = 0;
  uint32_t tl = 0;
  if (!TileSize(tif, &tw, &tl)) return false;
  const tmsize_t tile_bytes = TIFFTileSize(tif);
  const tmsize_t tile_row = TIFFTileRowSize(tif);
  // The copy loop reads up to tl rows of tile_row bytes, so all of them have to lie in the block
  // of tile_bytes.
  if (tile_bytes <= 0 || tile_row <= 0 || tile_row * static_cast<tmsize_t>(tl) > tile_bytes) {
    return false;
  }
  Block tile(t.heap, static_cast<uint64_t>(tile_bytes));
  if (!tile.Ok()) {
    SetImageError(kImageErrorNoMemory);
    return false;
  }
  for (uint32_t y = 0; y < t.height; y += tl) {
    const uint32_t rows = std::min(tl, t.height - y);
    for (uint32_t x = 0; x < t.width; x += tw) {
      if (Cancelled(t.cancel, t.cancel_argument)) return false;
      if (TIFFReadTile(tif, tile.As<uint8_t>(), x, y, 0, 0) == -1) return false;
      // The tile's first byte in the output row: at 4 bits a tile at x 64 starts at byte 32. In a
      // 100-pixel row of 50 bytes, such a tile 64 pixels wide then copies the smaller of 32 and
      // 18, so 18 bytes.
      const uint64_t at = uint64_t{x} * bits / 8;
      if (at >= row_bytes) continue;
      const uint64_t bytes = std::min<uint64_t>(static_cast<uint64_t>(tile_row), row_bytes - at);
      for (uint32_t r = 0; r < rows; ++r) {
        const uint8_t* in = tile.As<uint8_t>() + uint64_t{r} * static_cast<uint64_t>(tile_row);
        uint8_t* out = t.data + (uint64_t{y} + r) * t.pitch + at;
        if (bits == 8) {
          std::memcpy(out, in, bytes);
        } else {
          SwapNibbles(in, bytes, out);
        }
      }
    }
  }
  return true;
}

bool WriteColourMap(TIFF* tif, uint16_t bits, uint8_t* out) {
  uint16_t* red = nullptr;
  uint16_t* green = nullptr;
  uint16_t* blue = nullptr;
  if (TIFFGetFieldDefaulted(tif, TIFFTAG_COLORMAP, &red, &green, &blue) != 1 || red == nullptr ||
      green == nullptr || blue == nullptr) {
    tovKernelPrintf("[ERROR]TiffDecoder: palette image without a colour map\n");
    return false;
  }
  // The count is 16 or 256: DecodeFrom has matched the depth to the palette format, and its
  // callers have checked that the palette entry has 4 bytes for each colour.
  const uint32_t count = 1u << bits;
  // TIFF colour maps hold 16-bit values, but a map whose values all stay below 256 is taken as
  // 8-bit. One larger value makes the whole map wide: 65535 / 256 gives 255, while in a narrow map
  // 200 stays 200.
  bool wide = false;
  for (uint32_t i = 0; i < count && !wide; ++i) {
    wide = red[i] >= 256 || green[i] >= 256 || blue[i] >= 256;
  }
  for (uint32_t i = 0; i < count; ++i) {
    out[4 * i] = static_cast<uint8_t>(wide ? red[i] / 256 : red[i]);
    out[4 * i + 1] = static_cast<uint8_t>(wide ? green[i] / 256 : green[i]);
    out[4 * i + 2] = static_cast<uint8_t>(wide ? blue[i] / 256 : blue[i]);
    out[4 * i + 3] = 255;
  }
  return true;
}

}  // namespace

// There are two streams because a row run keeps its source set from BeginRows to EndRows, while
// header reads and whole decodes set and clear theirs within one call.
TiffDecoder::TiffDecoder() : mutex_(std::make_unique<Mutex>("TovQelImageTifMutex")) {
  if (GlobalPtr<ImageStream> made = MakeGlobal<ImageStream>()) stream_ = made.Take();
  if (GlobalPtr<ImageStream> made = MakeGlobal<ImageStream>()) row_stream_ = made.Take();
}

TiffDecoder::~TiffDecoder() {
  GlobalFree(strip_buffer_);
  // The row handle still points at row_source_ and its stream, so it is closed here, before the
  // members are destroyed.
  if (rows_ != nullptr) TIFFClose(rows_);
  mutex_.reset();
}

// Common end of the decode calls and of failing row calls. A code set earlier, such as a cancel or
// a refused size, is kept; otherwise the failure is put down to missing memory if loading the
// image ran out of it, and to broken data if not. The result also goes into the decoder's error
// word.
bool TiffDecoder::Finished(bool ok, const TiffSource& source) {
  if (ok) return true;
  // libtiff's read failures carry no code of their own.
  if (GetImageError() == 0) {
    if (source.out_of_memory) {
      tovKernelPrintf("[ERROR]TiffDecoder: no memory to load the image: %08x\n",
                      kImageErrorNoMemory);
    }
    SetImageError(source.out_of_memory ? kImageErrorNoMemory : kImageErrorBrokenData);
  }
  SetError(GetImageError());
  return false;
}

bool TiffDecoder::Failed(int32_t code) {
  SetImageError(code);
  SetError(code);
  return false;
}

TIFF* TiffDecoder::Open(ImageStream* stream, const SharedRef<File>& file, uint64_t offset,
                        uint32_t length, const SharedRef<MemBuffer>& memory) {
  if (stream == nullptr) return nullptr;
  if (memory) {
    stream->SetMemory(memory->ConstData(), memory->Size());
  } else {
    stream->SetFile(file, offset, length);
  }
  // The source has to go with the stream: a header read or whole decode in the middle of a row run
  // must not overwrite the TiffSource that rows_ still uses.
  TiffSource* source = stream == row_stream_.get() ? &row_source_ : &whole_source_;
  *source = TiffSource{stream, heap_, false};
  TIFF* tif = OpenLibrary(source);
  // libtiff asks for the mapping while it opens, so a handle opened without one cannot gain it
  // later. It is closed, load_file is set, and the second opening makes StreamMap load the region.
  if (tif != nullptr && !stream->IsMemory() && UncompressedTiles(tif)) {
    TIFFClose(tif);
    source->load_file = true;
    tif = OpenLibrary(source);
  }
  return tif;
}

TIFF* TiffDecoder::OpenLibrary(TiffSource* source) {
  // The second opening finds the stream wherever the first one left it, so each opening starts
  // from the image's first byte.
  if (!source->stream->Rewind()) {
    tovKernelPrintf("[ERROR]TiffDecoder: the image's start cannot be reached: %08x\n",
                    kImageErrorSourceSeek);
    Failed(kImageErrorSourceSeek);
    return nullptr;
  }
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (options == nullptr) return nullptr;
  TIFFOpenOptionsSetErrorHandlerExtR(options, LogError, this);
  TIFFOpenOptionsSetWarningHandlerExtR(options, LogWarning, this);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxLibraryAlloc);
  TIFF* tif = TIFFClientOpenExt("dummy", "r", source, StreamRead, StreamWrite, StreamSeek,
                                StreamClose, StreamSize, StreamMap, StreamUnmap, options);
  TIFFOpenOptionsFree(options);
  return tif;
}

bool TiffDecoder::ReadHeaderFrom(TIFF* tif, ImageInfo* info, ImageBuffer* pixels,
                                 ImageBuffer* palette) {
  uint16_t bits = 0;
  uint16_t samples = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t photometric = 0;
  if (TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits) != 1 || bits < 1 || bits > 16 ||
      TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples) != 1 || samples < 1 ||
      TIFFGetFieldDefaulted(tif, TIFFTAG_IMAGEWIDTH, &width) != 1 ||
      TIFFGetFieldDefaulted(tif, TIFFTAG_IMAGELENGTH, &height) != 1) {
    return false;
  }
  if (width > kMaxSide || height > kMaxSide) {
    Refused(width > kMaxSide ? "width" : "height", std::max(width, height));
    // Refused has logged the side and set the image error; Failed adds the decoder's error word,
    // since the header calls do not pass through Finished.
    return Failed(kImageErrorUnsupported);
  }
  info->output_width = static_cast<int32_t>(width);
  info->output_height = static_cast<int32_t>(height);
  info->valid_rect = {0, 0, info->output_width, info->output_height};
  info->file_format = ImageFileFormat::Tiff;
  info->pixel_order = MemoryLayout::Linear;
  info->level_layout = 2;
  info->frame_type = 1;
  info->row_alignment = 1;
  info->row_count_alignment = 1;
  if (TIFFGetFieldDefaulted(tif, TIFFTAG_PHOTOMETRIC, &photometric) != 1) return false;
  const Output out = ChooseOutput(photometric, samples, bits, width);
  if (out.format == PixelFormat::None) {
    tovKernelPrintf("[ERROR]TiffDecoder: photometric %u with %u samples of %u bits: %08x\n",
                    photometric, samples, bits, kImageErrorUnsupported);
    return Failed(kImageErrorUnsupported);
  }
  info->pixel_format = out.format;
  info->palette_count = out.palette_entries;
  info->palette_format = out.palette_entries != 0 ? PixelFormat::Rgba8888 : PixelFormat::None;
  // Kept for the decode calls, which check the pixel buffer against it and use it as the row
  // length of indexed images.
  row_bytes_ = static_cast<uint32_t>(out.row_bytes);
  // The row calls read RGBA strips, so they can serve neither indices nor tiles.
  SetMode(out.palette_entries != 0 || TIFFIsTiled(tif) != 0 ? DecodeMode::Whole
                                                            : DecodeMode::Rows);
  if (pixels == nullptr || !pixels->Init(1, 1)) return false;
  if (out.palette_entries != 0 && (palette == nullptr || !palette->Init(1, 1))) return false;
  return true;
}

bool TiffDecoder::ReadHeader(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                             ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette) {
  ScopedLock<Mutex> hold(*mutex_);
  if (info == nullptr || !file) return false;
  // The caller's heap is remembered here for the later decode and row calls, which take their
  // blocks from it without asking the buffer again.
  heap_ = pixels != nullptr ? pixels->GetHeap() : nullptr;
  SetImageError(0);
  bool ok = false;
  {
    // The inner scope closes libtiff before the stream is cleared, because the handle may be
    // mapped onto a block that Clear frees.
    TiffHandle tif(Open(stream_.get(), file, offset, length, {}));
    ok = tif.get() != nullptr && ReadHeaderFrom(tif.get(), info, pixels, palette);
  }
  stream_->Clear();
  return ok;
}

bool TiffDecoder::ReadHeaderFromMemory(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                       ImageBuffer* pixels, ImageBuffer* palette) {
  ScopedLock<Mutex> hold(*mutex_);
  if (info == nullptr || !HasBytes(memory)) {
    return false;
  }
  heap_ = pixels != nullptr ? pixels->GetHeap() : nullptr;
  SetImageError(0);
  bool ok = false;
  {
    TiffHandle tif(Open(stream_.get(), {}, 0, 0, memory));
    ok = tif.get() != nullptr && ReadHeaderFrom(tif.get(), info, pixels, palette);
  }
  stream_->Clear();
  return ok;
}

bool TiffDecoder::DecodeFrom(TIFF* tif, ImageInfo* info, ImageBuffer* pixels,
                             ImageBuffer* palette, ImageCancelFunction cancel,
                             void* cancel_argument) {
  uint16_t photometric = 0;
  uint16_t bits = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  if (TIFFGetFieldDefaulted(tif, TIFFTAG_PHOTOMETRIC, &photometric) != 1 ||
      TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits) != 1 || bits < 1 || bits > 16 ||
      TIFFGetFieldDefaulted(tif, TIFFTAG_IMAGEWIDTH, &width) != 1 ||
      TIFFGetFieldDefaulted(tif, TIFFTAG_IMAGELENGTH, &height) != 1) {
    return false;
  }
  // The rows written are the file's: it must still be the image whose
  // header sized the buffers.
  if (width != static_cast<uint32_t>(info->output_width) ||
      height != static_cast<uint32_t>(info->output_height)) {
    tovKernelPrintf("[ERROR]TiffDecoder: %u x %u is not the image whose header was read\n", width,
                    height);
    return Failed(kImageErrorBrokenData);
  }
  const bool indexed = info->palette_count != 0;
  // Indexed and RGBA images take different paths and row sizes, so the file's kind and depth have
  // to agree with the info: Index4 needs 4 bits, Index8 needs 8.
  if (indexed != (photometric == PHOTOMETRIC_PALETTE) ||
      (indexed && bits != (info->pixel_format == PixelFormat::Index4 ? 4 : 8))) {
    return Failed(kImageErrorBrokenData);
  }
  const ImageEntry* out = pixels->GetEntry(0);
  const uint64_t pitch = info->GetRowPitch(0);
  const uint64_t row_bytes = indexed ? row_bytes_ : uint64_t{width} * 4;
  // The last row needs no padding: 100 rows of 400 bytes at a pitch of 512 take 99 x 512 + 400 =
  // 51088 bytes.
  if (pitch < row_bytes || (height != 0 && (uint64_t{height} - 1) * pitch + row_bytes > out->size)) {
    return false;
  }
  const Target target{out->data, pitch, width, height, heap_, cancel, cancel_argument};
  if (indexed) {
    if (!WriteColourMap(tif, bits, palette->GetEntry(0)->data)) return false;
    return TIFFIsTiled(tif) != 0 ? PaletteTiles(tif, target, bits, row_bytes)
                                 : PaletteStrips(tif, target, bits, row_bytes);
  }
  return TIFFIsTiled(tif) != 0 ? RgbaTiles(tif, target) : RgbaStrips(tif, target);
}

bool TiffDecoder::Decode(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                         ImageInfo* info, ImageBuffer* pixels, ImageBuffer* palette,
                         ImageCancelFunction cancel, void* cancel_argument) {
  ScopedLock<Mutex> hold(*mutex_);
  if (info == nullptr || pixels == nullptr || !file) return false;
  SetImageError(0);
  // A negative height counts as 0, so the cast cannot turn it into a huge row count.
  const uint64_t rows = static_cast<uint64_t>(std::max(info->output_height, 0));
  if (SingleEntry(pixels, uint64_t{row_bytes_} * rows) == nullptr) return false;
  if (info->palette_count != 0 &&
      SingleEntry(palette, uint64_t{info->palette_count} * 4) == nullptr) {
    return false;
  }
  bool ok = false;
  {
    TiffHandle tif(Open(stream_.get(), file, offset, length, {}));
    ok = tif.get() != nullptr &&
         DecodeFrom(tif.get(), info, pixels, palette, cancel, cancel_argument);
  }
  stream_->Clear();
  return Finished(ok, whole_source_);
}

bool TiffDecoder::DecodeFromMemory(const SharedRef<MemBuffer>& memory, ImageInfo* info,
                                   ImageBuffer* pixels, ImageBuffer* palette,
                                   ImageCancelFunction cancel, void* cancel_argument) {
  ScopedLock<Mutex> hold(*mutex_);
  if (info == nullptr || pixels == nullptr || !HasBytes(memory)) {
    return false;
  }
  SetImageError(0);
  const uint64_t rows = static_cast<uint64_t>(std::max(info->output_height, 0));
  if (SingleEntry(pixels, uint64_t{row_bytes_} * rows) == nullptr) return false;
  if (info->palette_count != 0 &&
      SingleEntry(palette, uint64_t{info->palette_count} * 4) == nullptr) {
    return false;
  }
  bool ok = false;
  {
    TiffHandle tif(Open(stream_.get(), {}, 0, 0, memory));
    ok = tif.get() != nullptr &&
         DecodeFrom(tif.get(), info, pixels, palette, cancel, cancel_argument);
  }
  stream_->Clear();
  return Finished(ok, whole_source_);
}

bool TiffDecoder::DecodeInPlace(const SharedRef<MemBuffer>&, ImageInfo*, ImageBuffer*,
                                ImageBuffer*) {
  return false;
}

bool TiffDecoder::BeginRowsFrom(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                                const SharedRef<MemBuffer>& memory) {
  ScopedLock<Mutex> hold(*mutex_);
  SetImageError(0);
  // The old handle goes first, because Open clears row_stream_, which that handle still reads
  // from.
  if (rows_ != nullptr) TIFFClose(rows_);
  rows_ = Open(row_stream_.get(), file, offset, length, memory);
  // libtiff's refusal of the file carries no code of its own.
  return rows_ != nullptr || Finished(false, row_source_);
}

bool TiffDecoder::BeginRows(const SharedRef<File>& file, uint64_t offset, uint32_t length,
                            ImageInfo*) {
  if (!file) return false;
  return BeginRowsFrom(file, offset, length, {});
}

bool TiffDecoder::BeginRowsFromMemory(const SharedRef<MemBuffer>& memory, ImageInfo*) {
  if (!HasBytes(memory)) return false;
  return BeginRowsFrom({}, 0, 0, memory);
}

bool TiffDecoder::PrepareRows(ImageInfo* info, ImageBuffer* pixels, uint32_t* row_bytes,
                              uint8_t* top_down) {
  if (rows_ == nullptr || info == nullptr || pixels == nullptr || pixels->GetEntryCount() != 1 ||
      TIFFIsTiled(rows_) != 0) {
    return false;
  }
  uint32_t width = 0;
  uint32_t height = 0;
  // The rows are read from the file as it is now: it must still be the
  // image whose header sized the run.
  if (TIFFGetFieldDefaulted(rows_, TIFFTAG_IMAGEWIDTH, &width) != 1 ||
      TIFFGetFieldDefaulted(rows_, TIFFTAG_IMAGELENGTH, &height) != 1 ||
      width != static_cast<uint32_t>(info->source_width) ||
      height != static_cast<uint32_t>(info->source_height) || width == 0 || height == 0) {
    tovKernelPrintf("[ERROR]TiffDecoder: %u x %u is not the image whose header was read: %08x\n",
                    width, height, kImageErrorBrokenData);
    return Failed(kImageErrorBrokenData);
  }
  image_width_ = width;
  image_height_ = height;
  rows_per_strip_ = RowsPerStrip(rows_, height);
  if (rows_per_strip_ == 0) return Finished(false, row_source_);
  // Rounds up: 100 rows in strips of 16 make 7 strips, and the remainder below is 4. With 96 rows
  // there are 6 strips and a remainder of 0, which means that the last one is full.
  strip_count_ = (height + rows_per_strip_ - 1) / rows_per_strip_;
  last_strip_rows_ = height % rows_per_strip_;
  GlobalFree(strip_buffer_);
  // One strip of RGBA pixels, for the whole width even under a narrower clip: 16 rows of 1000
  // pixels take 64000 bytes.
  strip_buffer_ = static_cast<uint32_t*>(ImageAlloc(heap_, uint64_t{rows_per_strip_} * width * 4));
  if (strip_buffer_ == nullptr) return Failed(kImageErrorNoMemory);
  // With no rows left, the first SkipRow or ReadRow moves on to strip 0.
  rows_left_ = 0;
  cached_rows_ = 0;
  cached_decoded_ = false;
  next_strip_ = 0;
  strips_decoded_ = 0;
  const ImageRect clip = info->clip_rect;
  if (clip.width < 1 || clip.height < 1) return false;
  const bool whole = clip.x == 0 && clip.y == 0 && clip.width == info->source_width &&
                     clip.height == info->source_height;
  if (top_down != nullptr) *top_down = 1;
  if (row_bytes != nullptr) *row_bytes = 4 * static_cast<uint32_t>(whole ? width : clip.width);
  clip_top_ = static_cast<uint32_t>(std::max(clip.y, 0));
  return true;
}

bool TiffDecoder::DecodeRowStrip(uint32_t strip) {
  // libtiff takes a strip by its first row: strip 2 of 16-row strips starts at row 32.
  if (TIFFReadRGBAStripExt(rows_, strip * rows_per_strip_, strip_buffer_, kStopOnError) != 1) {
    // Without the buffer, later SkipRow and ReadRow calls fail at their first test instead of
    // handing out rows of a half-read strip.
    GlobalFree(strip_buffer_);
    strip_buffer_ = nullptr;
    return Finished(false, row_source_);
  }
  ++strips_decoded_;
  return true;
}

// Moves to the next strip and sets how many rows it gives. The strip number advances before
// decoding, so afterwards next_strip_ - 1 is the current strip, and ReadRow relies on that. With
// decode false the rows are only counted and the buffer keeps its old pixels.
bool TiffDecoder::NextRowStrip(bool decode) {
  if (next_strip_ >= strip_count_ || strip_buffer_ == nullptr) return false;
  const uint32_t strip = next_strip_++;
  if (decode && !DecodeRowStrip(strip)) return false;
  cached_decoded_ = decode;
  cached_rows_ = strip + 1 == strip_count_ && last_strip_rows_ != 0 ? last_strip_rows_
                                                                    : rows_per_strip_;
  rows_left_ = cached_rows_;
  return true;
}

bool TiffDecoder::SkipRow() {
  if (rows_ == nullptr || strip_buffer_ == nullptr) return false;
  if (rows_left_ == 0) {
    // Only a strip that reaches the clip is worth decoding.
    const bool reaches = uint64_t{rows_per_strip_} * (next_strip_ + 1) > clip_top_;
    // With strips of 16 rows and a clip from row 40, strips 0 and 1 end at rows 16 and 32 and are
    // only counted; strip 2 ends at 48 and is decoded.
    if (!NextRowStrip(reaches)) return false;
  }
  --rows_left_;
  return true;
}

bool TiffDecoder::ReadRow(uint8_t* row, uint32_t row_size, const ImageRect& clip) {
  if (rows_ == nullptr || strip_buffer_ == nullptr || row == nullptr) return false;
  if (clip.x < 0 || clip.width < 1 || int64_t{clip.x} + clip.width > int64_t{image_width_} ||
      uint64_t{4} * static_cast<uint64_t>(clip.width) > row_size) {
    return false;
  }
  if (rows_left_ == 0) {
    if (!NextRowStrip(true)) return false;
  } else if (!cached_decoded_) {
    // SkipRow entered the current strip without decoding it. rows_left_ already stands right, so
    // only the pixels have to be fetched.
    if (!DecodeRowStrip(next_strip_ - 1)) return false;
    cached_decoded_ = true;
  }
  // The raster runs bottom-up: its highest remaining row is the next one.
  const uint32_t index = rows_left_ - 1;
  // In a full strip of 16 rows, rows_left_ 16 reads raster row 15, the strip's top, and rows_left_
  // 1 reads row 0, its bottom.
  std::memcpy(row,
              reinterpret_cast<const uint8_t*>(strip_buffer_) +
                  (uint64_t{index} * image_width_ + static_cast<uint64_t>(clip.x)) * 4,
              uint64_t{4} * static_cast<uint64_t>(clip.width));
  --rows_left_;
  return true;
}

bool TiffDecoder::FinishRows() {
  // Only the strip buffer goes; the handle stays open until EndRows. SkipRow and ReadRow answer
  // false from here on.
  GlobalFree(strip_buffer_);
  strip_buffer_ = nullptr;
  return true;
}

bool TiffDecoder::EndRows() {
  // The handle is closed before its stream is cleared, since libtiff may still be mapped onto the
  // stream's block.
  if (rows_ != nullptr) TIFFClose(rows_);
  rows_ = nullptr;
  row_stream_->Clear();
  return true;
}

}  // namespace qel

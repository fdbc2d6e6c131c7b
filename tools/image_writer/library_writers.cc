/*
 * Encodes PNG, JPEG, GIF and TIFF images in memory through libpng, libjpeg, giflib and libtiff.
 * Each public function sets up its library, sends the output to a buffer and answers an empty
 * vector on failure. libpng and libjpeg report errors by a long jump, so their encoding runs in
 * separate functions while the callers hold the vectors and do the cleanup. giflib and libtiff
 * report by return value, which is gathered in an `ok` flag. Pixel buffers are not measured
 * against the stated sizes, so the caller must supply enough bytes.
 */
#include "tools/image_writer/library_writers.h"

#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace qrt::tools {
namespace {

void PngWrite(png_structp png, png_bytep data, size_t count) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}
// Does nothing, but must be given: with a null flush function libpng falls back to one that treats
// the io pointer as a FILE.
void PngFlush(png_structp) {}

// Holds no object with a destructor: libpng's long jump lands here.
bool WritePngInto(const PngImage& image, png_structp png, png_infop info, png_colorp colours,
                  int colour_count, png_bytepp rows, std::vector<uint8_t>* out) {
  // Answers 0 when first called; a libpng error later returns here with another value.
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_write_fn(png, out, PngWrite, PngFlush);
  png_set_IHDR(png, info, image.width, image.height, image.bit_depth, image.colour_type,
               image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Palette and transparency must be set before png_write_info, which writes their chunks ahead of
  // the pixels.
  if (colour_count != 0) png_set_PLTE(png, info, colours, colour_count);
  if (!image.trns.empty()) {
    png_set_tRNS(png, info, image.trns.data(), static_cast<int>(image.trns.size()), nullptr);
  }
  png_write_info(png, info);
  // Goes through all passes of an interlaced image itself, and reads `height` row pointers, so
  // `rows` must hold that many.
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

// `pub` must stay the first member: libjpeg knows only its address, and JpegWriterExit casts that
// back to the whole struct.
struct JpegError {
  jpeg_error_mgr pub;
  jmp_buf jump;
};

// Replaces libjpeg's standard handler, which ends the process. An error_exit must not return,
// hence the jump.
[[noreturn]] void JpegWriterExit(j_common_ptr cinfo) {
  longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

bool WriteJpegInto(const JpegImage& image, jpeg_compress_struct* c, JpegError* error,
                   unsigned char** buffer, unsigned long* size) {
  // Set before the first libjpeg call, so that an error while creating the compressor also lands
  // here.
  if (setjmp(error->jump) != 0) return false;
  jpeg_create_compress(c);
  jpeg_mem_dest(c, buffer, size);
  c->image_width = image.width;
  c->image_height = image.height;
  c->input_components = image.components;
  c->in_color_space = image.components == 1 ? JCS_GRAYSCALE
                      : image.components == 4 ? JCS_CMYK
                                              : JCS_RGB;
  // Chooses its defaults from in_color_space, so that must be set before, and the quality,
  // sampling and progression changes after, or they would be overwritten.
  jpeg_set_defaults(c);
  jpeg_set_quality(c, image.quality, TRUE);
  if (image.components == 3) {
    // RGB input is stored as YCbCr, and component 0 is the luma. The chroma factors stay 1, so 2
    // and 1 here halve the chroma across only.
    c->comp_info[0].h_samp_factor = image.h_sampling;
    c->comp_info[0].v_samp_factor = image.v_sampling;
  }
  if (image.progressive) jpeg_simple_progression(c);
  jpeg_start_compress(c, TRUE);
  const size_t stride = size_t{image.width} * image.components;
  // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
  while (c->next_scanline < c->image_height) {
    JSAMPROW row = const_cast<JSAMPLE*>(image.pixels.data() + c->next_scanline * stride);
    jpeg_write_scanlines(c, &row, 1);
  }
  jpeg_finish_compress(c);
  return true;
}

int GifWrite(GifFileType* gif, const GifByteType* data, int count) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + count);
  return count;
}

// The smallest width, at least 1, whose power of two holds the count: 2 colours need 1 bit, 5 need
// 3, 256 need 8.
int BitsFor(size_t colours) {
  int bits = 1;
  while ((size_t{1} << bits) < colours) ++bits;
  return bits;
}

// giflib accepts only maps with a power of two entries, so the rest is filled with black: 5
// colours become 8. Null stands for "no map". The map is a copy that the caller must free.
ColorMapObject* MakeMap(const std::vector<uint8_t>& rgb) {
  if (rgb.empty()) return nullptr;
  const size_t count = rgb.size() / 3;
  std::vector<GifColorType> colours(size_t{1} << BitsFor(count));
  for (size_t i = 0; i < count; ++i) colours[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
  return GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
}

struct TiffMemory {
  std::vector<uint8_t> bytes;
  uint64_t position = 0;
};

tmsize_t TiffMemRead(thandle_t h, void* buffer, tmsize_t n) {
  auto* m = static_cast<TiffMemory*>(h);
  // A position past the end leaves nothing to read, where a plain subtraction would wrap.
  const uint64_t left = m->position < m->bytes.size() ? m->bytes.size() - m->position : 0;
  const auto count = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(n), left));
  if (count != 0) std::memcpy(buffer, m->bytes.data() + m->position, count);
  m->position += count;
  return static_cast<tmsize_t>(count);
}
tmsize_t TiffMemWrite(thandle_t h, void* buffer, tmsize_t n) {
  auto* m = static_cast<TiffMemory*>(h);
  // libtiff goes back to fill in offsets, so a write may overwrite earlier bytes, grow the file,
  // or both.
  const uint64_t end = m->position + static_cast<uint64_t>(n);
  if (end > m->bytes.size()) m->bytes.resize(end);
  std::memcpy(m->bytes.data() + m->position, buffer, static_cast<size_t>(n));
  m->position = end;
  return n;
}
toff_t TiffMemSeek(thandle_t h, toff_t offset, int whence) {
  auto* m = static_cast<TiffMemory*>(h);
  const int64_t base = whence == SEEK_CUR ? static_cast<int64_t>(m->position)
                       : whence == SEEK_END ? static_cast<int64_t>(m->bytes.size())
                                            : 0;
  m->position = static_cast<uint64_t>(base + static_cast<int64_t>(offset));
  return m->position;
}
// WriteTiff owns the memory, so there is nothing to release.
int TiffMemClose(thandle_t) { return 0; }
toff_t TiffMemSize(thandle_t h) { return static_cast<TiffMemory*>(h)->bytes.size(); }
// 0 says that mapping is not available; libtiff then uses the read callback.
int TiffMemMap(thandle_t, void**, toff_t*) { return 0; }
void TiffMemUnmap(thandle_t, void*, toff_t) {}

// 1 tells libtiff that the message is handled, which keeps the global handlers from printing it.
int TiffQuiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

}  // namespace

std::vector<uint8_t> WritePng(const PngImage& image) {
  std::vector<uint8_t> out;
  std::vector<png_color> colours;
  // Takes whole triples only; one or two bytes left at the end are ignored.
  for (size_t i = 0; i + 2 < image.palette.size(); i += 3) {
    colours.push_back({image.palette[i], image.palette[i + 1], image.palette[i + 2]});
  }
  std::vector<png_bytep> rows;
  for (const auto& row : image.rows) rows.push_back(const_cast<png_bytep>(row.data()));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool ok = info != nullptr &&
                  WritePngInto(image, png, info, colours.data(), static_cast<int>(colours.size()),
                               rows.data(), &out);
  png_destroy_write_struct(&png, &info);
  // A failed encoding may already have written some chunks, which must not pass for a file.
  if (!ok) out.clear();
  return out;
}

std::vector<uint8_t> WriteJpeg(const JpegImage& image) {
  jpeg_compress_struct c{};
  JpegError error{};
  c.err = jpeg_std_error(&error.pub);
  // Must follow jpeg_std_error, which fills in every handler.
  error.pub.error_exit = JpegWriterExit;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const bool ok = WriteJpegInto(image, &c, &error, &buffer, &size);
  jpeg_destroy_compress(&c);
  std::vector<uint8_t> out;
  if (ok && buffer != nullptr) out.assign(buffer, buffer + size);
  // jpeg_mem_dest allocated this buffer with malloc and leaves it to the caller, so it is freed
  // after the copy.
  std::free(buffer);
  return out;
}

std::vector<uint8_t> WriteGif(const GifImage& image) {
  std::vector<uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, GifWrite, &error);
  if (gif == nullptr) return {};
  bool ok = true;
  ColorMapObject* global = MakeMap(image.global_map);
  // Must precede the screen descriptor, because that call writes the signature; true selects
  // GIF89a, which the transparency extension needs.
  EGifSetGifVersion(gif, true);
  ok = EGifPutScreenDesc(gif, image.width, image.height, global != nullptr ? global->BitsPerPixel : 8,
                         image.background, global) == GIF_OK;
  // giflib made its own copy of the map; freeing null does nothing.
  GifFreeMapObject(global);
  for (const GifFrame& f : image.frames) {
    if (!ok) break;
    if (f.transparent >= 0) {
      // The flag for a transparent index, two bytes of delay, then the index. The extension
      // applies to the image that follows, so it goes out before the descriptor.
      const GifByteType control[4] = {1, 0, 0, static_cast<GifByteType>(f.transparent)};
      ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_OK;
    }
    ColorMapObject* local = MakeMap(f.local_map);
    ok = ok && EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, local) == GIF_OK;
    GifFreeMapObject(local);
    // Once a line has failed, the remaining calls do nothing.
    const auto put = [&](int row) {
      ok = ok && EGifPutLine(gif, const_cast<GifPixelType*>(f.pixels.data() + size_t(row) * f.width),
                             f.width) == GIF_OK;
    };
    if (!f.interlaced) {
      for (int row = 0; row < f.height; ++row) put(row);
    } else {
      static constexpr int kStart[4] = {0, 4, 2, 1};
      static constexpr int kStep[4] = {8, 8, 4, 2};
      // giflib only marks the image as interlaced, so the rows must be sent in pass order. For 8
      // rows that is 0, then 4, then 2 and 6, then 1, 3, 5 and 7.
      for (int pass = 0; pass < 4; ++pass) {
        for (int row = kStart[pass]; row < f.height; row += kStep[pass]) put(row);
      }
    }
  }
  // Writes the trailer and releases `gif`, so it runs even after an earlier failure.
  if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
  if (!ok) out.clear();
  return out;
}

std::vector<uint8_t> WriteTiff(const TiffImage& image) {
  TiffMemory memory;
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(options, TiffQuiet, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, TiffQuiet, nullptr);
  // "b" and "l" select the byte order of the file. libtiff keeps the address of `memory`, which
  // must outlive `tif`.
  TIFF* tif = TIFFClientOpenExt("memory", image.big_endian ? "wb" : "wl", &memory, TiffMemRead,
                                TiffMemWrite, TiffMemSeek, TiffMemClose, TiffMemSize, TiffMemMap,
                                TiffMemUnmap, options);
  TIFFOpenOptionsFree(options);
  if (tif == nullptr) return {};
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, image.width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, image.height);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, image.samples);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, image.bits);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, image.photometric);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, image.compression);
  // This tag belongs to the JPEG codec and is known only once the compression is set.
  if (image.compression == COMPRESSION_JPEG) TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 90);
  if (image.samples == 4 && image.photometric == PHOTOMETRIC_RGB) {
    // Says that the fourth sample is alpha not multiplied into the colours.
    const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
  }
  if (!image.colour_map.empty()) {
    const size_t n = size_t{1} << image.bits;
    std::vector<uint16_t> map = image.colour_map;
    // The map is all reds, then all greens, then all blues, with 2^bits entries each. libtiff
    // reads that many from each pointer, so a short map is filled with zeros.
    map.resize(3 * n);
    TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + n, map.data() + 2 * n);
  }
  // Rounded up to whole bytes: 10 pixels of one 1-bit sample take 2.
  const size_t row_bytes = (size_t{image.width} * image.samples * image.bits + 7) / 8;
  bool ok = true;
  if (image.tile_width != 0 && image.tile_length != 0) {
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, image.tile_width);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, image.tile_length);
    // Both sizes are worked out from the tags, so the tile and sample tags must be set first.
    const tmsize_t tile_size = TIFFTileSize(tif);
    const size_t tile_row = static_cast<size_t>(TIFFTileRowSize(tif));
    std::vector<uint8_t> tile(static_cast<size_t>(tile_size));
    for (uint32_t y = 0; y < image.height && ok; y += image.tile_length) {
      for (uint32_t x = 0; x < image.width && ok; x += image.tile_width) {
        // Leaves zeros, not pixels of the previous tile, in the parts of edge tiles outside the
        // image.
        std::fill(tile.begin(), tile.end(), 0);
        const size_t at = size_t{x} * image.samples * image.bits / 8;
        for (uint32_t r = 0; r < image.tile_length && y + r < image.height; ++r) {
          // Cuts the last column. With 20 RGB pixels of 8 bits and tiles 16 wide, the second tile
          // starts at byte 48 of 60 and copies 12 of its 48 bytes.
          const size_t bytes = std::min(tile_row, row_bytes - at);
          std::memcpy(tile.data() + r * tile_row, image.pixels.data() + (y + r) * row_bytes + at,
                      bytes);
        }
        ok = TIFFWriteTile(tif, tile.data(), x, y, 0, 0) != -1;
      }
    }
  } else {
    if (image.rows_per_strip != 0) TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, image.rows_per_strip);
    // Rows go through a copy because libtiff may change the buffer it is given, for instance to
    // swap bytes.
    std::vector<uint8_t> row(row_bytes);
    for (uint32_t y = 0; y < image.height && ok; ++y) {
      std::memcpy(row.data(), image.pixels.data() + y * row_bytes, row_bytes);
      ok = TIFFWriteScanline(tif, row.data(), y, 0) == 1;
    }
  }
  // Flushes the pending data and writes the directory through the callbacks, so `memory.bytes` is
  // complete only after this.
  TIFFClose(tif);
  if (!ok) return {};
  return memory.bytes;
}

}  // namespace qrt::tools

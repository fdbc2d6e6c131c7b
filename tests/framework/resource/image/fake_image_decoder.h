// A decoder over a picture held in memory: RGBA8888 pixels whose value is a
// function of (x, y), delivered in row mode top-down or bottom-up. It records
// every call, can fail a given operation, and can answer a reduced size.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "framework/resource/image/image_buffer.h"
#include "framework/resource/image/image_decoder.h"
#include "framework/resource/image/image_info.h"
#include "framework/resource/image/image_result.h"
#include "framework/resource/image/pixel_format.h"

namespace qel::testing {

// The test picture's pixel at (x, y) of a w x h picture.
inline uint32_t PicturePixel(int32_t x, int32_t y) {
  // Each channel is cut to 8 bits and alpha is 255 throughout. At (1, 2) red is 37 + 22 = 0x3B,
  // green 5 + 106 = 0x6F and blue 3 * 29 = 0x57, giving 0xFF576F3B.
  return static_cast<uint32_t>((x * 37 + y * 11) & 0xFF) |
         (static_cast<uint32_t>((x * 5 + y * 53) & 0xFF) << 8) |
         (static_cast<uint32_t>((x ^ y) * 29 & 0xFF) << 16) | 0xFF000000u;
}

// The overrides log themselves through Record, which also decides whether they fail. Whole-picture
// decodes end in Whole and header reads in Header, while the row calls share the cursor next_row_,
// which either form of BeginRows sets back to 0.
class FakeImageDecoder final : public ImageDecoder {
 public:
  FakeImageDecoder(int32_t width, int32_t height, bool top_down)
      : width_(width), height_(height), top_down_(top_down) {
    SetMode(DecodeMode::Rows);
  }

  std::vector<std::string> calls;
  // Compared with the names that go into calls. Both header readers log "ReadHeader", so that name
  // fails either of them; the two forms of Decode and of BeginRows have names of their own.
  std::string fail;  // the name of an operation that answers false
  // When set, CalcOutputSize answers this size (Reduced mode).
  int32_t reduced_width = 0;
  // Read only when reduced_width is not 0, so the two are set together. With a width of 0 the base
  // class works out the size.
  int32_t reduced_height = 0;

  bool Decode(const SharedRef<File>&, uint64_t, uint32_t, ImageInfo* info, ImageBuffer* pixels,
              ImageBuffer* palette, ImageCancelFunction cancel, void* argument) override {
    return Whole("Decode", info, pixels, cancel, argument);
  }
  bool DecodeFromMemory(const SharedRef<MemBuffer>&, ImageInfo* info, ImageBuffer* pixels,
                        ImageBuffer*, ImageCancelFunction cancel, void* argument) override {
    return Whole("DecodeFromMemory", info, pixels, cancel, argument);
  }
  bool DecodeInPlace(const SharedRef<MemBuffer>&, ImageInfo*, ImageBuffer*,
                     ImageBuffer*) override {
    // Answers by the log alone and touches neither the info nor the buffers.
    return Record("DecodeInPlace");
  }
  bool CalcOutputSize(int32_t sw, int32_t sh, const ImageRect& clip, int32_t rw, int32_t rh,
                      int32_t* ow, int32_t* oh) override {
    if (!Record("CalcOutputSize")) return false;
    if (reduced_width != 0) {
      *ow = reduced_width;
      *oh = reduced_height;
      return true;
    }
    return ImageDecoder::CalcOutputSize(sw, sh, clip, rw, rh, ow, oh);
  }
  bool ReadHeader(const SharedRef<File>&, uint64_t, uint32_t, ImageInfo* info,
                  ImageBuffer* pixels, ImageBuffer* palette) override {
    return Header(info, pixels);
  }
  bool ReadHeaderFromMemory(const SharedRef<MemBuffer>&, ImageInfo* info, ImageBuffer* pixels,
                            ImageBuffer*) override {
    return Header(info, pixels);
  }
  bool BeginRows(const SharedRef<File>&, uint64_t, uint32_t, ImageInfo*) override {
    // The cursor goes back before the call is recorded, so a BeginRows made to fail rewinds as
    // well.
    next_row_ = 0;
    return Record("BeginRows");
  }
  bool BeginRowsFromMemory(const SharedRef<MemBuffer>&, ImageInfo*) override {
    next_row_ = 0;
    return Record("BeginRowsFromMemory");
  }
  bool EndRows() override { return Record("EndRows"); }
  bool PrepareRows(ImageInfo* info, ImageBuffer*, uint32_t* row_bytes,
                   uint8_t* top_down) override {
    // A failure leaves both outputs as the caller had them. Otherwise a row is tightly packed: an
    // output width of 5 gives 20 bytes.
    if (!Record("PrepareRows")) return false;
    *row_bytes = 4 * static_cast<uint32_t>(info->output_width);
    *top_down = top_down_ ? 1 : 0;
    return true;
  }
  bool FinishRows() override { return Record("FinishRows"); }
  bool ReadRow(uint8_t* row, uint32_t row_size, const ImageRect& clip) override {
    // Counts attempts, including those that are refused below.
    ++rows_read;
    if (!Record("ReadRow")) return false;
    // Only the horizontal part of the clip is checked and applied; rows above the clip are passed
    // with SkipRow. A refused read does not move the cursor.
    if (clip.x < 0 || clip.x + clip.width > width_ ||
        4 * static_cast<uint32_t>(clip.width) > row_size || next_row_ >= height_) {
      return false;
    }
    // In a bottom-up picture of 10 rows, the first row delivered is y = 9 and the last is y = 0.
    const int32_t y = top_down_ ? next_row_ : height_ - 1 - next_row_;
    ++next_row_;
    for (int32_t x = 0; x < clip.width; ++x) {
      const uint32_t v = PicturePixel(clip.x + x, y);
      // The clip's left edge lands at the start of the row buffer, so only 4 * clip.width bytes
      // are written.
      std::memcpy(row + 4 * x, &v, 4);
    }
    return true;
  }
  bool SkipRow() override {
    ++rows_skipped;
    // Moves on even when the call is made to fail, and has no upper limit; ReadRow refuses once
    // the cursor has reached the height.
    ++next_row_;
    return Record("SkipRow");
  }

  int rows_read = 0;
  int rows_skipped = 0;

 private:
  bool Record(const std::string& name) {
    // Logged before the verdict, so a call that fails still shows in the list.
    calls.push_back(name);
    return fail != name;
  }
  bool Header(ImageInfo* info, ImageBuffer* pixels) {
    if (!Record("ReadHeader")) return false;
    info->pixel_format = PixelFormat::Rgba8888;
    info->pixel_order = MemoryLayout::Linear;
    info->source_width = width_;
    info->source_height = height_;
    info->output_width = width_;
    info->output_height = height_;
    info->valid_rect = {0, 0, width_, height_};
    info->clip_rect = info->valid_rect;
    info->row_alignment = 1;
    info->row_count_alignment = 1;
    // Makes the single entry that Whole later looks up at (0, 0). Whole expects its memory to be
    // there already and answers false without it.
    return pixels->Init(1, 1);
  }
  // The whole picture at the info's output size (the source size, or the
  // reduced size the decoder chose), sampled from the full picture.
  bool Whole(const char* name, ImageInfo* info, ImageBuffer* pixels, ImageCancelFunction cancel,
             void* argument) {
    if (!Record(name)) return false;
    // The callback is asked once, before any pixel is written; a result other than 0 stops the
    // decode with the cancelled code.
    if (cancel != nullptr && cancel(argument) != 0) {
      SetImageError(kImageErrorCancelled);
      return false;
    }
    ImageEntry* entry = pixels->GetEntryAt(0, 0);
    const int32_t w = info->output_width;
    const int32_t h = info->output_height;
    if (entry == nullptr || entry->data == nullptr || entry->size < uint32_t(4 * w * h)) {
      return false;
    }
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        // Rounds down to a source pixel, which keeps the coordinate inside the picture. With a
        // source width of 8 and an output width of 4, x = 3 reads column 6; at equal sizes each
        // pixel maps to itself.
        const uint32_t v = PicturePixel(x * width_ / w, y * height_ / h);
        std::memcpy(entry->data + 4 * (y * w + x), &v, 4);
      }
    }
    return true;
  }

  int32_t width_;
  int32_t height_;
  bool top_down_;
  // Counts rows in the order of delivery, which is not the picture's y when the rows run
  // bottom-up.
  int32_t next_row_ = 0;
};

}  // namespace qel::testing

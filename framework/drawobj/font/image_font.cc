/*
 * Turns single characters into palette surfaces, reading the glyphs from a file, a copy of it or
 * the caller's memory. LoadIndex opens the source through Load and keeps the glyph entries in one
 * array, with a map from character to entry; GetGlyphMetrics needs no more than that. DrawGlyphs
 * asks the cache first, and on a miss DrawGlyph expands the glyph header and frames, creates the
 * surface and fills it. File reads go through ReadAt, which relies on the file_ and file_size_
 * that Load sets.
 */
#include "framework/drawobj/font/image_font.h"

#include <algorithm>
#include <cstring>

#include "framework/drawobj/text/animated_text_surface.h"
#include "framework/drawobj/text/text_result.h"
#include "framework/drawobj/text/text_surface.h"
#include "framework/drawobj/text/text_surface_cache.h"
#include "framework/graphics/surface/surface_clut.h"
#include "framework/resource/file/file.h"
#include "framework/resource/file/file_open_params.h"
#include "framework/resource/file/local_file.h"
#include "framework/resource/file/memory_file.h"
#include "framework/runtime/compress/decompress.h"
#include "framework/runtime/heap/global_heap.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

// Frames are written from this row and column of their buffer.
constexpr int32_t kFrameTop = 4;
// Column 0 is the margin that GetGlyphMetrics reports as left = -1, so the first image column
// lands on the pen. The four rows above the image are the 4 it adds to the ascent.
constexpr int32_t kFrameLeft = 1;

// Frees a global-heap block at the end of a scope.
class ScopedBlock {
 public:
  // The allocation can fail, so users test get() before they touch the block.
  explicit ScopedBlock(size_t size) : block_(static_cast<uint8_t*>(GlobalAlloc(size))) {}
  ~ScopedBlock() { GlobalFree(block_); }
  ScopedBlock(const ScopedBlock&) = delete;
  ScopedBlock& operator=(const ScopedBlock&) = delete;
  uint8_t* get() const { return block_; }

 private:
  uint8_t* block_;
};

// Logs the reason and returns the code, so that a failed check can report and leave in one
// statement.
int32_t Damaged(const char* what, uint16_t code) {
  tovKernelPrintf("[ERROR]ImageFont: %s (U+%04X): %08x\n", what, code,
                  static_cast<uint32_t>(kTextErrorUnavailable));
  return kTextErrorUnavailable;
}

// Subtracting the offset instead of adding the size avoids overflow, and the earlier tests keep
// the difference from going negative. An empty range is refused too: in a file of 100 bytes,
// offset 90 with size 10 passes, size 11 or 0 does not.
bool InsideFile(int64_t offset, int64_t size, int64_t file_size) {
  return offset >= 0 && size > 0 && offset <= file_size && size <= file_size - offset;
}

int32_t WriteFrameWith(TextSurface* surface, int32_t frame, const ImageFontFrameRecord& record,
                       const uint8_t* palette, int32_t palette_count, uint32_t entry_size,
                       const uint8_t* indices, int32_t width, int32_t height) {
  SurfaceClut* clut = surface->GetClut();
  // Tested before Lock, so this return leaves no buffer locked.
  if (clut == nullptr || clut->GetMemory() == nullptr) return kTextErrorUnavailable;
  auto* table = static_cast<uint8_t*>(clut->GetMemory());
  // Entries past the glyph's palette stay zero in colour and alpha, so an index that points there
  // draws nothing.
  std::memset(table, 0, clut->GetTableSize());
  // A palette larger than the surface's table is cut to it.
  uint32_t entries = static_cast<uint32_t>(palette_count);
  if (entries > clut->GetEntryCount()) entries = clut->GetEntryCount();
  // The table is bounded by its bytes as well as by its entry count, at 4 bytes an entry: 1024
  // bytes take at most 256 entries.
  if (entries > clut->GetTableSize() / 4) entries = clut->GetTableSize() / 4;
  for (uint32_t k = 0; k < entries; ++k) {
    const uint8_t* source = palette + k * entry_size;
    table[4 * k + 0] = source[0];
    table[4 * k + 1] = source[1];
    table[4 * k + 2] = source[2];
    table[4 * k + 3] = entry_size == 4 ? source[3] : 0xFF;
  }
  // The range test keeps the write inside the filled entries; an index beyond them has alpha 0
  // already from the clearing above.
  if (record.transparent != 0 && record.transparent_index < entries) {
    table[4 * record.transparent_index + 3] = 0;
  }
  auto* pixels = static_cast<uint8_t*>(surface->Lock(frame));
  if (pixels == nullptr) return kTextErrorUnavailable;
  const int32_t pitch = surface->GetPitch();
  // Fills the whole buffer, margins included, because the copy below covers only the image area.
  std::memset(pixels, record.transparent_index, static_cast<size_t>(surface->GetBufferSize()));
  // The frame is cut to the surface: rows and columns past its picture stay
  // transparent.
  const int32_t rows = std::min<int32_t>(height, surface->GetHeight() - kFrameTop);
  const int32_t columns = std::min<int32_t>(width, surface->GetWidth() - kFrameLeft);
  // A surface narrower than the left margin makes columns negative, which would turn into a huge
  // size in memcpy; negative rows simply end the loop. The source advances by the full glyph width
  // even when fewer columns are copied.
  for (int32_t r = 0; r < rows && columns > 0; ++r) {
    std::memcpy(pixels + static_cast<size_t>(r + kFrameTop) * pitch + kFrameLeft,
                indices + static_cast<size_t>(r) * width, static_cast<size_t>(columns));
  }
  surface->Unlock();
  return kTextOk;
}

}  // namespace

// Only notes the path; a file that cannot be opened shows up at the first LoadIndex.
ImageFont::ImageFont(const char* path, ImageFontLoad load) : load_(load) { path_.Assign(path); }

// Null data forces the size to 0, and Load then answers kTextErrorUnavailable because it has
// neither a path nor data.
ImageFont::ImageFont(const void* data, uint32_t size)
    : data_(static_cast<const uint8_t*>(data)), size_(data != nullptr ? size : 0) {}

ImageFont::~ImageFont() {
  // The index is a block of its own that Close does not release, so both calls are needed.
  FreeIndex();
  (void)Close();
}

int32_t ImageFont::Close() {
  if (file_) {
    (void)file_->Close();
    file_.Reset();
  }
  // Only a copy made by Load is freed. Data handed in by the caller keeps its pointer and size, so
  // a later Load can open it again.
  if (owns_data_) {
    GlobalFree(const_cast<uint8_t*>(data_));
    data_ = nullptr;
    size_ = 0;
    owns_data_ = false;
  }
  // With a size of 0 InsideFile refuses any range, so ReadAt returns before it would use the
  // released file_.
  file_size_ = 0;
  return kTextOk;
}

void ImageFont::FreeIndex() {
  // The map points into the index_ array, so the two must go together.
  code_map_.clear();
  GlobalFree(index_);
  index_ = nullptr;
}

int32_t ImageFont::Load() {
  if (file_) return kTextOk;
  int32_t rc = kTextOk;
  if (!path_.IsEmpty()) {
    int32_t status = 0;
    SharedRef<File> file = LocalFile::Open(path_.Data(), kFileOpenRead, 0, &status);
    if (!file) {
      tovKernelPrintf("[ERROR]ImageFont: cannot open %s: %08x\n", path_.Data(),
                      static_cast<uint32_t>(status));
      return kTextErrorUnavailable;
    }
    if (load_ == ImageFontLoad::kStream) {
      file_ = file;
    } else {
      const int64_t size = file->GetSize();
      // size_ has 32 bits, so a larger file cannot be held whole; an empty one has no header to
      // read.
      if (size < 1 || size > 0xFFFFFFFFll) {
        rc = kTextErrorUnavailable;
      } else if (auto* copy = static_cast<uint8_t*>(GlobalAlloc(static_cast<size_t>(size)));
                 copy == nullptr) {
        rc = kTextErrorNoMemory;
      } else {
        data_ = copy;
        size_ = static_cast<uint32_t>(size);
        owns_data_ = true;
        // ReadAt works on file_ and file_size_, so the disk file is lent to it for this one read.
        // Resetting file_ afterwards lets the code below put a MemoryFile over the copy in its
        // place.
        file_ = file;
        file_size_ = size;
        rc = ReadAt(0, copy, size_);
        file_.Reset();
      }
      (void)file->Close();
      if (rc < 0) {
        (void)Close();
        return rc;
      }
    }
  }
  // Reached by a file read whole and by memory from the caller; a streamed file has file_ set
  // already.
  if (!file_ && data_ != nullptr) {
    file_ = MemoryFile::Create(data_, size_);
    if (!file_) rc = kTextErrorNoMemory;
  }
  if (!file_ && rc == kTextOk) rc = kTextErrorUnavailable;
  if (rc == kTextOk) {
    file_size_ = file_->GetSize();
    if (file_size_ < 0) rc = kTextErrorUnavailable;
  }
  // Drops whatever was half opened, so that the next call starts afresh instead of taking a set
  // file_ for success.
  if (rc < 0) (void)Close();
  return rc;
}

int32_t ImageFont::ReadAt(int64_t offset, void* buffer, uint32_t size) {
  if (!InsideFile(offset, size, file_size_)) return kTextErrorUnavailable;
  if (file_->Seek(offset, kFileSeekSet) != offset) return kTextErrorUnavailable;
  auto* out = static_cast<uint8_t*>(buffer);
  uint32_t done = 0;
  // A read may deliver less than asked, so it is repeated until the size is reached. A read of 0
  // bytes means the data ended early and would otherwise loop forever.
  while (done < size) {
    const int32_t read = file_->Read(out + done, size - done);
    if (read < 0) return read;
    if (read == 0) return kTextErrorUnavailable;
    done += static_cast<uint32_t>(read);
  }
  return kTextOk;
}

int32_t ImageFont::ReadCompressed(int64_t offset, int32_t compressed, uint8_t* out,
                                  uint32_t capacity, uint32_t* expanded) {
  // Also refuses a zero or negative compressed size, before it is cast to size_t for the
  // allocation.
  if (!InsideFile(offset, compressed, file_size_)) return kTextErrorUnavailable;
  ScopedBlock packed(static_cast<size_t>(compressed));
  if (packed.get() == nullptr) return kTextErrorNoMemory;
  const int32_t rc = ReadAt(offset, packed.get(), static_cast<uint32_t>(compressed));
  if (rc < 0) return rc;
  const int32_t written =
      Decompress(out, capacity, packed.get(), static_cast<size_t>(compressed), kDecompressZlib);
  // A stream that expands to less than the capacity is no error here; the callers compare
  // *expanded with what they need.
  if (written < 0) return kTextErrorUnavailable;
  *expanded = static_cast<uint32_t>(written);
  return kTextOk;
}

int32_t ImageFont::LoadIndex() {
  // A non-null index_ means the index was read completely, which is why the failures after its
  // allocation call FreeIndex.
  if (index_ != nullptr) return kTextOk;
  int32_t rc = Load();
  if (rc < 0) return rc;
  uint8_t header[kImageFontHeaderSize];
  rc = ReadAt(0, header, sizeof(header));
  if (rc < 0) return rc;
  const auto version = static_cast<uint16_t>(header[0] | (header[1] << 8));
  // The count is signed, so bytes FF FF read as -1 and are refused below. At most 32767 entries of
  // 16 bytes remain, 524272 bytes, which fits 32 bits.
  const auto count = static_cast<int16_t>(header[2] | (header[3] << 8));
  const auto offset = static_cast<int32_t>(
      static_cast<uint32_t>(header[4]) | (static_cast<uint32_t>(header[5]) << 8) |
      (static_cast<uint32_t>(header[6]) << 16) | (static_cast<uint32_t>(header[7]) << 24));
  if (version != kImageFontVersion || count <= 0) {
    tovKernelPrintf("[ERROR]ImageFont: not an image font (version %04x, %d glyphs): %08x\n",
                    version, count, static_cast<uint32_t>(kTextErrorUnavailable));
    return kTextErrorUnavailable;
  }
  const uint32_t bytes = static_cast<uint32_t>(count) * kImageFontEntrySize;
  if (!InsideFile(offset, bytes, file_size_)) {
    tovKernelPrintf("[ERROR]ImageFont: glyph index outside the file: %08x\n",
                    static_cast<uint32_t>(kTextErrorUnavailable));
    return kTextErrorUnavailable;
  }
  ScopedBlock raw(bytes);
  index_ = static_cast<ImageFontGlyphEntry*>(
      GlobalAlloc(static_cast<size_t>(count) * sizeof(ImageFontGlyphEntry)));
  if (raw.get() == nullptr || index_ == nullptr) {
    FreeIndex();
    return kTextErrorNoMemory;
  }
  rc = ReadAt(offset, raw.get(), bytes);
  if (rc < 0) {
    FreeIndex();
    return rc;
  }
  for (int32_t i = 0; i < count; ++i) {
    // The array never moves after this, so the pointers kept in the map stay valid until
    // FreeIndex.
    index_[i] = ReadImageFontGlyphEntry(raw.get() + static_cast<size_t>(i) * kImageFontEntrySize);
    code_map_[index_[i].code] = &index_[i];  // a later entry of the same code counts
  }
  return kTextOk;
}

int32_t ImageFont::Preload() { return kTextErrorNotSupported; }
int32_t ImageFont::SetStyle(const SharedRef<TextStyle>&) { return kTextErrorNotSupported; }
int32_t ImageFont::ClearStyle() { return kTextErrorNotSupported; }
// There is no line height common to the font; GetGlyphMetrics returns line metrics with each
// glyph.
int32_t ImageFont::GetFontMetrics(FontMetrics*) { return kTextErrorNotSupported; }

int32_t ImageFont::GetGlyphMetrics(char16_t code, GlyphMetrics* metrics) {
  if (metrics == nullptr) return kTextErrorBadArgument;
  const int32_t rc = LoadIndex();
  if (rc < 0) return rc;
  const auto found = code_map_.find(static_cast<uint16_t>(code));
  if (found == code_map_.end()) return kTextErrorUnavailable;
  const ImageFontGlyphEntry& entry = *found->second;
  // All failures return before the first write, so *metrics is then unchanged.
  if (entry.width <= 0 || entry.height <= 0) return Damaged("glyph without size", entry.code);
  const auto w = static_cast<float>(entry.width);
  const auto h = static_cast<float>(entry.height);
  metrics->left = -1.0f;
  metrics->right = w + 4.0f;
  metrics->advance = w;
  metrics->font.height = h + 8.0f;
  // A glyph 24 wide and 24 high gives left -1, right 28, advance 24 and height 32; 24 x 0.9 = 21.6
  // is cut to 21, so the ascent is 25.
  metrics->font.ascent = static_cast<float>(static_cast<int32_t>(h * 0.9f)) + 4.0f;
  metrics->font.scale = 1.0f;
  return kTextOk;
}

int32_t ImageFont::DrawGlyphs(TextSurfaceCache* cache, uint32_t width, uint32_t height,
                              const char16_t* text, uint32_t count, uint32_t key, Surface** slot) {
  if (cache == nullptr || text == nullptr || count != 1 || slot == nullptr) {
    return kTextErrorBadArgument;
  }
  // A hit needs neither the file nor the index. The null style, the count of 1 and the key must be
  // those DrawGlyph passes to Create, or the surface would not be found again.
  if (cache->Find(width, height, nullptr, text, 1, key, slot) == kTextOk) return kTextOk;
  const int32_t rc = LoadIndex();
  if (rc < 0) return rc;
  const auto found = code_map_.find(static_cast<uint16_t>(text[0]));
  if (found == code_map_.end()) return kTextErrorUnavailable;
  return DrawGlyph(*found->second, cache, width, height, text, key, slot);
}

int32_t ImageFont::DrawGlyph(const ImageFontGlyphEntry& entry, TextSurfaceCache* cache,
                             uint32_t width, uint32_t height, const char16_t* text, uint32_t key,
                             Surface** slot) {
  if (entry.width <= 0 || entry.height <= 0) return Damaged("glyph without size", entry.code);
  // The cast keeps the comparison signed; against a size_t a negative header size would become
  // huge and pass.
  if (entry.header_size < static_cast<int16_t>(kImageFontGlyphHeaderFixedSize)) {
    return Damaged("glyph header too small", entry.code);
  }
  const auto header_size = static_cast<uint32_t>(entry.header_size);
  ScopedBlock header(header_size);
  if (header.get() == nullptr) return kTextErrorNoMemory;
  uint32_t expanded = 0;
  int32_t rc =
      ReadCompressed(entry.offset, entry.compressed_size, header.get(), header_size, &expanded);
  // Damage is logged with the character, while a lack of memory passes on as it is, since the
  // glyph itself may be good.
  if (rc == kTextErrorUnavailable) return Damaged("glyph header does not read", entry.code);
  if (rc < 0) return rc;
  if (expanded < kImageFontGlyphHeaderFixedSize) return Damaged("glyph header short", entry.code);
  const ImageFontGlyphHeader glyph = ReadImageFontGlyphHeader(header.get());
  // The frame count is a signed byte, so 1 to 127 frames remain and the sums below stay within 32
  // bits.
  if (glyph.frame_count < 1 || glyph.palette_count < 0) {
    return Damaged("glyph header counts", entry.code);
  }
  const uint32_t frames = static_cast<uint32_t>(glyph.frame_count);
  const uint32_t palette_offset =
      kImageFontGlyphHeaderFixedSize + kImageFontFrameRecordSize * frames;
  // Two frames and 16 RGB colours need 6 + 2 x 12 = 30 bytes before the palette and 30 + 16 x 3 =
  // 78 in all.
  const uint32_t needed =
      palette_offset + static_cast<uint32_t>(glyph.palette_count) * glyph.palette_format;
  if (expanded < needed) return Damaged("glyph header shorter than its records", entry.code);

  // Every frame is read and checked before the surface is made, so that a
  // damaged glyph leaves nothing behind.
  const auto w = static_cast<uint32_t>(entry.width);
  const auto h = static_cast<uint32_t>(entry.height);
  // Computed in 64 bits because 127 frames of 32767 x 32767 pixels exceed 32 bits.
  const uint64_t frame_bytes = uint64_t{w} * h;
  if (frame_bytes * frames > 0xFFFFFFFFull) return Damaged("glyph too large", entry.code);
  ScopedBlock pixels(static_cast<size_t>(frame_bytes * frames));
  if (pixels.get() == nullptr) return kTextErrorNoMemory;
  for (uint32_t f = 0; f < frames; ++f) {
    const ImageFontFrameRecord record = ReadImageFontFrameRecord(
        header.get() + kImageFontGlyphHeaderFixedSize + f * kImageFontFrameRecordSize);
    uint32_t frame_expanded = 0;
    rc = ReadCompressed(record.offset, record.compressed_size, pixels.get() + f * frame_bytes,
                        static_cast<uint32_t>(frame_bytes), &frame_expanded);
    if (rc == kTextErrorNoMemory) return rc;
    // A frame must fill its share exactly: the block is not cleared, so a short one would show
    // leftover bytes.
    if (rc < 0 || frame_expanded != frame_bytes) return Damaged("frame does not read", entry.code);
  }

  SurfaceClut* const no_clut = nullptr;  // each surface gets a palette of its own
  // The casts further down rely on Create making an AnimatedTextSurface when there is more than
  // one frame.
  rc = cache->Create(width, height, pixel_format::kIndex8, static_cast<int32_t>(frames),
                     static_cast<uint8_t>(entry.flags & kImageFontFlagTinted), nullptr, text, 1,
                     key, &no_clut, slot);
  if (rc < 0) return rc;
  auto* surface = static_cast<TextSurface*>(*slot);
  const uint8_t* palette = header.get() + palette_offset;
  uint32_t total_time = 0;
  // Frame 0's own time is kept for the loop correction. With frames of 10 and 20 and a loop time
  // of 50, frame 0 gets 50 - 30 + 10 = 30 units, or 300 ms, and the cycle lasts 300 + 200 = 500
  // ms.
  uint32_t first_time = 0;
  for (uint32_t f = 0; f < frames; ++f) {
    const ImageFontFrameRecord record = ReadImageFontFrameRecord(
        header.get() + kImageFontGlyphHeaderFixedSize + f * kImageFontFrameRecordSize);
    const uint8_t* indices = pixels.get() + f * frame_bytes;
    const auto frame = static_cast<int32_t>(f);
    if (glyph.palette_format == kImageFontPaletteRgba) {
      rc = WriteFrameRgba(surface, frame, record, palette, glyph.palette_count, indices,
                          entry.width, entry.height);
    } else if (glyph.palette_format == kImageFontPaletteRgb) {
      rc = WriteFrameRgb(surface, frame, record, palette, glyph.palette_count, indices, entry.width,
                         entry.height);
    }
    if (frames > 1) {
      (void)static_cast<AnimatedTextSurface*>(surface)->SetFrameDuration(
          frame, static_cast<float>(record.display_time) * 10.0f);
      // Summed in the file's 10 ms units, the same as loop_time; only the values given to the
      // surface are multiplied into milliseconds.
      total_time += record.display_time;
      if (f == 0) first_time = record.display_time;
    }
  }
  // A loop time longer than the frames' sum is made up on frame 0, so that
  // one cycle lasts the loop time.
  if (frames > 1 && glyph.loop_time > total_time) {
    (void)static_cast<AnimatedTextSurface*>(surface)->SetFrameDuration(
        0, static_cast<float>(glyph.loop_time - total_time + first_time) * 10.0f);
  }
  return rc;
}

int32_t ImageFont::WriteFrameRgba(TextSurface* surface, int32_t frame,
                                  const ImageFontFrameRecord& record, const uint8_t* palette,
                                  int32_t palette_count, const uint8_t* indices, int32_t width,
                                  int32_t height) {
  // Entries are 4 bytes apart and bring their own alpha.
  return WriteFrameWith(surface, frame, record, palette, palette_count, 4, indices, width, height);
}

int32_t ImageFont::WriteFrameRgb(TextSurface* surface, int32_t frame,
                                 const ImageFontFrameRecord& record, const uint8_t* palette,
                                 int32_t palette_count, const uint8_t* indices, int32_t width,
                                 int32_t height) {
  // Entries are 3 bytes apart, so colour 5 starts at byte 15; alpha is set to 0xFF.
  return WriteFrameWith(surface, frame, record, palette, palette_count, 3, indices, width, height);
}

}  // namespace qel

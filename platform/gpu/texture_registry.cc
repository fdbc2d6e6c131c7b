/*
 * Keeps one GL texture for each described piece of memory and moves texels across when one side
 * falls behind. Two flags steer this: memory_newer makes the next Use or UseForRender upload,
 * while gl_newer makes SyncForCpu, an eviction or a drop on the GL thread read back. Creating an
 * entry evicts those whose texels overlap it, so the texel ranges of live entries never overlap.
 * One mutex guards the entries. NotifyCpuWrite only sets flags, and DropRange away from the GL
 * thread only queues texture names, which the next use deletes. Entry pointers hold only until the
 * list grows or shrinks.
 */
#include "platform/gpu/texture_registry.h"

#include <GLES3/gl32.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/gpu/frame_reuse.h"
#include "platform/gpu/rvx_state.h"
#include "platform/gpu/texel_layout.h"
#include "platform/gpu/texel_upload.h"
#include "platform/kernel/tov_kernel.h"

namespace platform::gpu {
namespace {

// Takes eight bytes at a time for speed, then the tail byte by byte. The result can be passed back
// in as `h`, which is how Hash chains the palette after the texels.
uint64_t HashBytes(uint64_t h, const uint8_t* data, uint64_t size) {
  uint64_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, data + i, 8);
    h = (h ^ word) * 0x100000001B3ull;
    // A multiplication carries changes only upwards; this brings the high bits back down, so that
    // a difference at the top of one word reaches all of the later ones.
    h ^= h >> 29;
  }
  for (; i < size; ++i) h = (h ^ data[i]) * 0x100000001B3ull;
  return h;
}

// Round to nearest even; values beyond the half range become infinity.
uint16_t FloatToHalf(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  const uint32_t sign = (bits >> 16) & 0x8000;
  // Moves the exponent from float's bias of 127 to half's 15: 1.0 has 127, becomes 15, and ends as
  // 0x3C00.
  const int32_t exponent = static_cast<int32_t>((bits >> 23) & 0xFF) - 127 + 15;
  uint32_t mantissa = bits & 0x7FFFFF;
  // Infinity stays infinity; a NaN stays a NaN, but its payload is replaced by the single bit
  // 0x200.
  if (((bits >> 23) & 0xFF) == 0xFF) return static_cast<uint16_t>(sign | 0x7C00 | (mantissa ? 0x200 : 0));
  if (exponent >= 31) return static_cast<uint16_t>(sign | 0x7C00);
  if (exponent <= 0) {
    // Less than half of the smallest subnormal, so it rounds to zero with the sign kept.
    if (exponent < -10) return static_cast<uint16_t>(sign);
    mantissa |= 0x800000;
    // The now explicit leading bit is shifted into the subnormal range: 2^-15 has exponent 0, so
    // 0x800000 >> 14 = 0x200, which is 512 steps of 2^-24.
    const uint32_t shift = static_cast<uint32_t>(14 - exponent);
    uint32_t half = mantissa >> shift;
    const uint32_t rest = mantissa & ((1u << shift) - 1);
    const uint32_t middle = 1u << (shift - 1);
    if (rest > middle || (rest == middle && (half & 1) != 0)) ++half;
    return static_cast<uint16_t>(sign | half);
  }
  uint32_t half = (static_cast<uint32_t>(exponent) << 10) | (mantissa >> 13);
  const uint32_t rest = mantissa & 0x1FFF;
  // The carry may run out of the mantissa into the exponent, and that is the right result: 65520
  // lies midway between 65504 (0x7BFF) and the next step, the odd value goes up, and 0x7C00 is
  // infinity.
  if (rest > 0x1000 || (rest == 0x1000 && (half & 1) != 0)) ++half;
  return static_cast<uint16_t>(sign | half);
}

bool Overlaps(const uint8_t* a, uint64_t a_size, const uint8_t* b, uint64_t b_size) {
  // Half-open ranges: one that ends at 0x1100 does not overlap one that starts there.
  return a < b + b_size && b < a + a_size;
}

}  // namespace

// Ids start at 1, which leaves 0 for ContentOf to mean that no entry has the texture. Only
// uniqueness matters, so relaxed order is enough.
uint64_t NewContentId() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

void TextureRegistry::BeforeGlChange() { FrameReuse::Get().Flush(); }

TextureRegistry& TextureRegistry::Get() {
  static TextureRegistry* const registry = new TextureRegistry();  // outlives static exit
  return *registry;
}

// Matches every field of the description, palette and layout included. The same memory described
// differently is not found here, and Use then goes on to Create, which evicts the older entry.
TextureRegistry::Entry* TextureRegistry::Find(const TextureDescription& description) {
  for (Entry& entry : entries_) {
    if (entry.description == description) return &entry;
  }
  return nullptr;
}

// Reads the mapped texels and the palette, not the GL texture. It covers `bytes`, which Create has
// already cut to the mapped range.
uint64_t TextureRegistry::Hash(const Entry& entry) const {
  uint64_t h = HashBytes(0xCBF29CE484222325ull, entry.description.address, entry.bytes);
  if (entry.palette_bytes != 0) h = HashBytes(h, entry.description.palette, entry.palette_bytes);
  return h;
}

// Prints once per description. The reason is not part of the key, so a second reason for the same
// description stays silent until DropAll clears the set.
void TextureRegistry::RefuseOnce(const TextureDescription& d, const char* why) {
  const std::vector<uint64_t> key = {reinterpret_cast<uintptr_t>(d.address),
                                     reinterpret_cast<uintptr_t>(d.palette),
                                     d.format,
                                     d.width,
                                     d.height,
                                     d.levels,
                                     d.row_length,
                                     static_cast<uint64_t>(d.layout)};
  if (!refused_.insert(key).second) return;
  tovKernelPrintf("tovRvx: texture at %p (format 0x%08x, %ux%u) refused: %s\n",
                  static_cast<const void*>(d.address), d.format, d.width, d.height, why);
}

// Makes GL calls, so it must run on the GL thread. Use and UseForRender call it first to clear
// what DropRange queued from other threads.
void TextureRegistry::DeletePending() {
  if (pending_deletes_.empty()) return;
  BeforeGlChange();
  glDeleteTextures(static_cast<GLsizei>(pending_deletes_.size()), pending_deletes_.data());
  pending_deletes_.clear();
}

namespace {

// Formats whose texels GL takes row by row as the memory holds them (or
// converted texel by texel): these go up in strips that stay in the cache
// between the reading of the layout and GL's copy. Blocks, YUV planes and
// depth go up a level at a time.
bool GoesUpInStrips(const TexelFormat& format) {
  // Index formats fall under the default, since each of their rows expands on its own. YUV cannot:
  // its chroma lies after the whole luma plane.
  switch (format.kind) {
    case TexelKind::kDxt1:
    case TexelKind::kDxt3:
    case TexelKind::kDxt5:
    case TexelKind::kYuv420P2:
    case TexelKind::kYuv420P3:
    case TexelKind::kDepth16:
    case TexelKind::kDepth32F:
      return false;
    default:
      return true;
  }
}

// Formats whose memory GL takes byte for byte (with a texture swizzle).
bool GoesUpAsItIs(const TexelFormat& format) {
  // 5551 is absent because its words are repacked, and the index formats because they are
  // expanded.
  switch (format.kind) {
    case TexelKind::kRgba8:
    case TexelKind::kBgra8:
    case TexelKind::kAlpha8:
    case TexelKind::kLuminance8:
    case TexelKind::kRgb565:
    case TexelKind::kRgba4444:
    case TexelKind::kRgba16F:
    case TexelKind::kR16F:
      return true;
    default:
      return false;
  }
}

// Rows of a strip: about 256 KiB of what GL is given, a power of two of at
// least four rows (whole aligned blocks of the swizzled layout).
uint32_t StripRows(uint32_t width) {
  // Counts four bytes per texel. A width of 1000 gives most = 65 and so 64 rows; a width of 65536
  // gives 1, and the minimum of 4 holds.
  const uint32_t most = (256u << 10) / std::max<uint32_t>(1, width * 4);
  uint32_t rows = 4;
  while (rows * 2 <= most) rows *= 2;
  return rows;
}

}  // namespace

// Brings all levels of the memory into the entry's texture. On false, some levels may already be
// written and the flags are unchanged; the callers then delete the texture and erase the entry. It
// leaves the texture bound to GL_TEXTURE_2D.
bool TextureRegistry::Upload(Entry* entry) {
  BeforeGlChange();
  // Each upload counts as new content, even if the bytes turn out equal.
  entry->content = NewContentId();
  const TextureDescription& d = entry->description;
  std::vector<uint8_t> palette;
  if (entry->palette_bytes != 0) {
    palette.assign(d.palette, d.palette + entry->palette_bytes);
  }
  // has_storage is set only at the end, after every level has been made, so a later upload can
  // rely on all of them existing.
  const bool first = !entry->has_storage;
  if (entry->texture == 0) glGenTextures(1, &entry->texture);
  glBindTexture(GL_TEXTURE_2D, entry->texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  const uint32_t levels = std::max<uint32_t>(1, d.levels);
  const bool strips = GoesUpInStrips(entry->format);
  for (uint32_t level = 0; level < levels; ++level) {
    const LevelGeometry g = LevelOf(d, entry->format, level);
    UploadImage image;
    if (strips) {
      // What GL is given for this format, from an empty strip.
      LevelGeometry none = g;
      // With no rows the converters read nothing, and ConvertLevel only fills in the GL formats
      // and the swizzle. The real size is put back below, because storage is made for the whole
      // level.
      none.height = none.rows = 0;
      if (!ConvertLevel(entry->format, none, {}, palette, &image)) return false;
      image.width = g.width;
      image.height = g.height;
    } else {
      std::vector<uint8_t> rows;
      // Passing `bytes` as the limit makes texels past the mapped memory read as zero.
      if (!GatherLevel(d, entry->format, level, entry->bytes, &rows)) return false;
      if (!ConvertLevel(entry->format, g, std::move(rows), palette, &image)) return false;
    }
    if (level == 0 && first) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, image.swizzle[0]);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, image.swizzle[1]);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, image.swizzle[2]);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, image.swizzle[3]);
      // GL would otherwise expect a chain down to 1 x 1 and treat a shorter one as incomplete
      // under a mipmapping filter.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    const auto w = static_cast<GLsizei>(image.width);
    const auto h = static_cast<GLsizei>(image.height);
    if (image.compressed) {
      glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), image.internal_format, w, h,
                             0, static_cast<GLsizei>(image.data.size()), image.data.data());
      continue;
    }
    if (!strips) {
      glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level),
                   static_cast<GLint>(image.internal_format), w, h, 0, image.format, image.type,
                   image.data.data());
      continue;
    }
    // The description of an entry never changes, so its levels keep their
    // size and format: storage is made once and later uploads only write.
    if (first) {
      // A null pointer only reserves the level; the texels follow through glTexSubImage2D, in one
      // go or in strips.
      glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level),
                   static_cast<GLint>(image.internal_format), w, h, 0, image.format, image.type,
                   nullptr);
    }
    // A linear level GL takes as it stands goes up straight from memory.
    if (GoesUpAsItIs(entry->format) && d.layout == TexelLayout::kLinear &&
        g.pitch % (entry->format.bits / 8) == 0 &&
        g.offset + uint64_t{g.height - 1} * g.pitch + g.row_bytes <= entry->bytes) {
      // GL counts this in texels, hence the test above that the pitch is a whole number of them: a
      // pitch of 1024 bytes in RGBA8 gives 256. The bounds test asks only for the texels of the
      // last row, as memory may end before its padding.
      glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(g.pitch / (entry->format.bits / 8)));
      glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, w, h, image.format,
                      image.type, d.address + g.offset);
      // Must go back to 0, or the tight rows of a later upload would be read with this distance.
      glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
      continue;
    }
    // Strip rows lie a cache line further apart than the level's rows: rows
    // a multiple of 4 KiB apart alias in the cache, and the swizzled reader
    // writes four of them at a time.
    const uint32_t strip = StripRows(g.width);
    LevelGeometry part = g;
    part.row_bytes = g.row_bytes + 64;
    for (uint32_t y = 0; y < g.rows; y += strip) {
      // The last strip may be shorter: 100 rows in strips of 64 go up as 64 and 36.
      part.height = part.rows = std::min(strip, g.rows - y);
      scratch_.resize(uint64_t{part.rows} * part.row_bytes);
      if (!GatherRows(d, entry->format, g, y, part.rows, entry->bytes, scratch_.data(),
                      part.row_bytes) ||
          !ConvertLevel(entry->format, part, std::move(scratch_), palette, &image)) {
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        return false;
      }
      // The padding counts here: 256 RGBA8 texels take 1024 + 64 = 1088 bytes, a row length of
      // 272. For index formats the rows were expanded and it is the plain width.
      glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(image.row_length));
      glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, static_cast<GLint>(y), w,
                      static_cast<GLsizei>(part.rows), image.format, image.type,
                      image.data.data());
      // Takes the buffer back from the image, so that the next strip or level can reuse its
      // allocation.
      scratch_ = std::move(image.data);
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  }
  ++uploads_;
  entry->has_storage = true;
  entry->memory_newer = false;
  entry->gl_newer = false;
  // Taken once the memory and the texture agree; Use compares against it to find writes nobody
  // announced.
  if (State().check) entry->hash = Hash(*entry);
  return true;
}

// Writes GL's texels back into the memory, level by level, through a temporary framebuffer. It
// changes the framebuffer binding, leaving 0 bound, and needs the GL thread. Content ids stay as
// they are, since the texture itself does not change.
void TextureRegistry::ReadBack(Entry* entry) {
  BeforeGlChange();
  // Cleared before the format test, so a format that cannot be read back is given up once instead
  // of being tried at every sync.
  entry->gl_newer = false;
  const bool half_floats = entry->format.kind == TexelKind::kRgba16F;
  if (!StorageMatchesMemory(entry->format) && !half_floats) {
    RefuseOnce(entry->description, "GL-written texels of this format cannot be read back");
    return;
  }
  ++State().gl_epoch;  // the framebuffer binding changes
  GLuint framebuffer = 0;
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  const TextureDescription& d = entry->description;
  const uint32_t bytes_per_texel = entry->format.bits / 8;
  for (uint32_t level = 0; level < std::max<uint32_t>(1, d.levels); ++level) {
    const LevelGeometry g = LevelOf(d, entry->format, level);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, entry->texture,
                           static_cast<GLint>(level));
    const auto w = static_cast<GLsizei>(g.width);
    const auto h = static_cast<GLsizei>(g.height);
    const uint64_t texels = uint64_t{g.width} * g.height;
    const bool four_bytes = !half_floats && bytes_per_texel == 4;
    // Linear four-byte levels inside the memory are read straight into it,
    // at their pitch: a frame's buffer is read back every frame, and this is
    // the one copy it needs.
    if (four_bytes && d.layout == TexelLayout::kLinear && g.pitch % 4 == 0 &&
        g.offset + uint64_t{g.height - 1} * g.pitch + uint64_t{g.width} * 4 <= entry->bytes) {
      // In texels again: rows land at the memory's own pitch and the padding between them is left
      // untouched.
      glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(g.pitch / 4));
      glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                   const_cast<uint8_t*>(d.address) + g.offset);
      glPixelStorei(GL_PACK_ROW_LENGTH, 0);
      continue;
    }
    scratch_.resize(uint64_t{g.row_bytes} * g.rows);
    if (four_bytes) {
      // GL's RGBA bytes are the memory's own texels: tight rows as they are.
      glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
    } else if (half_floats) {
      // GLES reads floating-point colour as RGBA floats.
      std::vector<float> rgba(texels * 4);
      glReadPixels(0, 0, w, h, GL_RGBA, GL_FLOAT, rgba.data());
      for (uint64_t i = 0; i < texels * 4; ++i) {
        // Four halves per texel, eight bytes, exactly the tight rows ScatterLevel expects.
        const uint16_t half = FloatToHalf(rgba[i]);
        std::memcpy(&scratch_[i * 2], &half, 2);
      }
    } else {
      std::vector<uint8_t> rgba(texels * 4);
      glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
      for (uint64_t i = 0; i < texels; ++i) {
        // What remains here are the one-byte formats, stored as GL_R8: red, the first of the four
        // bytes read, is the memory's byte.
        std::memcpy(&scratch_[i * bytes_per_texel], &rgba[i * 4], bytes_per_texel);
      }
    }
    // Puts the tight rows back in the level's layout and stops at `bytes`, so a level that runs
    // past the mapping is written only in part.
    ScatterLevel(d, entry->format, level, entry->bytes, scratch_);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer);
  // The memory was just changed from here; without a new hash the next Use would report it as an
  // unannounced write.
  if (State().check) entry->hash = Hash(*entry);
}

// Checks everything before touching the list, so a refused description leaves the existing entries
// alone. The pointer returned is into the list and lasts until the next entry is added or erased.
TextureRegistry::Entry* TextureRegistry::Create(const TextureDescription& d) {
  const TexelFormat format = LookUpTexelFormat(d.format);
  if (format.kind == TexelKind::kUnknown) {
    RefuseOnce(d, "unknown format word");
    return nullptr;
  }
  if (format.kind == TexelKind::kGpuCompressed) {
    RefuseOnce(d, "GPU-compressed formats are not supported");
    return nullptr;
  }
  if (d.address == nullptr || d.width == 0 || d.height == 0) {
    RefuseOnce(d, "no memory or no size");
    return nullptr;
  }
  const uint64_t limit = State().MappedLimit(d.address);
  if (limit == 0) {
    RefuseOnce(d, "memory outside the mapped ranges");
    return nullptr;
  }
  const uint32_t palette_bytes = PaletteBytes(format);
  if (palette_bytes != 0 &&
      (d.palette == nullptr || State().MappedLimit(d.palette) < palette_bytes)) {
    RefuseOnce(d, "no colour table in mapped memory");
    return nullptr;
  }
  Entry fresh;
  fresh.description = d;
  fresh.format = format;
  // A description larger than its mapping is accepted and cut here; this size then bounds hashing,
  // uploads, read-back and overlap tests alike.
  fresh.bytes = std::min(DescriptionBytes(d, format), limit);
  fresh.palette_bytes = palette_bytes;
  fresh.content = NewContentId();
  // Entries over the same memory are stale: their memory was given away.
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (Overlaps(it->description.address, it->bytes, d.address, fresh.bytes)) {
      BeforeGlChange();
      if (it->gl_newer) {
        glBindTexture(GL_TEXTURE_2D, it->texture);
        // Must come before the deletion: texels drawn by GL exist only in the texture, and the new
        // entry may be uploaded from this very memory.
        ReadBack(&*it);
      }
      glDeleteTextures(1, &it->texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  entries_.push_back(fresh);
  return &entries_.back();
}

// Returns the texture with its contents brought up to date, or 0 when the description is refused.
// When gl_newer is set and the memory has not been written since, the texture is used as it is,
// without a trip through memory.
uint32_t TextureRegistry::Use(const TextureDescription& d) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  DeletePending();
  Entry* entry = Find(d);
  if (entry == nullptr) {
    entry = Create(d);
    if (entry == nullptr) return 0;
  } else if (!entry->memory_newer && !entry->gl_newer && State().check) {
    // Only tried with both flags clear, the one state in which the stored hash is expected to
    // match.
    if (Hash(*entry) != entry->hash) {
      tovKernelPrintf("tovRvx: texture memory at %p (format 0x%08x) changed without a write "
                      "notice\n",
                      static_cast<const void*>(d.address), d.format);
      // From here the change is treated like an announced write, and the upload below picks it up.
      entry->memory_newer = true;
    }
  }
  if (entry->memory_newer && !Upload(entry)) {
    RefuseOnce(d, "this layout cannot hold this format");
    glDeleteTextures(1, &entry->texture);
    // The entry pointer is turned into an index and then an iterator, as erase needs one; `entry`
    // is dead afterwards.
    entries_.erase(entries_.begin() + (entry - entries_.data()));
    return 0;
  }
  return entry->texture;
}

// Finds the texture to draw into. The target may be a single level of a larger texture, so each
// level of each entry of the same kind and layout is compared by address, pitch and size. On 0 the
// output parameters are left unset; `memory_current` may be null, the others may not.
uint32_t TextureRegistry::UseForRender(const TextureDescription& d, uint32_t* level,
                                       uint32_t* width, uint32_t* height, bool* memory_current) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  DeletePending();
  const TexelFormat format = LookUpTexelFormat(d.format);
  // Rounded up to whole bytes, for comparison with the level's pitch: 5 texels of 4 bits take 3
  // bytes.
  const uint64_t pitch = (uint64_t{d.row_length} * format.bits + 7) / 8;
  Entry* entry = nullptr;
  uint32_t found_level = 0;
  for (Entry& candidate : entries_) {
    if (candidate.format.kind != format.kind || candidate.description.layout != d.layout) continue;
    for (uint32_t k = 0; k < candidate.description.levels && entry == nullptr; ++k) {
      const LevelGeometry g = LevelOf(candidate.description, candidate.format, k);
      // The level's size must match too: a stale entry of a texture whose
      // memory was given away may share the address and pitch of a new one.
      if (candidate.description.address + g.offset == d.address && g.pitch == pitch &&
          g.width == d.width && g.height == d.height) {
        entry = &candidate;
        found_level = k;
      }
    }
    if (entry != nullptr) break;
  }
  if (entry == nullptr) {
    entry = Create(d);
    if (entry == nullptr) return 0;
  }
  // The old texels must be in the texture before drawing starts, since a draw may cover only part
  // of it.
  if (entry->memory_newer && !Upload(entry)) {
    RefuseOnce(d, "this layout cannot hold this format");
    glDeleteTextures(1, &entry->texture);
    entries_.erase(entries_.begin() + (entry - entries_.data()));
    return 0;
  }
  // Read before the flag is set on the next line: it tells the caller whether the memory still
  // matched the texture before this use.
  if (memory_current != nullptr) *memory_current = !entry->gl_newer;
  entry->gl_newer = true;
  entry->memory_newer = false;
  const LevelGeometry g = LevelOf(entry->description, entry->format, found_level);
  *level = found_level;
  *width = g.width;
  *height = g.height;
  return entry->texture;
}

// The last writer wins, and for the whole entry: a write to one byte marks all of it for upload
// and drops texels drawn by GL but not read back. Whoever needs those calls SyncForCpu first. No
// GL call is made here; the upload waits for the next use.
void TextureRegistry::NotifyCpuWrite(const void* address, size_t size) {
  const auto* at = static_cast<const uint8_t*>(address);
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (Entry& entry : entries_) {
    if (Overlaps(entry.description.address, entry.bytes, at, size) ||
        (entry.palette_bytes != 0 &&
         Overlaps(entry.description.palette, entry.palette_bytes, at, size))) {
      entry.memory_newer = true;
      entry.gl_newer = false;
    }
  }
}

// To be called before the CPU reads the range. Entries GL has not written are skipped, so repeated
// calls cost only the scan. Reading back makes GL calls and needs the GL thread.
void TextureRegistry::SyncForCpu(const void* address, size_t size) {
  const auto* at = static_cast<const uint8_t*>(address);
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (Entry& entry : entries_) {
    if (entry.gl_newer && Overlaps(entry.description.address, entry.bytes, at, size)) {
      glBindTexture(GL_TEXTURE_2D, entry.texture);
      ReadBack(&entry);
    }
  }
}

TextureRegistry::Entry* TextureRegistry::FindTexture(uint32_t texture) {
  // An entry not uploaded yet can still have texture 0, and must not be found by it.
  if (texture == 0) return nullptr;
  for (Entry& entry : entries_) {
    if (entry.texture == texture) return &entry;
  }
  return nullptr;
}

bool TextureRegistry::ReadsBack(const Entry& entry) {
  // The same condition ReadBack tests at its start; the two have to change together.
  return StorageMatchesMemory(entry.format) || entry.format.kind == TexelKind::kRgba16F;
}

uint64_t TextureRegistry::ContentOf(uint32_t texture) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const Entry* entry = FindTexture(texture);
  return entry != nullptr ? entry->content : 0;
}

// Gives drawn content a new id without touching the flags, which UseForRender or the Mark calls
// set.
void TextureRegistry::NoteGlWrite(uint32_t texture) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (Entry* entry = FindTexture(texture)) entry->content = NewContentId();
}

void TextureRegistry::KeepGlNewer(uint32_t texture, bool gl_newer) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (Entry* entry = FindTexture(texture)) entry->gl_newer = gl_newer;
}

bool TextureRegistry::MemoryNewer(uint32_t texture) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const Entry* entry = FindTexture(texture);
  // An unknown texture counts as outdated, so the caller cannot mistake it for a current one.
  return entry == nullptr || entry->memory_newer;
}

// Copies the memory, not the texture, so that SameAsCopy can later tell whether it changed.
// Refuses unless the entry lies wholly inside the buffer and its format can be read back; `copy`
// is untouched on false.
bool TextureRegistry::CopyForComparison(uint32_t texture, const void* buffer, size_t bytes,
                                        std::vector<uint8_t>* copy) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const Entry* entry = FindTexture(texture);
  const auto* start = static_cast<const uint8_t*>(buffer);
  // All of GL's texels must come back: the memory is not cut short by its
  // mapping.
  if (entry == nullptr || buffer == nullptr || entry->memory_newer || !ReadsBack(*entry) ||
      entry->bytes != DescriptionBytes(entry->description, entry->format) ||
      entry->description.address < start ||
      entry->description.address + entry->bytes > start + bytes) {
    return false;
  }
  copy->assign(entry->description.address, entry->description.address + entry->bytes);
  return true;
}

bool TextureRegistry::SameAsCopy(uint32_t texture, const std::vector<uint8_t>& copy) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  const Entry* entry = FindTexture(texture);
  // With either flag set, memory and texture differ and equal bytes would prove nothing about the
  // texture.
  return entry != nullptr && !entry->gl_newer && !entry->memory_newer &&
         entry->bytes == copy.size() &&
         std::memcmp(entry->description.address, copy.data(), copy.size()) == 0;
}

// For GL writes known by description. A description without an entry is ignored; none is created.
void TextureRegistry::MarkGpuWritten(const TextureDescription& description) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (Entry* entry = Find(description)) {
    entry->gl_newer = true;
    entry->memory_newer = false;
    entry->content = NewContentId();
  }
}

// Finds the entry by texture name and sets only the flags; the content id stays, and NoteGlWrite
// is what renews it.
void TextureRegistry::MarkGpuWrittenTexture(uint32_t texture) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (Entry& entry : entries_) {
    if (entry.texture == texture) {
      entry.gl_newer = true;
      entry.memory_newer = false;
    }
  }
}

// For memory about to go away. An entry belongs to the range if its first byte does. Away from the
// GL thread nothing can be read back, so texels only GL holds are lost, and the names wait in the
// queue.
void TextureRegistry::DropRange(const void* base, size_t size) {
  const auto* at = static_cast<const uint8_t*>(base);
  const bool on_gl_thread = State().OnGlThread();
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->description.address >= at && it->description.address < at + size) {
      if (on_gl_thread && it->gl_newer) {
        glBindTexture(GL_TEXTURE_2D, it->texture);
        ReadBack(&*it);
      }
      pending_deletes_.push_back(it->texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  if (on_gl_thread) DeletePending();
}

// Drops every entry without reading back, so texels that only GL holds are gone. Refusals are
// forgotten too and will be printed again. Needs the GL thread for the deletion.
void TextureRegistry::DropAll() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  for (const Entry& entry : entries_) pending_deletes_.push_back(entry.texture);
  entries_.clear();
  refused_.clear();
  DeletePending();
}

size_t TextureRegistry::EntryCount() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return entries_.size();
}

uint64_t TextureRegistry::UploadCount() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Counts completed uploads of whole entries, not levels or strips.
  return uploads_;
}

}  // namespace platform::gpu

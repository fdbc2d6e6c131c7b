#include "platform/gpu/texture_registry.h"

#include <GLES3/gl32.h>

#include <algorithm>
#include <cstring>

#include "platform/gpu/rvx_state.h"
#include "platform/gpu/texel_layout.h"
#include "platform/gpu/texel_upload.h"
#include "platform/kernel/tov_kernel.h"

namespace platform::gpu {
namespace {

uint64_t HashBytes(uint64_t h, const uint8_t* data, uint64_t size) {
  uint64_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, data + i, 8);
    h = (h ^ word) * 0x100000001B3ull;
    h ^= h >> 29;
  }
  for (; i < size; ++i) h = (h ^ data[i]) * 0x100000001B3ull;
  return h;
}

bool Overlaps(const uint8_t* a, uint64_t a_size, const uint8_t* b, uint64_t b_size) {
  return a < b + b_size && b < a + a_size;
}

}  // namespace

TextureRegistry& TextureRegistry::Get() {
  static TextureRegistry* const registry = new TextureRegistry();  // outlives static exit
  return *registry;
}

TextureRegistry::Entry* TextureRegistry::Find(const TextureDescription& description) {
  for (Entry& entry : entries_) {
    if (entry.description == description) return &entry;
  }
  return nullptr;
}

uint64_t TextureRegistry::Hash(const Entry& entry) const {
  uint64_t h = HashBytes(0xCBF29CE484222325ull, entry.description.address, entry.bytes);
  if (entry.palette_bytes != 0) h = HashBytes(h, entry.description.palette, entry.palette_bytes);
  return h;
}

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

void TextureRegistry::DeletePending() {
  if (pending_deletes_.empty()) return;
  glDeleteTextures(static_cast<GLsizei>(pending_deletes_.size()), pending_deletes_.data());
  pending_deletes_.clear();
}

bool TextureRegistry::Upload(Entry* entry) {
  const TextureDescription& d = entry->description;
  std::vector<uint8_t> palette;
  if (entry->palette_bytes != 0) {
    palette.assign(d.palette, d.palette + entry->palette_bytes);
  }
  if (entry->texture == 0) glGenTextures(1, &entry->texture);
  glBindTexture(GL_TEXTURE_2D, entry->texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  const uint32_t levels = std::max<uint32_t>(1, d.levels);
  for (uint32_t level = 0; level < levels; ++level) {
    std::vector<uint8_t> rows;
    if (!GatherLevel(d, entry->format, level, entry->bytes, &rows)) return false;
    UploadImage image;
    if (!ConvertLevel(entry->format, LevelOf(d, entry->format, level), std::move(rows), palette,
                      &image)) {
      return false;
    }
    if (level == 0) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, image.swizzle[0]);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, image.swizzle[1]);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, image.swizzle[2]);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, image.swizzle[3]);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    const auto w = static_cast<GLsizei>(image.width);
    const auto h = static_cast<GLsizei>(image.height);
    if (image.compressed) {
      glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), image.internal_format, w, h,
                             0, static_cast<GLsizei>(image.data.size()), image.data.data());
    } else {
      glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level),
                   static_cast<GLint>(image.internal_format), w, h, 0, image.format, image.type,
                   image.data.data());
    }
  }
  ++uploads_;
  entry->memory_newer = false;
  entry->gl_newer = false;
  if (State().check) entry->hash = Hash(*entry);
  return true;
}

void TextureRegistry::ReadBack(Entry* entry) {
  entry->gl_newer = false;
  if (!StorageMatchesMemory(entry->format)) {
    RefuseOnce(entry->description, "GL-written texels of this format cannot be read back");
    return;
  }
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
    std::vector<uint8_t> rgba(uint64_t{g.width} * g.height * 4);
    glReadPixels(0, 0, static_cast<GLsizei>(g.width), static_cast<GLsizei>(g.height), GL_RGBA,
                 GL_UNSIGNED_BYTE, rgba.data());
    std::vector<uint8_t> rows(uint64_t{g.row_bytes} * g.rows);
    for (uint64_t i = 0; i < uint64_t{g.width} * g.height; ++i) {
      std::memcpy(&rows[i * bytes_per_texel], &rgba[i * 4], bytes_per_texel);
    }
    ScatterLevel(d, entry->format, level, entry->bytes, rows);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer);
  if (State().check) entry->hash = Hash(*entry);
}

uint32_t TextureRegistry::Use(const TextureDescription& d) {
  std::lock_guard<std::mutex> lock(mutex_);
  DeletePending();
  Entry* entry = Find(d);
  if (entry == nullptr) {
    const TexelFormat format = LookUpTexelFormat(d.format);
    if (format.kind == TexelKind::kUnknown) {
      RefuseOnce(d, "unknown format word");
      return 0;
    }
    if (format.kind == TexelKind::kGpuCompressed) {
      RefuseOnce(d, "GPU-compressed formats are not supported");
      return 0;
    }
    if (d.address == nullptr || d.width == 0 || d.height == 0) {
      RefuseOnce(d, "no memory or no size");
      return 0;
    }
    const uint64_t limit = State().MappedLimit(d.address);
    if (limit == 0) {
      RefuseOnce(d, "memory outside the mapped ranges");
      return 0;
    }
    const uint32_t palette_bytes = PaletteBytes(format);
    if (palette_bytes != 0 && (d.palette == nullptr || State().MappedLimit(d.palette) < palette_bytes)) {
      RefuseOnce(d, "no colour table in mapped memory");
      return 0;
    }
    Entry fresh;
    fresh.description = d;
    fresh.format = format;
    fresh.bytes = std::min(DescriptionBytes(d, format), limit);
    fresh.palette_bytes = palette_bytes;
    // Entries over the same memory are stale: their memory was given away.
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (Overlaps(it->description.address, it->bytes, d.address, fresh.bytes)) {
        if (it->gl_newer) {
          glBindTexture(GL_TEXTURE_2D, it->texture);
          ReadBack(&*it);
        }
        glDeleteTextures(1, &it->texture);
        it = entries_.erase(it);
      } else {
        ++it;
      }
    }
    entries_.push_back(fresh);
    entry = &entries_.back();
  } else if (!entry->memory_newer && !entry->gl_newer && State().check) {
    if (Hash(*entry) != entry->hash) {
      tovKernelPrintf("tovRvx: texture memory at %p (format 0x%08x) changed without a write "
                      "notice\n",
                      static_cast<const void*>(d.address), d.format);
      entry->memory_newer = true;
    }
  }
  if (entry->memory_newer && !Upload(entry)) {
    RefuseOnce(d, "this layout cannot hold this format");
    glDeleteTextures(1, &entry->texture);
    entries_.erase(entries_.begin() + (entry - entries_.data()));
    return 0;
  }
  return entry->texture;
}

void TextureRegistry::NotifyCpuWrite(const void* address, size_t size) {
  const auto* at = static_cast<const uint8_t*>(address);
  std::lock_guard<std::mutex> lock(mutex_);
  for (Entry& entry : entries_) {
    if (Overlaps(entry.description.address, entry.bytes, at, size) ||
        (entry.palette_bytes != 0 &&
         Overlaps(entry.description.palette, entry.palette_bytes, at, size))) {
      entry.memory_newer = true;
      entry.gl_newer = false;
    }
  }
}

void TextureRegistry::SyncForCpu(const void* address, size_t size) {
  const auto* at = static_cast<const uint8_t*>(address);
  std::lock_guard<std::mutex> lock(mutex_);
  for (Entry& entry : entries_) {
    if (entry.gl_newer && Overlaps(entry.description.address, entry.bytes, at, size)) {
      glBindTexture(GL_TEXTURE_2D, entry.texture);
      ReadBack(&entry);
    }
  }
}

void TextureRegistry::MarkGpuWritten(const TextureDescription& description) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Entry* entry = Find(description)) {
    entry->gl_newer = true;
    entry->memory_newer = false;
  }
}

void TextureRegistry::DropRange(const void* base, size_t size) {
  const auto* at = static_cast<const uint8_t*>(base);
  const bool on_gl_thread = State().OnGlThread();
  std::lock_guard<std::mutex> lock(mutex_);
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

void TextureRegistry::DropAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Entry& entry : entries_) pending_deletes_.push_back(entry.texture);
  entries_.clear();
  refused_.clear();
  DeletePending();
}

size_t TextureRegistry::EntryCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_.size();
}

uint64_t TextureRegistry::UploadCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return uploads_;
}

}  // namespace platform::gpu

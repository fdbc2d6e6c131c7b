// One GL texture for each description of texel memory, and which of the two
// copies is newer. Internal to the stand-in.
//
// An entry is made at the first use of a description, and replaces every
// entry whose memory overlaps its own (those are stale: their memory has
// been given to something else; one that GL had written is read back first).
// Unmapping drops the entries inside the range; destroying the context drops
// them all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>
#include <vector>

#include "platform/gpu/texel_format.h"
#include "platform/gpu/texture_record.h"

namespace platform::gpu {

class TextureRegistry {
 public:
  static TextureRegistry& Get();

  // The GL texture of the record's description, uploaded when the memory is
  // newer; 0 (with one debug line per description) when the description
  // cannot be served: an unknown or GPU-compressed format word, a layout the
  // format cannot take, memory outside the mapped ranges. GL thread only.
  uint32_t Use(const TextureDescription& description);
  // GL thread: the GL texture that a colour surface over `description`
  // (one level, its memory, its pitch) draws into: a level of an entry whose
  // memory holds that level at the same pitch and in the same format and
  // layout, else an entry of its own. Brought up to date first and marked
  // GL-written; 0 when the memory cannot be served. `level` and the size of
  // that GL level are written.
  uint32_t UseForRender(const TextureDescription& description, uint32_t* level, uint32_t* width,
                        uint32_t* height);

  // Any thread: marks entries over the range (or over a colour table in it)
  // stale.
  void NotifyCpuWrite(const void* address, size_t size);
  // GL thread: reads GL-newer entries over the range back into memory.
  void SyncForCpu(const void* address, size_t size);
  // GL wrote the texture of this description (render targets).
  void MarkGpuWritten(const TextureDescription& description);
  void MarkGpuWrittenTexture(uint32_t texture);
  // Any thread: forgets entries whose memory lies in the range. Their GL
  // textures are deleted now on the GL thread, else at the next Use.
  void DropRange(const void* base, size_t size);
  // GL thread: deletes every entry (the context goes).
  void DropAll();

  size_t EntryCount();
  uint64_t UploadCount();

 private:
  struct Entry {
    TextureDescription description;
    TexelFormat format;
    uint64_t bytes = 0;          // texel memory covered (clipped to the mapping)
    uint32_t palette_bytes = 0;
    uint32_t texture = 0;        // GL name
    bool memory_newer = true;
    bool gl_newer = false;
    bool has_storage = false;    // GL's levels are made (later uploads write into them)
    uint64_t hash = 0;
  };

  Entry* Find(const TextureDescription& description);
  // A new entry for the description, replacing the entries its memory
  // overlaps; null (with a line) when it cannot be served.
  Entry* Create(const TextureDescription& description);
  bool Upload(Entry* entry);
  void ReadBack(Entry* entry);
  uint64_t Hash(const Entry& entry) const;
  void DeletePending();
  void RefuseOnce(const TextureDescription& description, const char* why);

  std::mutex mutex_;
  std::vector<Entry> entries_;
  std::vector<uint32_t> pending_deletes_;
  std::vector<uint8_t> scratch_;  // one strip of an upload or one read-back level, kept
  std::set<std::vector<uint64_t>> refused_;
  uint64_t uploads_ = 0;
};

}  // namespace platform::gpu

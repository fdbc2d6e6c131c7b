// One GL texture for each description of texel memory, and which of the two
// copies is newer. Internal to the stand-in.
//
// An entry is made at the first use of a description, and replaces every
// entry whose memory overlaps its own (those are stale: their memory has
// been given to something else; one that GL had written is read back first).
// Unmapping drops the entries inside the range; destroying the context drops
// them all.
//
// Each entry has a content identity: a number that no other content had,
// given anew whenever GL's texels of it may have changed (made, uploaded,
// drawn into), so that two draws that read the same identity read the same
// texels (frame_reuse.h). Before it changes GL (an upload, a read-back, a
// deletion) the registry issues the draws that wait.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>
#include <vector>

#include "platform/gpu/texel_format.h"
#include "platform/gpu/texture_record.h"

namespace platform::gpu {

// A content identity no content had before (any thread).
uint64_t NewContentId();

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
  // that GL level are written, and whether the memory held GL's texels
  // before (`memory_current`: it was not GL-newer).
  uint32_t UseForRender(const TextureDescription& description, uint32_t* level, uint32_t* width,
                        uint32_t* height, bool* memory_current = nullptr);

  // The content identity of the entry of a GL texture; 0 for none.
  uint64_t ContentOf(uint32_t texture);
  // GL drew into the texture: its content is new.
  void NoteGlWrite(uint32_t texture);
  // Draws marked GL-written did not run after all: GL's texels are as they
  // were, newer than the memory or not.
  void KeepGlNewer(uint32_t texture, bool gl_newer);
  // Whether the CPU wrote the texture's memory since it was last in GL.
  bool MemoryNewer(uint32_t texture);
  // For a texture whose memory lies in [buffer, buffer + bytes), holds what
  // GL holds and reads back in full: a copy of that memory; false for any
  // other.
  bool CopyForComparison(uint32_t texture, const void* buffer, size_t bytes,
                         std::vector<uint8_t>* copy);
  // Whether the texture's memory, read back since, equals the copy.
  bool SameAsCopy(uint32_t texture, const std::vector<uint8_t>& copy);

  // Any thread: marks entries over the range (or over a colour table in it)
  // stale.
  void NotifyCpuWrite(const void* address, size_t size);
  // GL thread: reads GL-newer entries over the range back into memory.
  void SyncForCpu(const void* address, size_t size);
  // GL wrote the texture of this description (a test's pretence): GL is
  // newer, with new content.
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
    uint64_t content = 0;
  };

  Entry* Find(const TextureDescription& description);
  Entry* FindTexture(uint32_t texture);
  // Whether GL's texels of the entry's format come back into memory whole.
  static bool ReadsBack(const Entry& entry);
  // Issues the draws that wait, before the registry changes GL.
  static void BeforeGlChange();
  // A new entry for the description, replacing the entries its memory
  // overlaps; null (with a line) when it cannot be served.
  Entry* Create(const TextureDescription& description);
  bool Upload(Entry* entry);
  void ReadBack(Entry* entry);
  uint64_t Hash(const Entry& entry) const;
  void DeletePending();
  void RefuseOnce(const TextureDescription& description, const char* why);

  // Recursive: the draws issued before a change of GL give new content
  // identities to what they drew into.
  std::recursive_mutex mutex_;
  std::vector<Entry> entries_;
  std::vector<uint32_t> pending_deletes_;
  std::vector<uint8_t> scratch_;  // one strip of an upload or one read-back level, kept
  std::set<std::vector<uint64_t>> refused_;
  uint64_t uploads_ = 0;
};

}  // namespace platform::gpu

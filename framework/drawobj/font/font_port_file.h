// FontPortFile: the buffered-file operations through which the outline engine
// reads fonts that are opened from a path: open with a mode string, read,
// seek, tell and close, over the platform's file calls.
//
// The records form one process-wide table of 20. Only choosing and marking a
// free record happens under the port lock "TovLibFt2IoMutex", so that two
// threads opening fonts at once never take the same record; a record is then
// used by one face only, whose callers serialise their calls.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qel {

// Creates the port lock on the first call; later calls do nothing.
void FontPortIoLockInit();
// Deletes the port lock.
void FontPortIoLockTerm();

class FontPortFile {
 public:
  static constexpr int kRecordCount = 20;
  static constexpr uint32_t kFlagInUse = 0x0001;
  static constexpr uint32_t kFlagReadable = 0x8000;
  static constexpr uint32_t kFlagWritable = 0x4000;
  static constexpr uint32_t kFlagAppend = 0x2000;
  static constexpr uint32_t kStateError = 0x1;
  static constexpr uint32_t kStateEof = 0x2;
  static constexpr uint32_t kBufferSize = 0x800;

  // The mode's first letter other than "b" (either case) chooses: "r" read,
  // "w" write (create, truncate), "a" append (create); a later "+" adds the
  // other direction. Null for another letter, a failed open, or no free record.
  static FontPortFile* Open(const char* path, const char* mode);
  // Answers the number of whole items read; sets end of file on a short read.
  static size_t Read(void* destination, size_t item_size, size_t item_count, FontPortFile* file);
  // origin 0 start, 1 current, 2 end; 0, or -1 on failure.
  static int32_t Seek(FontPortFile* file, int32_t offset, int32_t origin);
  static int32_t Tell(FontPortFile* file);
  // 0, or -1 for a free record (or one that had no descriptor).
  static int32_t Close(FontPortFile* file);

  uint32_t flags() const { return flags_; }
  uint32_t state() const { return state_; }
  int32_t descriptor() const { return descriptor_; }
  uint32_t buffer_size() const { return buffer_size_; }

  // Tests: the number of records in use.
  static int RecordsInUseForTesting();

 private:
  friend struct FontPortTable;

  bool InUse() const { return (flags_ & kFlagInUse) != 0; }
  void RefreshPosition();

  uint32_t flags_ = 0;
  int32_t descriptor_ = -1;
  uint32_t buffer_size_ = 0;
  uint32_t state_ = 0;
  int32_t pushed_back_ = -1;
  int32_t position_ = 0;
};

}  // namespace qel

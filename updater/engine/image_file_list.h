// The index of one tar archive of an image segment: the directories and the
// regular files it holds, each file with its size, the offset of its data
// from the start of the archive and its permission bits, so that the image
// writer can take the files one by one by name and knows when the archive
// is used up.
//
// Archives are POSIX ustar (512-byte blocks, octal number fields) with the
// long-name entries of type 'L'. Every read stays inside the archive: a
// header is read only while a whole block remains, a file's data must end
// inside the archive, the name and prefix fields are read within their
// widths, and a name that does not fit the 512-byte name buffer is refused.
#pragma once

#include <cstdint>

#include "updater/engine/core_object.h"
#include "updater/engine/segment_list.h"

namespace updater {

inline constexpr uint32_t kImageNameSize = 512;

// A regular file of the archive.
struct ImageFileEntry {
  char name[kImageNameSize];  // NUL-terminated path that starts with "/"
  uint32_t size;              // bytes
  uint32_t dataOffset;        // from the start of the archive
  uint32_t mode;              // the permission bits (mode field & 0777)
};

// A directory of the archive (its name ends in "/" as the archive has it).
struct ImageDirEntry {
  char name[kImageNameSize];
  uint32_t mode;
};

class ImageFileList : public CoreObject {
 public:
  ImageFileList();
  // Frees every entry.
  ~ImageFileList() override;

  // Indexes the archive (forgetting what was indexed before). 0; 0x80180001
  // when an entry cannot be allocated; 0x8018076A for an archive whose
  // headers, long names or data do not fit inside it. A failed parse leaves
  // the list empty. The archive is borrowed: only offsets into it are kept.
  [[nodiscard]] int32_t Parse(const uint8_t* archive, uint32_t length);
  // The file named `path` (preferred), else the first file in archive order
  // whose name begins with `path`. Each successful find lowers the count of
  // remaining files by one. 0, or 0x80180767 when no file matches.
  [[nodiscard]] int32_t Find(const char* path, uint32_t* size, uint32_t* dataOffset);
  // The number of files indexed (0 when nothing is).
  [[nodiscard]] int32_t GetFileCount(uint32_t* count) const;
  // Files not yet taken by Find.
  int32_t GetRemaining() const { return remaining_; }
  // Sets both counts to 0 without freeing anything.
  void Clear();
  // Frees every entry and sets both counts to 0.
  void FreeEntries();

  uint32_t dir_count() const { return dirs_.count(); }
  const ImageDirEntry* dir(uint32_t index) const {
    return static_cast<const ImageDirEntry*>(dirs_.Get(index));
  }
  uint32_t file_count() const { return files_.count(); }
  const ImageFileEntry* file(uint32_t index) const {
    return static_cast<const ImageFileEntry*>(files_.Get(index));
  }

 private:
  [[nodiscard]] int32_t AddDir(const char* name, uint32_t mode);
  [[nodiscard]] int32_t AddFile(const char* name, uint32_t size, uint32_t data_offset,
                                uint32_t mode);

  SegmentList dirs_;
  SegmentList files_;
  int32_t remaining_ = 0;
};

}  // namespace updater

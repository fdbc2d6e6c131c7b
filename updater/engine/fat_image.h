// The in-memory FAT builder of the image writer: formats an image of a
// given volume size in a given memory area, chooses FAT12, FAT16 or FAT32,
// and adds directories and files one by one, with VFAT long names where
// needed. On-disk structures follow the Microsoft FAT standard.
//
// How it works. Format lays out and writes the empty file system (boot
// sector, both FATs, the root directory, the FAT32 FSInfo); Init also takes
// a working copy of the FAT. Entries go into the current directory, which
// the caller moves with Get/SetCurrentDir around each subdirectory; clusters
// are handed out in increasing order from 3 and never freed. Finish writes
// the working FAT into both FATs. Every write is checked against the bound
// of the memory area; a failure leaves the image as far as it was written
// and the caller abandons it.
//
// The root directory is filled like one directory cluster (at most the
// root region on FAT12/16); cluster 0 stands for the root everywhere.
#pragma once

#include <cstdint>

#include "updater/engine/core_object.h"

namespace updater {

// The entry record of a new directory or file.
struct FatEntryInfo {
  enum Kind : uint32_t { kDirectory = 0x1000, kFile = 0x2000 };
  uint32_t kind;
  uint32_t permission;  // 6 or 262
  uint32_t size;        // bytes; 0 for directories
};

// Where entries go: the next free slot, the cluster being filled, the
// directory's first cluster (0 = root).
struct FatDirPosition {
  uint64_t entryIndex;
  uint64_t dirCluster;
  uint64_t dirStartCluster;
};

class FatImage : public CoreObject {
 public:
  enum FatType : uint32_t { kFat12 = 1, kFat16 = 0x10, kFat32 = 0x100 };
  static constexpr uint32_t kEndOfChain = 0x0FFFFFFF;
  static constexpr uint32_t kSectorSize = 512;

  FatImage() = default;
  // Frees the working buffers when Finish did not.
  ~FatImage() override;

  // Formats the image (Format), allocates the cluster buffer and the working
  // FAT, and starts at the root with cluster 3 next. `label` may be null.
  // The image lives at `image_base`, whose `image_length` bytes bound every
  // write. 0, Format's failures, or 0x80180001.
  [[nodiscard]] int32_t Init(uint32_t sector_size, uint32_t cluster_bytes, uint64_t volume_size,
                             const char* label, uint32_t volume_id, uint8_t* image_base,
                             uint32_t image_length);
  // Lays out and writes the empty file system. 0; 0x80180006 for a sector
  // size other than 512 or a cluster size that is not a power-of-two
  // multiple of it (up to 32 KiB); 0x80180770 when no FAT type fits the
  // volume; 0x80180772 when the layout does not fit the image.
  [[nodiscard]] int32_t Format(uint32_t sector_size, uint32_t cluster_bytes, uint64_t volume_size,
                               const char* label);

  // A subdirectory of the current directory named `name`; *out_cluster gets
  // its first cluster. The current directory stays as it was.
  [[nodiscard]] int32_t MakeDirectory(const char* name, const FatEntryInfo& entry,
                                      uint64_t* out_cluster);
  // A file of the current directory whose entry.size bytes are at `data`.
  // An empty file gets no cluster (first cluster 0).
  [[nodiscard]] int32_t AddFileFromMemory(const char* name, const FatEntryInfo& entry,
                                          const uint8_t* data);
  // A file copied from the file at `source_path` (a platform path), which
  // must hold entry.size bytes. Open and read failures answer the platform's
  // code (a short read 0x8018003C); a failed close is only logged.
  [[nodiscard]] int32_t AddFileFromDevice(const char* name, const char* source_path,
                                          const FatEntryInfo& entry);

  void GetCurrentDir(FatDirPosition* out) const;
  void SetCurrentDir(const FatDirPosition& position);

  // Writes both FATs (and the FAT32 FSInfo) and frees the working buffers.
  [[nodiscard]] int32_t Finish();
  // Frees the working buffers of an image that is abandoned.
  void Release();
  // The end of the furthest cluster in use, in bytes from the image's start:
  // what must reach the device.
  uint64_t GetUsedLength() const { return used_length_; }

  uint32_t fat_type() const { return fat_type_; }
  uint32_t fat_sectors() const { return fat_sectors_; }
  uint32_t cluster_count() const { return cluster_count_; }
  uint32_t reserved_sectors() const { return reserved_sectors_; }
  uint32_t root_dir_sector() const { return root_dir_sector_; }
  uint32_t data_start_sector() const { return data_start_sector_; }
  uint32_t sectors_per_cluster() const { return sectors_per_cluster_; }
  uint32_t total_sectors() const { return total_sectors_; }
  uint64_t next_cluster() const { return next_cluster_; }
  // The short name MakeShortName built last (11 bytes, space-padded).
  const uint8_t* short_name() const { return short_name_; }

  // ---- Internal steps, public for the tests ---------------------------------

  // Where a file's data comes from, one cluster-sized piece after another
  // (memory or a device file).
  class ClusterSource;

  // Hands out the next cluster, marked end of chain and zeroed.
  // 0x80180771 when none is left.
  [[nodiscard]] int32_t AllocCluster(uint64_t* out);
  void SetFatEntry(uint64_t cluster, uint32_t value);
  uint32_t GetFatEntry(uint64_t cluster) const;
  bool IsEndOfChain(uint32_t value) const;
  // Builds the 8.3 name of `name` into the short name and its widened form
  // into the long name. *need_long tells whether long-name slots are needed;
  // *long_length counts the long name's characters and its NUL.
  [[nodiscard]] int32_t MakeShortName(const char* name, bool* need_long, uint32_t* long_length);
  // Whether the current directory holds an entry of that 11-byte name.
  bool ShortNameExists(const uint8_t name[11]) const;
  // Writes the long-name slots (when needed) and the short entry of the
  // short name built last into the current directory.
  [[nodiscard]] int32_t AddDirEntry(const FatEntryInfo& entry, bool need_long,
                                    uint32_t long_length, uint32_t timestamp,
                                    uint64_t first_cluster);
  // The byte position of a cluster in the image (cluster 0: the root); 0
  // for a cluster that does not exist.
  uint64_t ClusterPosition(uint64_t cluster) const;

 private:
  // Bounds-checked copies into and out of the image.
  [[nodiscard]] int32_t WriteImage(uint64_t position, const void* bytes, uint64_t count);
  [[nodiscard]] int32_t ZeroImage(uint64_t position, uint64_t count);
  [[nodiscard]] int32_t ReadImage(uint64_t position, void* bytes, uint64_t count) const;
  // The FAT index of a directory cluster: the FAT32 root is cluster 2.
  uint64_t ChainCluster(uint64_t cluster) const;
  // Directory slots in one cluster of the current directory.
  uint64_t SlotsPerDirCluster(uint64_t cluster) const;
  // Copies a file cluster by cluster from its source.
  [[nodiscard]] int32_t AddFile(const char* name, const FatEntryInfo& entry, ClusterSource* source);
  // The short name, and the checks every new entry passes before anything
  // is allocated for it (its attribute, room in the FAT12/16 root).
  [[nodiscard]] int32_t PrepareEntry(const char* name, const FatEntryInfo& entry, bool* need_long,
                                     uint32_t* long_length);
  // Slots of a short entry and its long name.
  static uint32_t SlotsNeeded(bool need_long, uint32_t long_length);
  // 0x80180771 when the FAT12/16 root is current and cannot take the slots.
  [[nodiscard]] int32_t CheckRootRoom(bool need_long, uint32_t long_length) const;
  // Raises the used length to cover the image up to `end`.
  void NoteUsedEnd(uint64_t end);

  uint8_t short_name_[11] = {};
  uint16_t long_name_[256] = {};
  uint8_t* cluster_buffer_ = nullptr;
  uint8_t* fat_copy_ = nullptr;
  uint8_t sector_buffer_[512] = {};
  uint32_t volume_id_ = 0;
  uint32_t reserved_sectors_ = 0;
  uint32_t root_dir_sector_ = 0;
  uint32_t data_start_sector_ = 0;
  uint32_t fat_sectors_ = 0;
  uint32_t sectors_per_cluster_ = 0;
  uint32_t cluster_count_ = 0;
  uint32_t fat_type_ = kFat12;
  uint32_t total_sectors_ = 0;
  uint32_t sector_size_ = 0;
  uint32_t cluster_bytes_ = 0;
  uint64_t entry_index_ = 0;
  uint64_t dir_cluster_ = 0;
  uint64_t dir_start_cluster_ = 0;
  uint64_t next_cluster_ = 3;
  uint32_t type_lowered_ = 0;
  uint8_t* image_base_ = nullptr;
  uint32_t image_length_ = 0;
  uint64_t used_length_ = 0;
  // Bytes of the root directory: one cluster, and no more than the root
  // region on FAT12/16.
  uint32_t root_bytes_ = 0;
};

}  // namespace updater

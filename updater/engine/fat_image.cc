// The FAT image's layout, its FAT and its clusters; the entries are in
// fat_image_entries.cc.
#include "updater/engine/fat_image.h"

#include <algorithm>
#include <cstring>

#include "updater/engine/engine_result.h"
#include "updater/engine/updater_core.h"
#include "updater/engine/updater_log.h"

namespace updater {
namespace {

constexpr uint32_t kFat12Limit = 0xFF5;      // FAT12 has fewer clusters than this
constexpr uint32_t kFat16Limit = 0xFFF5;     // FAT16 has fewer clusters than this
constexpr uint32_t kFat32Limit = 0x0FFFFFF5;
constexpr uint32_t kSmallRootReserved = 2;
constexpr uint32_t kFat32Reserved = 32;
constexpr uint32_t kSmallRootBytes = 512 * 32;  // 512 root entries
constexpr uint32_t kMaxClusterBytes = 32768;
constexpr uint32_t kFat32BackupBootSector = 6;
constexpr uint32_t kFsInfoSector = 1;
constexpr uint32_t kFsInfoBackupSector = 7;
constexpr uint32_t kFsInfoLeadSignature = 0x41615252;
constexpr uint32_t kFsInfoStructSignature = 0x61417272;

void Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t Get32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

bool IsPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

uint64_t RoundUp(uint64_t v, uint64_t multiple) { return (v + multiple - 1) / multiple * multiple; }

// The layout of one FAT type for a cluster estimate.
struct Layout {
  uint32_t reserved;
  uint32_t rootDirSectors;
  uint32_t fatSectors;
  uint64_t clusters;
  uint64_t fatEntries;
};

bool ComputeLayout(uint32_t type, uint64_t estimate, uint32_t sector_size, uint32_t spc,
                   uint64_t total_sectors, Layout* out) {
  uint64_t fat_bytes = 0;
  uint32_t root_bytes = kSmallRootBytes;
  uint32_t entry_bits = 0;
  out->reserved = kSmallRootReserved;
  switch (type) {
    case FatImage::kFat12:
      fat_bytes = sector_size + (3 * estimate + 1) / 2 + 2;
      entry_bits = 12;
      break;
    case FatImage::kFat16:
      fat_bytes = sector_size + 2 * estimate + 3;
      entry_bits = 16;
      break;
    default:
      out->reserved = kFat32Reserved;
      root_bytes = 0;
      fat_bytes = sector_size + 4 * estimate + 7;
      entry_bits = 32;
      break;
  }
  uint64_t fat_sectors = fat_bytes / sector_size;
  out->rootDirSectors = root_bytes / sector_size;
  const uint64_t first_data = out->reserved + 2 * fat_sectors + out->rootDirSectors;
  // Half of the gap to the next cluster boundary goes to each FAT.
  fat_sectors += (RoundUp(first_data, spc) - first_data) / 2;
  const uint64_t system = out->reserved + 2 * fat_sectors + out->rootDirSectors;
  if (fat_sectors > UINT32_MAX || system >= total_sectors) return false;
  out->fatSectors = static_cast<uint32_t>(fat_sectors);
  out->clusters = (total_sectors - system) / spc;
  out->fatEntries = fat_sectors * sector_size * 8 / entry_bits;
  return true;
}

// Readers tell the type from the cluster count alone, so the count must lie
// in the type's range, and the FAT must have an entry for every cluster
// (entries 0 and 1 are the media entries).
bool Fits(uint32_t type, const Layout& layout) {
  if (layout.clusters + 2 > layout.fatEntries) return false;
  switch (type) {
    case FatImage::kFat12: return layout.clusters < kFat12Limit;
    case FatImage::kFat16: return layout.clusters >= kFat12Limit && layout.clusters < kFat16Limit;
    default: return layout.clusters >= kFat16Limit && layout.clusters < kFat32Limit;
  }
}

}  // namespace

FatImage::~FatImage() { Release(); }

void FatImage::Release() {
  UpdaterCore::Free(cluster_buffer_);
  UpdaterCore::Free(fat_copy_);
  cluster_buffer_ = nullptr;
  fat_copy_ = nullptr;
}

int32_t FatImage::WriteImage(uint64_t position, const void* bytes, uint64_t count) {
  if (position > image_length_ || count > image_length_ - position) {
    LogFailure(kEngineErrorFatOutsideImage, 2301, " : %llx %llx : %x\n",
               static_cast<unsigned long long>(position), static_cast<unsigned long long>(count),
               image_length_);
    return kEngineErrorFatOutsideImage;
  }
  std::memcpy(image_base_ + position, bytes, count);
  return kEngineOk;
}

int32_t FatImage::ZeroImage(uint64_t position, uint64_t count) {
  if (position > image_length_ || count > image_length_ - position) {
    LogFailure(kEngineErrorFatOutsideImage, 2312, " : %llx %llx : %x\n",
               static_cast<unsigned long long>(position), static_cast<unsigned long long>(count),
               image_length_);
    return kEngineErrorFatOutsideImage;
  }
  std::memset(image_base_ + position, 0, count);
  return kEngineOk;
}

int32_t FatImage::ReadImage(uint64_t position, void* bytes, uint64_t count) const {
  if (position > image_length_ || count > image_length_ - position) {
    LogFailure(kEngineErrorFatOutsideImage, 2323, " : %llx %llx : %x\n",
               static_cast<unsigned long long>(position), static_cast<unsigned long long>(count),
               image_length_);
    return kEngineErrorFatOutsideImage;
  }
  std::memcpy(bytes, image_base_ + position, count);
  return kEngineOk;
}

int32_t FatImage::Init(uint32_t sector_size, uint32_t cluster_bytes, uint64_t volume_size,
                       const char* label, uint32_t volume_id, uint8_t* image_base,
                       uint32_t image_length) {
  Release();
  volume_id_ = volume_id;
  image_base_ = image_base;
  image_length_ = image_length;
  ENGINE_RETURN_IF_FAILED(Format(sector_size, cluster_bytes, volume_size, label));
  const uint64_t fat_bytes = uint64_t{fat_sectors_} * sector_size_;
  cluster_buffer_ = static_cast<uint8_t*>(UpdaterCore::Alloc(cluster_bytes_));
  fat_copy_ = static_cast<uint8_t*>(UpdaterCore::Alloc(fat_bytes));
  if (cluster_buffer_ == nullptr || fat_copy_ == nullptr) {
    LogFailure(kEngineErrorNoMemory, 2351, " : %u %llu\n", cluster_bytes_,
               static_cast<unsigned long long>(fat_bytes));
    Release();
    return kEngineErrorNoMemory;
  }
  if (const int32_t rc = ReadImage(uint64_t{reserved_sectors_} * sector_size_, fat_copy_, fat_bytes);
      rc < 0) {
    Release();
    return rc;
  }
  next_cluster_ = 3;
  entry_index_ = 0;
  dir_cluster_ = 0;
  dir_start_cluster_ = 0;
  return kEngineOk;
}

int32_t FatImage::Format(uint32_t sector_size, uint32_t cluster_bytes, uint64_t volume_size,
                         const char* label) {
  // The FSInfo and boot sector staging hold one 512-byte sector.
  if (sector_size != kSectorSize || cluster_bytes < sector_size || cluster_bytes % sector_size != 0 ||
      !IsPowerOfTwo(cluster_bytes / sector_size) || cluster_bytes > kMaxClusterBytes) {
    LogFailure(kEngineErrorInvalidArgument, 2377, " : %u %u\n", sector_size, cluster_bytes);
    return kEngineErrorInvalidArgument;
  }
  sector_size_ = sector_size;
  cluster_bytes_ = cluster_bytes;
  sectors_per_cluster_ = cluster_bytes / sector_size;
  const uint64_t total_sectors = volume_size / sector_size;
  uint64_t estimate = volume_size / cluster_bytes;
  uint32_t type = estimate < kFat12Limit ? kFat12 : estimate < kFat16Limit ? kFat16 : kFat32;
  type_lowered_ = 0;
  Layout layout{};
  for (;;) {
    const bool laid_out = total_sectors <= UINT32_MAX &&
                          ComputeLayout(type, estimate, sector_size, sectors_per_cluster_,
                                        total_sectors, &layout);
    if (laid_out && Fits(type, layout)) break;
    // A misfit lowers the type once (FAT32 to FAT16, FAT16 to FAT12).
    if (!laid_out || type_lowered_ != 0 || type == kFat12) {
      LogFailure(kEngineErrorFatNoType, 2395, " : %llu %u : %u\n",
                 static_cast<unsigned long long>(volume_size), cluster_bytes, type);
      return kEngineErrorFatNoType;
    }
    type = type == kFat32 ? kFat16 : kFat12;
    estimate = layout.clusters;
    type_lowered_ = 1;
  }
  fat_type_ = type;
  total_sectors_ = static_cast<uint32_t>(total_sectors);
  reserved_sectors_ = layout.reserved;
  fat_sectors_ = layout.fatSectors;
  cluster_count_ = static_cast<uint32_t>(layout.clusters);
  root_dir_sector_ = reserved_sectors_ + 2 * fat_sectors_;
  data_start_sector_ = root_dir_sector_ + layout.rootDirSectors;
  root_bytes_ = type == kFat32 ? cluster_bytes_ : std::min(cluster_bytes_, kSmallRootBytes);

  // Everything before the data: reserved sectors, both FATs, the root region.
  ENGINE_RETURN_IF_FAILED(ZeroImage(0, uint64_t{data_start_sector_} * sector_size_));

  uint8_t* boot = sector_buffer_;
  std::memset(boot, 0, sizeof(sector_buffer_));
  boot[0] = 0xEB;
  boot[1] = 0xFE;
  boot[2] = 0x90;
  std::memcpy(boot + 3, "TOVK       ", 8);
  Put16(boot + 11, sector_size_);
  boot[13] = static_cast<uint8_t>(sectors_per_cluster_);
  Put16(boot + 14, reserved_sectors_);
  boot[16] = 2;
  Put16(boot + 17, type == kFat32 ? 0 : 512);
  if (total_sectors_ < 0x10000) {
    Put16(boot + 19, total_sectors_);
  } else {
    Put32(boot + 32, total_sectors_);
  }
  boot[21] = 0xF8;
  Put16(boot + 24, 63);
  Put16(boot + 26, 255);
  uint8_t* label_field = nullptr;
  if (type == kFat32) {
    Put32(boot + 36, fat_sectors_);
    Put32(boot + 44, 2);
    Put16(boot + 48, kFsInfoSector);
    Put16(boot + 50, kFat32BackupBootSector);
    boot[64] = 0x80;
    boot[66] = 0x29;
    Put32(boot + 67, volume_id_);
    std::memcpy(boot + 71, "NO NAME    FAT32   ", 19);
    label_field = boot + 71;
  } else {
    Put16(boot + 22, fat_sectors_);
    boot[36] = 0x80;
    boot[38] = 0x29;
    Put32(boot + 39, volume_id_);
    std::memcpy(boot + 43, type == kFat12 ? "NO NAME    FAT12   " : "NO NAME    FAT16   ", 19);
    label_field = boot + 43;
  }
  if (label != nullptr) {
    std::memset(label_field, ' ', 11);
    std::memcpy(label_field, label, strnlen(label, 11));
  }
  boot[510] = 0x55;
  boot[511] = 0xAA;
  ENGINE_RETURN_IF_FAILED(WriteImage(0, boot, sector_size_));
  if (type == kFat32) {
    ENGINE_RETURN_IF_FAILED(WriteImage(uint64_t{kFat32BackupBootSector} * sector_size_, boot, sector_size_));
  }

  // The media entries at the start of both FATs; on FAT32 cluster 2 ends
  // the root's chain.
  static constexpr uint8_t kMedia12[] = {0xF8, 0xFF, 0xFF};
  static constexpr uint8_t kMedia16[] = {0xF8, 0xFF, 0xFF, 0xFF};
  static constexpr uint8_t kMedia32[] = {0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                         0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F};
  const uint8_t* media = type == kFat12 ? kMedia12 : type == kFat16 ? kMedia16 : kMedia32;
  const size_t media_size = type == kFat12 ? sizeof(kMedia12)
                            : type == kFat16 ? sizeof(kMedia16)
                                             : sizeof(kMedia32);
  for (uint32_t copy = 0; copy < 2; ++copy) {
    const uint64_t at = (uint64_t{reserved_sectors_} + uint64_t{copy} * fat_sectors_) * sector_size_;
    ENGINE_RETURN_IF_FAILED(WriteImage(at, media, media_size));
  }
  const uint64_t root = uint64_t{root_dir_sector_} * sector_size_;
  if (type == kFat32) {
    ENGINE_RETURN_IF_FAILED(ZeroImage(root, cluster_bytes_));
    std::memset(sector_buffer_, 0, sizeof(sector_buffer_));
    Put32(sector_buffer_, kFsInfoLeadSignature);
    Put32(sector_buffer_ + 484, kFsInfoStructSignature);
    Put32(sector_buffer_ + 488, cluster_count_ - 1);
    Put32(sector_buffer_ + 492, 0xFFFFFFFF);
    sector_buffer_[510] = 0x55;
    sector_buffer_[511] = 0xAA;
    ENGINE_RETURN_IF_FAILED(WriteImage(uint64_t{kFsInfoSector} * sector_size_, sector_buffer_, sector_size_));
    ENGINE_RETURN_IF_FAILED(
        WriteImage(uint64_t{kFsInfoBackupSector} * sector_size_, sector_buffer_, sector_size_));
  }
  // What the device needs even when no cluster is added: the system area
  // and the whole root directory.
  const uint64_t system_end =
      type == kFat32 ? root + cluster_bytes_ : uint64_t{data_start_sector_} * sector_size_;
  used_length_ = 0;
  NoteUsedEnd(system_end);
  return kEngineOk;
}

uint64_t FatImage::ClusterPosition(uint64_t cluster) const {
  if (cluster == 0) return uint64_t{sector_size_} * root_dir_sector_;
  if (cluster < 2 || cluster >= uint64_t{cluster_count_} + 2) return 0;
  return uint64_t{sector_size_} * (data_start_sector_ + (cluster - 2) * sectors_per_cluster_);
}

uint64_t FatImage::ChainCluster(uint64_t cluster) const {
  return cluster == 0 && fat_type_ == kFat32 ? 2 : cluster;
}

uint64_t FatImage::SlotsPerDirCluster(uint64_t cluster) const {
  return (cluster == 0 ? root_bytes_ : cluster_bytes_) / 32;
}

void FatImage::NoteUsedEnd(uint64_t end) {
  // Whole clusters, but never past the image or the volume.
  const uint64_t bound = std::min<uint64_t>(image_length_, uint64_t{total_sectors_} * sector_size_);
  used_length_ = std::max(used_length_, std::min(RoundUp(end, cluster_bytes_), bound));
}

void FatImage::SetFatEntry(uint64_t cluster, uint32_t value) {
  if (fat_copy_ == nullptr) return;
  const uint64_t fat_bytes = uint64_t{fat_sectors_} * sector_size_;
  if (value == kEndOfChain) value = fat_type_ == kFat12 ? 0xFFF : fat_type_ == kFat16 ? 0xFFFF : kEndOfChain;
  switch (fat_type_) {
    case kFat12: {
      const uint64_t at = cluster + cluster / 2;
      if (at + 1 >= fat_bytes) return;
      if ((cluster & 1) == 0) {
        fat_copy_[at] = static_cast<uint8_t>(value);
        fat_copy_[at + 1] = static_cast<uint8_t>((fat_copy_[at + 1] & 0xF0) | ((value >> 8) & 0x0F));
      } else {
        fat_copy_[at] = static_cast<uint8_t>((fat_copy_[at] & 0x0F) | ((value << 4) & 0xF0));
        fat_copy_[at + 1] = static_cast<uint8_t>(value >> 4);
      }
      break;
    }
    case kFat16: {
      const uint64_t at = cluster * 2;
      if (at + 2 > fat_bytes) return;
      Put16(fat_copy_ + at, value & 0xFFFF);
      break;
    }
    default: {
      const uint64_t at = cluster * 4;
      if (at + 4 > fat_bytes) return;
      // The top four bits are reserved and keep what they held.
      Put32(fat_copy_ + at, (Get32(fat_copy_ + at) & 0xF0000000) | (value & 0x0FFFFFFF));
      break;
    }
  }
}

uint32_t FatImage::GetFatEntry(uint64_t cluster) const {
  if (fat_copy_ == nullptr) return 0;
  const uint64_t fat_bytes = uint64_t{fat_sectors_} * sector_size_;
  switch (fat_type_) {
    case kFat12: {
      const uint64_t at = cluster + cluster / 2;
      if (at + 1 >= fat_bytes) return 0;
      const uint32_t pair = uint32_t{fat_copy_[at]} | uint32_t{fat_copy_[at + 1]} << 8;
      return (cluster & 1) == 0 ? pair & 0xFFF : pair >> 4;
    }
    case kFat16: {
      const uint64_t at = cluster * 2;
      if (at + 2 > fat_bytes) return 0;
      return uint32_t{fat_copy_[at]} | uint32_t{fat_copy_[at + 1]} << 8;
    }
    default: {
      const uint64_t at = cluster * 4;
      if (at + 4 > fat_bytes) return 0;
      return Get32(fat_copy_ + at) & 0x0FFFFFFF;
    }
  }
}

bool FatImage::IsEndOfChain(uint32_t value) const {
  switch (fat_type_) {
    case kFat12: return value >= 0xFF8;
    case kFat16: return value >= 0xFFF8;
    default: return value >= 0x0FFFFFF8;
  }
}

int32_t FatImage::AllocCluster(uint64_t* out) {
  if (next_cluster_ >= uint64_t{cluster_count_} + 2) {
    LogFailure(kEngineErrorFatNoCluster, 2531, " : %llu\n >= (%d + 2)",
               static_cast<unsigned long long>(next_cluster_), static_cast<int>(cluster_count_));
    return kEngineErrorFatNoCluster;
  }
  const uint64_t cluster = next_cluster_;
  SetFatEntry(cluster, kEndOfChain);
  const uint64_t position = ClusterPosition(cluster);
  ENGINE_RETURN_IF_FAILED(ZeroImage(position, cluster_bytes_));
  NoteUsedEnd(position + cluster_bytes_);
  ++next_cluster_;
  *out = cluster;
  return kEngineOk;
}

void FatImage::GetCurrentDir(FatDirPosition* out) const {
  out->entryIndex = entry_index_;
  out->dirCluster = dir_cluster_;
  out->dirStartCluster = dir_start_cluster_;
}

void FatImage::SetCurrentDir(const FatDirPosition& position) {
  entry_index_ = position.entryIndex;
  dir_cluster_ = position.dirCluster;
  dir_start_cluster_ = position.dirStartCluster;
}

int32_t FatImage::Finish() {
  if (fat_copy_ == nullptr) {
    LogFailure(kEngineErrorBadState, 2560, "\n");
    return kEngineErrorBadState;
  }
  const uint64_t fat_bytes = uint64_t{fat_sectors_} * sector_size_;
  int32_t rc = WriteImage(uint64_t{reserved_sectors_} * sector_size_, fat_copy_, fat_bytes);
  if (rc == kEngineOk) {
    rc = WriteImage((uint64_t{reserved_sectors_} + fat_sectors_) * sector_size_, fat_copy_, fat_bytes);
  }
  if (rc == kEngineOk && fat_type_ == kFat32) {
    rc = ReadImage(uint64_t{kFsInfoSector} * sector_size_, sector_buffer_, sector_size_);
    if (rc == kEngineOk) {
      Put32(sector_buffer_ + 488, static_cast<uint32_t>(cluster_count_ - next_cluster_ + 2));
      Put32(sector_buffer_ + 492, static_cast<uint32_t>(next_cluster_ - 1));
      rc = WriteImage(uint64_t{kFsInfoSector} * sector_size_, sector_buffer_, sector_size_);
    }
    if (rc == kEngineOk) {
      rc = WriteImage(uint64_t{kFsInfoBackupSector} * sector_size_, sector_buffer_, sector_size_);
    }
  }
  Release();
  return rc;
}

}  // namespace updater

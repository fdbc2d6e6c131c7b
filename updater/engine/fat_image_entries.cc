// The FAT image's directory entries: short and long names, directories and
// files.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/iofile/tov_iofile.h"
#include "platform/kernel/tov_kernel.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/fat_image.h"
#include "updater/engine/updater_log.h"

namespace updater {
namespace {

constexpr uint32_t kMaxNameLength = 255;
constexpr uint32_t kLongNameChars = 13;
constexpr uint32_t kSlotSize = 32;
constexpr uint8_t kDeletedMarker = 0xE5;
constexpr uint8_t kAttrLongName = 0x0F;
constexpr uint8_t kAttrDirectory = 0x10;
// Printable: upper, lower, digit, punctuation, blank.
constexpr uint32_t kPrintableClasses = 0x97;
constexpr uint32_t kPermissionPlain = 6;
constexpr uint32_t kPermissionReadOnly = 262;
// Where the 13 characters of a long-name slot go.
constexpr uint8_t kLongNameOffsets[kLongNameChars] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};

void Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Characters a FAT name never holds (besides control characters).
bool IsForbidden(uint8_t c) {
  return c == '"' || c == '*' || c == ':' || c == '<' || c == '>' || c == '?' || c == '|' ||
         c == '\\' || c == 0x7F;
}

// Characters a short name cannot hold but a long one can.
bool IsReplaced(uint8_t c) {
  return c == '+' || c == ',' || c == ';' || c == '=' || c == '[' || c == ']';
}

uint8_t Checksum(const uint8_t name[11]) {
  uint8_t sum = 0;
  for (int i = 0; i < 11; ++i) sum = static_cast<uint8_t>(((sum & 1) << 7) + (sum >> 1) + name[i]);
  return sum;
}

// A 32-byte short entry. The timestamp's low half is the time, its high
// half the date.
void BuildShortEntry(uint8_t* slot, const uint8_t name[11], uint8_t attribute, uint32_t timestamp,
                     uint64_t cluster, uint32_t size) {
  std::memset(slot, 0, kSlotSize);
  std::memcpy(slot, name, 11);
  slot[11] = attribute;
  Put16(slot + 14, timestamp & 0xFFFF);
  Put16(slot + 16, timestamp >> 16);
  Put16(slot + 20, static_cast<uint32_t>(cluster >> 16) & 0xFFFF);
  Put16(slot + 22, timestamp & 0xFFFF);
  Put16(slot + 24, timestamp >> 16);
  Put16(slot + 26, static_cast<uint32_t>(cluster) & 0xFFFF);
  Put32(slot + 28, size);
}

// The short entry's attribute byte for an entry record.
[[nodiscard]] int32_t AttributeOf(const FatEntryInfo& entry, uint8_t* out) {
  const bool plain = entry.permission == kPermissionPlain;
  const bool read_only = entry.permission == kPermissionReadOnly;
  if (entry.kind == FatEntryInfo::kDirectory) {
    if (!plain && !read_only) {
      LogFailure(kEngineErrorFatDirPermission, 2701, " : %u\n", entry.permission);
      return kEngineErrorFatDirPermission;
    }
    *out = plain ? 0x16 : 0x14;
    return kEngineOk;
  }
  if (entry.kind == FatEntryInfo::kFile) {
    if (!plain && !read_only) {
      LogFailure(kEngineErrorFatFilePermission, 2709, " : %u\n", entry.permission);
      return kEngineErrorFatFilePermission;
    }
    *out = plain ? 0x26 : 0x24;
    return kEngineOk;
  }
  LogFailure(kEngineErrorFatUnknownKind, 2715, " : %x\n", entry.kind);
  return kEngineErrorFatUnknownKind;
}

}  // namespace

int32_t FatImage::MakeShortName(const char* name, bool* need_long, uint32_t* long_length) {
  const size_t length = strnlen(name, kMaxNameLength + 1);
  if (length > kMaxNameLength) {
    LogFailure(kEngineErrorFatNameTooLong, 2801, " : %.255s\n", name);
    return kEngineErrorFatNameTooLong;
  }
  const auto* text = reinterpret_cast<const uint8_t*>(name);
  for (size_t i = 0; i < length; ++i) {
    const uint8_t c = text[i];
    // Bytes above 0x7F belong to no character class and are refused with
    // the control characters: the long name widens each byte to one UTF-16
    // unit, which spells the name right only for ASCII.
    if (IsForbidden(c) || (tovKernelCharClass(c) & kPrintableClasses) == 0) {
      LogFailure(kEngineErrorFatBadCharacter, 2809, " : %s : %x\n", name, c);
      return kEngineErrorFatBadCharacter;
    }
    long_name_[i] = c;
  }
  size_t end = length;
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '.')) --end;
  if (end == 0) {
    LogFailure(kEngineErrorFatEmptyName, 2817, " : %s\n", name);
    return kEngineErrorFatEmptyName;
  }
  long_name_[end] = 0;
  *long_length = static_cast<uint32_t>(end + 1);

  bool lossy = false;  // something dropped, replaced or cut: a numeric tail
  bool lower = false;
  size_t start = 0;
  while (start < end && (text[start] == ' ' || text[start] == '.')) ++start;
  if (start > 0) lossy = true;
  size_t dot = end;
  for (size_t i = start; i < end; ++i) {
    if (text[i] == '.') dot = i;
  }
  // One part of the 8.3 name: spaces and dots are dropped, characters a
  // short name cannot hold become "_", lower case becomes upper case.
  auto fill = [&](size_t from, size_t to, uint8_t* out, size_t width) {
    size_t used = 0;
    for (size_t i = from; i < to; ++i) {
      uint8_t c = text[i];
      if (c == ' ' || c == '.') {
        lossy = true;
        continue;
      }
      if (IsReplaced(c)) {
        c = '_';
        lossy = true;
      } else if (c >= 'a' && c <= 'z') {
        c = static_cast<uint8_t>(c - 'a' + 'A');
        lower = true;
      }
      if (used == width) {
        lossy = true;
        break;
      }
      out[used++] = c;
    }
    return used;
  };
  std::memset(short_name_, ' ', sizeof(short_name_));
  const size_t base_length = fill(start, dot, short_name_, 8);
  if (dot < end) (void)fill(dot + 1, end, short_name_ + 8, 3);

  *need_long = lossy || lower;
  if (!lossy) {
    if (ShortNameExists(short_name_)) {
      LogFailure(kEngineErrorFatNameTaken, 2861, " : %s\n", name);
      return kEngineErrorFatNameTaken;
    }
    return kEngineOk;
  }
  // "~1" .. "~9" after at most six characters of the base, then "~10" ..
  // "~99" after at most five.
  for (uint32_t n = 1; n <= 99; ++n) {
    char tail[4];
    const int tail_length = std::snprintf(tail, sizeof(tail), "~%u", n);
    const size_t at = std::min<size_t>(base_length, n < 10 ? 6 : 5);
    uint8_t candidate[11];
    std::memcpy(candidate, short_name_, sizeof(candidate));
    std::memset(candidate + at, ' ', 8 - at);
    std::memcpy(candidate + at, tail, static_cast<size_t>(tail_length));
    if (!ShortNameExists(candidate)) {
      std::memcpy(short_name_, candidate, sizeof(short_name_));
      return kEngineOk;
    }
  }
  LogFailure(kEngineErrorFatNameTaken, 2881, " : %s\n", name);
  return kEngineErrorFatNameTaken;
}

bool FatImage::ShortNameExists(const uint8_t name[11]) const {
  uint64_t cluster = dir_start_cluster_;
  uint8_t slot[kSlotSize];
  // A chain never has more links than there are clusters.
  for (uint64_t hops = 0; hops <= uint64_t{cluster_count_} + 2; ++hops) {
    const uint64_t position = ClusterPosition(cluster);
    if (position == 0) return false;
    const uint64_t slots = SlotsPerDirCluster(cluster);
    for (uint64_t i = 0; i < slots; ++i) {
      if (ReadImage(position + i * kSlotSize, slot, kSlotSize) < 0) return false;
      if (slot[0] == 0) return false;
      if (slot[0] == kDeletedMarker || slot[11] == kAttrLongName) continue;
      if (std::memcmp(slot, name, 11) == 0) return true;
    }
    if (cluster == 0 && fat_type_ != kFat32) return false;
    const uint32_t next = GetFatEntry(ChainCluster(cluster));
    if (IsEndOfChain(next) || next < 2) return false;
    cluster = next;
  }
  return false;
}

uint32_t FatImage::SlotsNeeded(bool need_long, uint32_t long_length) {
  return 1 + (need_long ? (long_length + kLongNameChars - 1) / kLongNameChars : 0);
}

int32_t FatImage::CheckRootRoom(bool need_long, uint32_t long_length) const {
  // The FAT12/16 root cannot grow: it has no chain, and FAT entry 0 holds
  // the media byte.
  const uint32_t needed = SlotsNeeded(need_long, long_length);
  if (dir_cluster_ == 0 && fat_type_ != kFat32 && entry_index_ + needed > SlotsPerDirCluster(0)) {
    LogFailure(kEngineErrorFatNoCluster, 2921, " : root %llu + %u\n",
               static_cast<unsigned long long>(entry_index_), needed);
    return kEngineErrorFatNoCluster;
  }
  return kEngineOk;
}

int32_t FatImage::AddDirEntry(const FatEntryInfo& entry, bool need_long, uint32_t long_length,
                              uint32_t timestamp, uint64_t first_cluster) {
  uint8_t attribute = 0;
  ENGINE_RETURN_IF_FAILED(AttributeOf(entry, &attribute));
  ENGINE_RETURN_IF_FAILED(CheckRootRoom(need_long, long_length));
  const uint32_t needed = SlotsNeeded(need_long, long_length);
  const uint32_t long_slots = needed - 1;
  const uint8_t checksum = Checksum(short_name_);
  uint8_t slot[kSlotSize];
  for (uint32_t k = 0; k < needed; ++k) {
    if (k < long_slots) {
      const uint32_t number = long_slots - k;
      std::memset(slot, 0, sizeof(slot));
      slot[0] = static_cast<uint8_t>(number | (k == 0 ? 0x40 : 0));
      slot[11] = kAttrLongName;
      slot[13] = checksum;
      for (uint32_t j = 0; j < kLongNameChars; ++j) {
        const uint32_t index = (number - 1) * kLongNameChars + j;
        // The name, its NUL, then 0xFFFF.
        const uint32_t unit = index + 1 < long_length ? long_name_[index]
                              : index + 1 == long_length ? 0
                                                         : 0xFFFF;
        Put16(slot + kLongNameOffsets[j], unit);
      }
    } else {
      BuildShortEntry(slot, short_name_, attribute, timestamp, first_cluster,
                      entry.kind == FatEntryInfo::kDirectory ? 0 : entry.size);
    }
    if (entry_index_ >= SlotsPerDirCluster(dir_cluster_)) {
      uint64_t grown = 0;
      ENGINE_RETURN_IF_FAILED(AllocCluster(&grown));
      SetFatEntry(ChainCluster(dir_cluster_), static_cast<uint32_t>(grown));
      dir_cluster_ = grown;
      entry_index_ = 0;
    }
    const uint64_t position = ClusterPosition(dir_cluster_);
    if (position == 0) {
      LogFailure(kEngineErrorFatOutsideImage, 2953, " : %llu\n",
                 static_cast<unsigned long long>(dir_cluster_));
      return kEngineErrorFatOutsideImage;
    }
    ENGINE_RETURN_IF_FAILED(WriteImage(position + entry_index_ * kSlotSize, slot, kSlotSize));
    ++entry_index_;
  }
  return kEngineOk;
}

int32_t FatImage::PrepareEntry(const char* name, const FatEntryInfo& entry, bool* need_long,
                               uint32_t* long_length) {
  ENGINE_RETURN_IF_FAILED(MakeShortName(name, need_long, long_length));
  uint8_t attribute = 0;
  ENGINE_RETURN_IF_FAILED(AttributeOf(entry, &attribute));
  return CheckRootRoom(*need_long, *long_length);
}

int32_t FatImage::MakeDirectory(const char* name, const FatEntryInfo& entry, uint64_t* out_cluster) {
  bool need_long = false;
  uint32_t long_length = 0;
  ENGINE_RETURN_IF_FAILED(PrepareEntry(name, entry, &need_long, &long_length));
  uint64_t cluster = 0;
  ENGINE_RETURN_IF_FAILED(AllocCluster(&cluster));
  static constexpr uint8_t kDot[11] = {'.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  static constexpr uint8_t kDotDot[11] = {'.', '.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  BuildShortEntry(sector_buffer_, kDot, kAttrDirectory, volume_id_, cluster, 0);
  BuildShortEntry(sector_buffer_ + kSlotSize, kDotDot, kAttrDirectory, volume_id_, dir_start_cluster_, 0);
  ENGINE_RETURN_IF_FAILED(WriteImage(ClusterPosition(cluster), sector_buffer_, 2 * kSlotSize));
  ENGINE_RETURN_IF_FAILED(AddDirEntry(entry, need_long, long_length, volume_id_, cluster));
  *out_cluster = cluster;
  return kEngineOk;
}

// Hands out a file's data one cluster-sized piece after another.
class FatImage::ClusterSource {
 public:
  virtual ~ClusterSource() = default;
  // The next `count` bytes.
  [[nodiscard]] virtual int32_t Next(uint32_t count, const uint8_t** out) = 0;
};

namespace {

class MemorySource final : public FatImage::ClusterSource {
 public:
  explicit MemorySource(const uint8_t* data) : data_(data) {}
  int32_t Next(uint32_t count, const uint8_t** out) override {
    *out = data_;
    data_ += count;
    return kEngineOk;
  }

 private:
  const uint8_t* data_;
};

class DeviceSource final : public FatImage::ClusterSource {
 public:
  DeviceSource(const char* path, uint8_t* buffer) : path_(path), buffer_(buffer) {}
  ~DeviceSource() override {
    if (fd_ < 0) return;
    const int32_t rc = tovIoClose(fd_);
    if (rc < 0) {
      LogFailure(kEngineErrorSourceClose, 3021, " : %s : %x\n", path_, static_cast<unsigned>(rc));
    }
  }
  int32_t Open() {
    fd_ = tovIoOpen(path_, kTovIoRdOnly, 0);
    if (fd_ < 0) {
      LogFailure(kEngineErrorSourceOpen, 3028, " : %s : %x\n", path_, static_cast<unsigned>(fd_));
      return fd_;
    }
    return kEngineOk;
  }
  int32_t Next(uint32_t count, const uint8_t** out) override {
    const int32_t got = tovIoRead(fd_, buffer_, count);
    if (got < 0) {
      LogFailure(kEngineErrorSourceRead, 3037, " : %s : %x\n", path_, static_cast<unsigned>(got));
      return got;
    }
    // A short read would leave image bytes that nobody wrote.
    if (static_cast<uint32_t>(got) != count) {
      LogFailure(kEngineErrorSourceRead, 3043, " : %s : %u %d\n", path_, count, got);
      return kEngineErrorSourceRead;
    }
    *out = buffer_;
    return kEngineOk;
  }

 private:
  const char* path_;
  uint8_t* buffer_;
  int32_t fd_ = -1;
};

}  // namespace

int32_t FatImage::AddFile(const char* name, const FatEntryInfo& entry, ClusterSource* source) {
  bool need_long = false;
  uint32_t long_length = 0;
  ENGINE_RETURN_IF_FAILED(PrepareEntry(name, entry, &need_long, &long_length));
  // An empty file has no cluster: readers take a chain on a file of size 0
  // for damage.
  if (entry.size == 0) return AddDirEntry(entry, need_long, long_length, volume_id_, 0);
  uint64_t cluster = 0;
  ENGINE_RETURN_IF_FAILED(AllocCluster(&cluster));
  ENGINE_RETURN_IF_FAILED(AddDirEntry(entry, need_long, long_length, volume_id_, cluster));
  uint32_t remaining = entry.size;
  while (remaining > 0) {
    const uint32_t piece = remaining < cluster_bytes_ ? remaining : cluster_bytes_;
    const uint8_t* data = nullptr;
    ENGINE_RETURN_IF_FAILED(source->Next(piece, &data));
    ENGINE_RETURN_IF_FAILED(WriteImage(ClusterPosition(cluster), data, piece));
    remaining -= piece;
    if (remaining == 0) break;
    uint64_t next = 0;
    ENGINE_RETURN_IF_FAILED(AllocCluster(&next));
    SetFatEntry(cluster, static_cast<uint32_t>(next));
    cluster = next;
  }
  return kEngineOk;
}

int32_t FatImage::AddFileFromMemory(const char* name, const FatEntryInfo& entry,
                                    const uint8_t* data) {
  MemorySource source(data);
  return AddFile(name, entry, &source);
}

int32_t FatImage::AddFileFromDevice(const char* name, const char* source_path,
                                    const FatEntryInfo& entry) {
  if (cluster_buffer_ == nullptr) return kEngineErrorBadState;
  DeviceSource source(source_path, cluster_buffer_);
  ENGINE_RETURN_IF_FAILED(source.Open());
  return AddFile(name, entry, &source);
}

}  // namespace updater

// The image writer's walks over the manifest: the FAT image built in memory
// and written to the raw device, or the tree copied into the mounted
// partition.
#include <cstdio>
#include <cstring>

#include "platform/iofile/tov_iofile.h"
#include "platform/sysmem/tov_sysmem.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/image_segment_writer.h"
#include "updater/engine/scoped_descriptor.h"
#include "updater/engine/updater_log.h"

namespace updater {
namespace {

constexpr char kMemoryBlockName[] = "Updater Memory File System";
constexpr uint32_t kRawWritePiece = 4194304;
// Create, truncate, read and write.
constexpr int32_t kTargetOpenFlags = 0x603;
constexpr uint32_t kChstatModeAndTimes =
    kTovIoChstatMode | kTovIoChstatCreated | kTovIoChstatAccessed | kTovIoChstatModified;
constexpr size_t kDevicePathSize = 1024;

// mount + path: "vs0:" + "/etc/a" -> "vs0:etc/a" when `skip_slash`, with a
// trailing "/" removed. False when it would not fit.
bool JoinDevicePath(const char* mount, const char* path, bool skip_slash, char* out) {
  const char* rest = skip_slash && path[0] == '/' ? path + 1 : path;
  const int length = std::snprintf(out, kDevicePathSize, "%s%s", mount, rest);
  if (length < 0 || static_cast<size_t>(length) >= kDevicePathSize) return false;
  if (length > 0 && out[length - 1] == '/') out[length - 1] = '\0';
  return true;
}

// Writes all of `count` bytes, going on after short writes. 0 or the
// platform's code (a write that moves nothing counts as a failure).
[[nodiscard]] int32_t WriteAll(int32_t fd, const uint8_t* bytes, uint64_t count) {
  while (count > 0) {
    const uint32_t asked = count < kRawWritePiece ? static_cast<uint32_t>(count) : kRawWritePiece;
    const int32_t written = tovIoWrite(fd, bytes, asked);
    if (written <= 0) return written < 0 ? written : kTovIoErrorInvalid;
    bytes += written;
    count -= static_cast<uint32_t>(written);
  }
  return kEngineOk;
}

}  // namespace

int32_t ImageSegmentWriter::CreateImage(uint32_t type) {
  const ImageTypeInfo* info = FindImageTypeInfo(type);
  const ImagePartitionRecord* record =
      FindImagePartitionRecord(info != nullptr ? info->partitionCode : 0);
  // A type without a partition or a block size has no image to build.
  if (info == nullptr || record == nullptr || info->memoryBlockSize == 0) {
    LogFailure(kSourceImageWriter, 1501, " : %u\n", type);
    return kEngineErrorInvalidArgument;
  }
  const int32_t block = tovSysmemAllocBlock(kMemoryBlockName, kTovMemTypeUserRw,
                                            info->memoryBlockSize, nullptr);
  if (block < 0) {
    LogFailure(kSourceImageWriter, 1507, " : %x : %x\n", info->memoryBlockSize,
               static_cast<unsigned>(block));
    return kEngineErrorImageBlockAlloc;
  }
  memory_block_ = block;
  void* base = nullptr;
  const int32_t base_rc = tovSysmemGetBlockBase(block, &base);
  if (base_rc < 0) {
    LogFailure(kSourceImageWriter, 1515, " : %x : %x\n", static_cast<unsigned>(block),
               static_cast<unsigned>(base_rc));
    FreeMemoryBlock();
    return kEngineErrorImageBlockBase;
  }
  image_base_ = static_cast<uint8_t*>(base);
  const int32_t rc = image_.Init(FatImage::kSectorSize, record->clusterSize, info->volumeSize,
                                 nullptr, timestamp_, image_base_, info->memoryBlockSize);
  if (rc < 0) FreeMemoryBlock();
  return rc;
}

int32_t ImageSegmentWriter::BuildAndWriteImage(int32_t fd, uint32_t type) {
  ENGINE_RETURN_IF_FAILED(LoadManifest(fd));
  ENGINE_RETURN_IF_FAILED(CreateImage(type));
  ENGINE_RETURN_IF_FAILED(AllocatePartBuffer());
  int32_t rc = HandOffDevice(type, Destination::kImage);
  if (rc == kEngineOk) rc = BuildImageTree(fd, type);
  if (rc < 0) {
    HandBackDevice(type);
    return rc;  // the image and its block are abandoned by EndWrite
  }
  UpdaterCore::Free(part_buffer_);
  part_buffer_ = nullptr;
  HandBackDevice(type);
  return WriteImageToDevice(fd, type);
}

int32_t ImageSegmentWriter::BuildImageTree(int32_t fd, uint32_t type) {
  const ImageTypeInfo* info = FindImageTypeInfo(type);
  for (;;) {
    const uint32_t line_start = manifest_.position();
    ImageManifestEntry& entry = entry_;
    const int32_t next = manifest_.NextEntry(&entry);
    if (next == 0) return kEngineOk;
    ENGINE_RETURN_IF_FAILED(next);
    const size_t current = strnlen(current_path_, sizeof(current_path_));
    if (current != 0 && std::strncmp(entry.path, current_path_, current) != 0) {
      // This directory is finished: the line belongs to a level above.
      manifest_.set_position(line_start);
      current_path_[current - 1] = '\0';
      char* slash = std::strrchr(current_path_, '/');
      if (slash != nullptr) slash[1] = '\0';
      return kEngineOk;
    }
    // The entry must sit right in the directory being filled; anything
    // deeper would land in the wrong directory.
    const size_t parent = current == 0 ? 1 : current;
    if (std::strlen(entry.path) != parent + std::strlen(entry.name) + (entry.directory ? 1 : 0)) {
      LogFailure(kSourceImageWriter, 1561, " : %s : %s\n", entry.path, current_path_);
      return kEngineErrorBadManifest;
    }
    if (entry.type == ImageManifest::kFile) {
      const FatEntryInfo file = {FatEntryInfo::kFile, entry.permission, 0};
      ENGINE_RETURN_IF_FAILED(AddPackageFile(fd, entry.path, entry.name, file, Destination::kImage));
    } else if (entry.directory) {
      const FatEntryInfo directory = {FatEntryInfo::kDirectory, entry.permission, 0};
      uint64_t cluster = 0;
      ENGINE_RETURN_IF_FAILED(image_.MakeDirectory(entry.name, directory, &cluster));
      FatDirPosition saved;
      image_.GetCurrentDir(&saved);
      // Entries of the new directory follow its "." and "..".
      image_.SetCurrentDir({2, cluster, cluster});
      // Manifest paths are shorter than the buffer, so the directory's own
      // path fits.
      const char* lead = current == 0 ? "/" : "";
      std::snprintf(current_path_ + current, sizeof(current_path_) - current, "%s%s/", lead,
                    entry.name);
      const int32_t rc = BuildImageTree(fd, type);
      image_.SetCurrentDir(saved);
      ENGINE_RETURN_IF_FAILED(rc);
    } else {
      // A file kept from the partition as it stands.
      char source[kDevicePathSize];
      if (info == nullptr || !JoinDevicePath(info->mountName, entry.path, false, source)) {
        LogFailure(kSourceImageWriter, 1585, " : %s\n", entry.path);
        return kEngineErrorBadManifest;
      }
      TovIoStat status;
      const int32_t rc = tovIoGetstat(source, &status);
      if (rc < 0) {
        UpdaterLog::Error("tovIoGetstat(%s) : %x\n", source, static_cast<unsigned>(rc));
        return rc;
      }
      if (status.size > UINT32_MAX) {
        LogFailure(kSourceImageWriter, 1595, " : %s : %llx\n", source,
                   static_cast<unsigned long long>(status.size));
        return kEngineErrorInvalidArgument;
      }
      const FatEntryInfo file = {FatEntryInfo::kFile, entry.permission,
                                 static_cast<uint32_t>(status.size)};
      ENGINE_RETURN_IF_FAILED(image_.AddFileFromDevice(entry.name, source, file));
    }
  }
}

int32_t ImageSegmentWriter::AddPackageFile(int32_t fd, const char* path, const char* target,
                                           const FatEntryInfo& entry, Destination destination) {
  if (part_index_ >= part_count()) {
    LogFailure(kSourceImageWriter, 1611, " : %s : %u\n", path, part_index_);
    return kEngineErrorTooFewParts;
  }
  if (part_buffer_ == nullptr || Archive(part_index_) == nullptr) return kEngineErrorBadState;
  uint32_t count = 0;
  (void)file_list_.GetFileCount(&count);
  if (count == 0) {
    const SegmentRecord& archive = *Archive(part_index_);
    ENGINE_RETURN_IF_FAILED(UnpackRecord(fd, archive, part_buffer_));
    ENGINE_RETURN_IF_FAILED(
        file_list_.Parse(part_buffer_, static_cast<uint32_t>(archive.unpackedSize)));
  }
  uint32_t size = 0;
  uint32_t offset = 0;
  ENGINE_RETURN_IF_FAILED(file_list_.Find(path, &size, &offset));
  const uint8_t* data = part_buffer_ + offset;
  if (destination == Destination::kDirect) {
    ScopedDescriptor out(
        tovIoOpen(target, kTargetOpenFlags, static_cast<int32_t>(entry.permission)));
    if (!out.valid()) {
      LogFailure(kSourceImageWriter, 1630, " : %s : %x\n", target,
                 static_cast<unsigned>(out.get()));
      return kEngineErrorTargetOpen;
    }
    int32_t rc = WriteAll(out.get(), data, size);
    if (rc < 0) {
      LogFailure(kSourceImageWriter, 1636, " : %s : %x\n", target, static_cast<unsigned>(rc));
      rc = kEngineErrorTargetWrite;
    }
    const int32_t close_rc = out.Close();
    if (close_rc < 0) {
      LogFailure(kSourceImageWriter, 1642, " : %s : %x\n", target, static_cast<unsigned>(close_rc));
      if (rc == kEngineOk) rc = kEngineErrorTargetClose;
    }
    ENGINE_RETURN_IF_FAILED(rc);
  } else {
    const FatEntryInfo file = {FatEntryInfo::kFile, entry.permission, size};
    ENGINE_RETURN_IF_FAILED(image_.AddFileFromMemory(target, file, data));
  }
  if (file_list_.GetRemaining() <= 0) {
    // This archive is used up: the next file comes from the next part.
    file_list_.FreeEntries();
    ++part_index_;
  }
  return kEngineOk;
}

int32_t ImageSegmentWriter::CopyTreeToDevice(int32_t fd, uint32_t type) {
  const ImageTypeInfo* info = FindImageTypeInfo(type);
  if (info == nullptr) {
    LogFailure(kSourceImageWriter, 1661, " : %u\n", type);
    return kEngineErrorInvalidArgument;
  }
  ENGINE_RETURN_IF_FAILED(LoadManifest(fd));
  ENGINE_RETURN_IF_FAILED(AllocatePartBuffer());
  int32_t rc = HandOffDevice(type, Destination::kDirect);
  const ManifestTime time = ManifestTimeOf(timestamp_);
  TovIoStat status;
  std::memset(&status, 0, sizeof(status));
  status.created = {time.year, time.month, time.day, time.hour, time.minute, time.second, 0};
  status.accessed = status.created;
  status.modified = status.created;
  while (rc == kEngineOk) {
    ImageManifestEntry& entry = entry_;
    const int32_t next = manifest_.NextEntry(&entry);
    if (next <= 0) {
      rc = next;
      break;
    }
    char target[kDevicePathSize];
    if (!JoinDevicePath(info->mountName, entry.path, true, target)) {
      LogFailure(kSourceImageWriter, 1682, " : %s\n", entry.path);
      rc = kEngineErrorBadManifest;
      break;
    }
    if (entry.type == ImageManifest::kFile) {
      const FatEntryInfo file = {FatEntryInfo::kFile, entry.permission, 0};
      rc = AddPackageFile(fd, entry.path, target, file, Destination::kDirect);
      if (rc < 0) break;
    } else if (entry.directory) {
      const int32_t made = tovIoMkdir(target, static_cast<int32_t>(entry.permission));
      if (made < 0 && made != kTovIoErrorExists) {
        UpdaterLog::Error("tovIoMkdir(%s) : %x\n", target, static_cast<unsigned>(made));
        rc = made;
        break;
      }
    }
    // A kept file is not made: it only gets its mode and times, so a file
    // missing from the partition fails here instead of turning into a folder.
    status.mode = entry.permission;
    const int32_t changed = tovIoChstat(target, &status, kChstatModeAndTimes);
    if (changed < 0) {
      UpdaterLog::Error("tovIoChstat(%s) : %x\n", target, static_cast<unsigned>(changed));
      rc = changed;
      break;
    }
  }
  HandBackDevice(type);
  return rc;
}

int32_t ImageSegmentWriter::WriteImageToDevice(int32_t fd, uint32_t type) {
  const ImageTypeInfo* info = FindImageTypeInfo(type);
  const uint64_t used = image_.GetUsedLength();
  ENGINE_RETURN_IF_FAILED(image_.Finish());
  ScopedDescriptor device(tovIoOpen(info->rawDevice, kTovIoRdWr, 0));
  if (!device.valid()) {
    LogFailure(kSourceImageWriter, 1718, " : %s : %x\n", info->rawDevice,
               static_cast<unsigned>(device.get()));
    return kEngineErrorTargetOpen;
  }
  int32_t rc = kEngineOk;
  for (uint64_t done = 0; done < used && rc == kEngineOk;) {
    const uint64_t piece = used - done < kRawWritePiece ? used - done : kRawWritePiece;
    const int32_t written = WriteAll(device.get(), image_base_ + done, piece);
    if (written < 0) {
      LogFailure(kSourceImageWriter, 1727, " : %s : %llx : %x\n", info->rawDevice,
                 static_cast<unsigned long long>(done), static_cast<unsigned>(written));
      rc = kEngineErrorTargetWrite;
    }
    done += piece;
  }
  const int32_t close_rc = device.Close();
  if (close_rc < 0) {
    LogFailure(kSourceImageWriter, 1736, " : %s : %x\n", info->rawDevice,
               static_cast<unsigned>(close_rc));
    if (rc == kEngineOk) rc = kEngineErrorTargetClose;
  }
  if (rc == kEngineOk) rc = WriteRawPart(fd);
  FreeMemoryBlock();
  return rc;
}

}  // namespace updater

// The walk of a package's segment table: which segments apply to this unit,
// their own header records, and one SegmentRecord per segment for the
// controller. The package's authenticity is the service's business; the walk
// only makes sure that everything it reads lies inside the package, and that
// each segment a writer will hand to the service is whole: a segment whose
// entry, records and data disagree is refused here, with the code its write
// step would answer, instead of part way through the write run.
#include "platform/iofile/tov_iofile.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/package_summary.h"
#include "updater/engine/scoped_engine_block.h"
#include "updater/engine/segment_writer.h"
#include "updater/engine/service_codes.h"
#include "updater/engine/step_slots.h"
#include "updater/engine/system_info.h"
#include "updater/engine/update_controller.h"
#include "updater/engine/update_service_interface.h"
#include "updater/engine/updater_log.h"
#include "updater/package_format/zep_format.h"

namespace updater {
namespace {

constexpr uint32_t kWorkBufferSize = 262144;
constexpr size_t kBufferAlignment = 512;
constexpr uint32_t kValueFirmwareVersion = 1;
// Installed systems below this version cannot unpack packed parts.
constexpr uint32_t kPackedPartsMinimumVersion = 0x01000000;
// Unpacked parts are fetched with 32-bit capacities.
constexpr uint64_t kMaxUnpackedSize = 0xFFFFFFFFull;
// Deflate data inflates to at most 1032 times its size: a match of 258
// bytes (the longest) costs at least two bits, its length code and its
// distance code of one bit each.
constexpr uint64_t kMaxInflateRatio = 1032;

enum class SegmentChoice { kTake, kRefuse, kSkip };

SegmentChoice ClassifySegmentId(uint64_t id, uint32_t device_kind) {
  if ((id >= 0x210 && id <= 0x21F) || (id >= 0x300 && id <= 0x3FF) || id == 0x240) {
    return SegmentChoice::kTake;
  }
  if (id == 0x221) return device_kind == kDeviceKind1 ? SegmentChoice::kTake : SegmentChoice::kSkip;
  if (id == 0x231) return device_kind == kDeviceKind2 ? SegmentChoice::kTake : SegmentChoice::kSkip;
  if (id == 0x220 || id == 0x230 || id == 0x250 || id == 0x260) return SegmentChoice::kRefuse;
  return SegmentChoice::kSkip;
}

// Reads the 256 KiB from `position` rounded down to 512 and answers where
// `position` lies in the buffer. Fewer than `needed` bytes from there on is a
// read failure: the records must never be taken from bytes nobody read.
[[nodiscard]] int32_t ReadAround(int32_t fd, uint64_t position, uint32_t needed, uint8_t* work,
                                 uint32_t* at, int line) {
  const uint64_t rounded = position & ~static_cast<uint64_t>(kBufferAlignment - 1);
  const int64_t seek = tovIoLseek(fd, static_cast<int64_t>(rounded), kTovIoSeekSet);
  if (seek < 0) {
    LogFailure(kSourcePackageRuns, line, " : %llx : %lld\n",
               static_cast<unsigned long long>(rounded), static_cast<long long>(seek));
    return kEngineErrorTableSeek;
  }
  const uint32_t lead = static_cast<uint32_t>(position - rounded);
  const int32_t got = tovIoRead(fd, work, kWorkBufferSize);
  if (got < 0 || static_cast<uint32_t>(got) < lead + needed) {
    LogFailure(kSourcePackageRuns, line + 1, " : %llx : %x\n",
               static_cast<unsigned long long>(rounded), static_cast<unsigned>(got));
    return kEngineErrorTableRead;
  }
  *at = lead;
  return kEngineOk;
}

// A segment is whole when its entry holds its header, its records and
// exactly the data bytes the part info counts (a longer entry would carry
// the next segment's bytes into the unit, a shorter one lacks data), the
// descriptor's stored size is that count, and a packed part unpacks to at
// least one byte, to no more than a 32-bit length holds and to no more than
// its stored bytes can inflate to. An unpacked size beyond that is a damaged
// field, never a part: taken at its word it would be asked of the heap
// before the service could say the data does not unpack to it.
bool SegmentIsWhole(uint64_t size, uint64_t records, uint64_t count, const SegmentRecord& record) {
  if (size - records - 2 * kSegmentRecordSize != count || record.size2 != count) return false;
  const bool packed = record.size2 != record.unpackedSize;
  if (!packed) return true;
  // The count is below the largest segment here, so the product cannot
  // overflow.
  return record.unpackedSize != 0 && record.unpackedSize <= kMaxUnpackedSize &&
         record.unpackedSize <= count * kMaxInflateRatio;
}

[[nodiscard]] int32_t RefuseOutOfBounds(uint64_t id, uint64_t offset, uint64_t size, uint64_t extra,
                                        int line) {
  LogFailure(kSourcePackageRuns, line, " : %llx : %llx : %llx : %llx\n",
             static_cast<unsigned long long>(id), static_cast<unsigned long long>(offset),
             static_cast<unsigned long long>(size), static_cast<unsigned long long>(extra));
  return kEngineErrorSegmentOutOfBounds;
}

}  // namespace

int32_t UpdateController::ReadSegmentTable(int32_t fd) {
  if (table_read_) return kEngineOk;
  // A walk that failed before left its first segments registered; this walk
  // registers them again, so it starts from empty slots.
  ReleaseSegments();

  UpdateServiceInterface& service = EngineService();
  uint32_t installed = 0;
  int32_t rc = service.GetValue(kValueFirmwareVersion, &installed);
  if (rc != 0) {
    LogFailure(kSourcePackageRuns, 1676, "\n");
    return rc;
  }

  const int64_t file_size = tovIoLseek(fd, 0, kTovIoSeekEnd);
  if (file_size < 0) {
    LogFailure(kSourcePackageRuns, 1680, " : %lld\n", static_cast<long long>(file_size));
    return kEngineErrorTableSeek;
  }
  const int64_t start = tovIoLseek(fd, 0, kTovIoSeekSet);
  if (start < 0) {
    LogFailure(kSourcePackageRuns, 1683, " : %lld\n", static_cast<long long>(start));
    return kEngineErrorTableSeek;
  }
  uint8_t header[kZepHeaderSize];
  const int32_t header_got = tovIoRead(fd, header, kZepHeaderSize);
  if (header_got < 0 || static_cast<uint32_t>(header_got) < kZepHeaderSize) {
    LogFailure(kSourcePackageRuns, 1688, " : %x\n", static_cast<unsigned>(header_got));
    return kEngineErrorTableRead;
  }
  const uint64_t package_size = static_cast<uint64_t>(file_size);
  const uint64_t count = ReadLe64(header + kZepSegmentCountOffset);
  // The table must fit in the package (and in one read).
  const uint64_t fits = (package_size - kZepHeaderSize) / kZepEntrySize;
  if (count > fits || count * kZepEntrySize > 0x7FFFFFFFull) {
    LogFailure(kSourcePackageRuns, 1693, " : %llu : %llu\n", static_cast<unsigned long long>(count),
               static_cast<unsigned long long>(package_size));
    return kEngineErrorSegmentOutOfBounds;
  }
  const uint32_t table_bytes = static_cast<uint32_t>(count * kZepEntrySize);
  ScopedEngineBlock table(count == 0 ? nullptr : UpdaterCore::Alloc(table_bytes));
  if (count != 0 && table.get() == nullptr) {
    LogFailure(kSourcePackageRuns, 1698, " : %d %llu\n", static_cast<int>(kZepEntrySize),
               static_cast<unsigned long long>(count));
    return kEngineErrorNoMemory;
  }
  if (count != 0) {
    const int32_t got = tovIoRead(fd, table.get(), table_bytes);
    if (got < 0 || static_cast<uint32_t>(got) < table_bytes) {
      LogFailure(kSourcePackageRuns, 1703, " : %x\n", static_cast<unsigned>(got));
      return kEngineErrorTableRead;
    }
  }
  ScopedEngineBlock work(UpdaterCore::Memalign(kBufferAlignment, kWorkBufferSize));
  if (work.get() == nullptr) {
    LogFailure(kSourcePackageRuns, 1708, " : %d %d\n", static_cast<int>(kBufferAlignment),
               static_cast<int>(kWorkBufferSize));
    return kEngineErrorNoMemory;
  }
  uint32_t device_kind = 0;
  ENGINE_RETURN_IF_FAILED(SystemInfo::GetDeviceKind(&device_kind));

  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* entry = table.get() + i * kZepEntrySize;
    const uint64_t id = ReadLe64(entry + kZepEntryIdOffset);
    const uint64_t offset = ReadLe64(entry + kZepEntryOffsetOffset);
    const uint64_t size = ReadLe64(entry + kZepEntrySizeOffset);

    const SegmentChoice choice = ClassifySegmentId(id, device_kind);
    if (choice == SegmentChoice::kRefuse) {
      UpdaterLog::Error("segment ID (%llx) is not support\n", static_cast<unsigned long long>(id));
      return kEngineErrorUnsupportedSegment;
    }
    if (choice == SegmentChoice::kSkip) continue;

    // A segment above the service's largest buffer can never be handed to
    // it: the service would answer that it has no memory, which is not the
    // package's fault when it is said of a segment that fits.
    if (size > kServiceMaxBufferLength || offset > package_size || size > package_size - offset ||
        size < kSegmentHeaderSize) {
      return RefuseOutOfBounds(id, offset, size, package_size, 1730);
    }
    uint32_t at = 0;
    ENGINE_RETURN_IF_FAILED(ReadAround(fd, offset, kSegmentHeaderSize, work.get(), &at, 1734));
    const uint64_t records = ReadLe64(work.get() + at + kSegmentHeaderRecordsOffset);
    // The records lie after the segment header, never inside it: the service
    // refuses such a segment, so it must not install as something else.
    if (records < kSegmentHeaderSize || records > size ||
        size - records < 2 * kSegmentRecordSize) {
      return RefuseOutOfBounds(id, offset, size, records, 1738);
    }
    ENGINE_RETURN_IF_FAILED(
        ReadAround(fd, offset + records, 2 * kSegmentRecordSize, work.get(), &at, 1741));
    const uint8_t* descriptor = work.get() + at;
    const uint8_t* part_info = descriptor + kSegmentRecordSize;

    SegmentRecord record;
    record.type = ReadLe32(descriptor + kDescriptorTypeOffset);
    record.device = ReadLe32(descriptor + kDescriptorDeviceOffset);
    if (record.type == 21 || record.type == 22) {
      const uint32_t for_kind = record.device & 0xFFFF;
      if ((for_kind == kDeviceKind1 && device_kind != kDeviceKind1) ||
          (for_kind == kDeviceKind2 && device_kind != kDeviceKind2)) {
        continue;
      }
    }
    record.status = kPartAdded;
    record.version1 = ReadLe32(descriptor + kDescriptorVersion1Offset);
    record.version2 = ReadLe32(descriptor + kDescriptorVersion2Offset);
    record.offset = offset;
    record.size = size;
    record.target = ReadLe64(descriptor + kDescriptorTargetOffset);
    record.part = ReadLe64(part_info + kPartInfoPartOffset);
    record.size2 = ReadLe64(descriptor + kDescriptorSecondSizeOffset);
    record.unpackedSize = ReadLe64(descriptor + kDescriptorUnpackedSizeOffset);
    const uint64_t count = ReadLe64(part_info + kPartInfoCountOffset);

    if (record.size2 != record.unpackedSize && installed != 0 &&
        installed < kPackedPartsMinimumVersion) {
      LogFailure(kSourcePackageRuns, 1766, " : %x\n", installed);
      return kEngineErrorVersionTooLow;
    }
    rc = AddSegment(record, id);
    if (rc < 0) return rc;
    if (!SegmentIsWhole(size, records, count, record)) {
      // Refused now, as the writer's write step would refuse it once other
      // phases had written; a segment no writer hands on stays ignored.
      const int32_t slot = SlotOf(record, id);
      const SegmentWriter* writer = slot == kNoStepSlot ? nullptr : slots_[slot];
      const int32_t refusal = writer != nullptr ? writer->DamagedSegmentResult(record, id) : 0;
      if (refusal != 0) {
        LogFailure(kSourcePackageRuns, 1770, " : %llx : %llx : %llx : %llx : %llx : %llx\n",
                   static_cast<unsigned long long>(id), static_cast<unsigned long long>(size),
                   static_cast<unsigned long long>(records), static_cast<unsigned long long>(count),
                   static_cast<unsigned long long>(record.size2),
                   static_cast<unsigned long long>(record.unpackedSize));
        return refusal;
      }
    }
  }
  SumPackageSizes();
  table_read_ = true;
  return kEngineOk;
}

}  // namespace updater

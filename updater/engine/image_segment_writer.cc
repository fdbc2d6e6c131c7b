// The image writer's phase, its estimates and its service requests; the
// tree walks are in image_segment_writer_tree.cc.
#include "updater/engine/image_segment_writer.h"

#include <cstring>

#include "platform/iofile/tov_iofile.h"
#include "platform/sysmem/tov_sysmem.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/estimate_math.h"
#include "updater/engine/firmware_update_worker.h"
#include "updater/engine/image_segment_writer_factory.h"
#include "updater/engine/service_codes.h"
#include "updater/engine/service_error_tables.h"
#include "updater/engine/update_controller.h"
#include "updater/engine/updater_log.h"
#include "updater/engine/write_task.h"

namespace updater {
namespace {

constexpr uint32_t kInitialArchiveCapacity = 4;
// The service step id of an unpack request.
constexpr uint32_t kUnpackStep = 3;

// The write estimate's share of the verify, and its device rates in bytes
// per millisecond.
constexpr float kManifestVerifyFactor = 1.5f;
constexpr float kUsedSpaceBytesPerMs = 4374.0f;
constexpr float kDeviceBytesPerMs = 6005.0f;

}  // namespace

struct ImageSegmentWriter::RequestTables {
  int32_t (*start)(uint32_t, int32_t);
  int32_t (*wait)(uint32_t, int32_t);
  int32_t (*result)(uint32_t, int32_t);
  int32_t (*fetch)(uint32_t, int32_t);  // null: nothing to fetch
  uint32_t key;                         // what the tables are indexed by
  int line;                             // first of the request's log lines
};

ImageSegmentWriter::ImageSegmentWriter(UpdateController* controller)
    : SegmentWriter(controller), archives_(kInitialArchiveCapacity) {}

ImageSegmentWriter::~ImageSegmentWriter() { EndWrite(); }

int32_t ImageSegmentWriter::SetMainRecord(const SegmentRecord& record, uint64_t id) {
  main_record_ = record;
  main_record_.status = kPartAdded;
  has_main_record_ = true;
  return kEngineOk;
}

void ImageSegmentWriter::GetEstimates(PackageInfo* out) {
  const uint32_t n = part_count();
  const SegmentRecord* first = part(0);
  const ImageTypeInfo* info = first != nullptr ? FindImageTypeInfo(first->type) : nullptr;
  uint64_t device_size = 0;
  uint64_t device_free = 0;
  if (info != nullptr) {
    uint64_t answer[3] = {0, 0, 0};
    const int32_t rc =
        tovIoDevctl(info->mountName, kTovIoDevctlFreeSpace, nullptr, 0, answer, sizeof(answer));
    if (rc < 0) {
      LogFailure(kSourceImageWriter, 1201, " : %s : %x\n", info->mountName,
                 static_cast<unsigned>(rc));
    } else {
      device_size = answer[0];
      device_free = answer[1];
    }
  }
  const float bytes = static_cast<float>(part_bytes_);
  const float verify = bytes / kFirstPartBytesPerMs + bytes / kVerifyBytesPerMs +
                       kVerifyOverheadMs * static_cast<float>(n);
  const float manifest = static_cast<float>(has_main_record_ ? main_record_.size : 0);
  const float base = manifest / kFirstPartBytesPerMs + manifest / kVerifyBytesPerMs +
                     kManifestVerifyFactor * verify;
  float write = 0.0f;
  if (first != nullptr && (first->device & 0xFFFF) == 0) {
    const uint64_t used = device_size > device_free ? device_size - device_free : 0;
    write = base + static_cast<float>(used) / kUsedSpaceBytesPerMs +
            static_cast<float>(device_size) / kDeviceBytesPerMs;
  } else {
    write = base + static_cast<float>(to_write_bytes_) / kDeviceBytesPerMs;
  }
  verify_estimate_ = MsFromFloat(verify);
  write_estimate_ = MsFromFloat(write);
  out->verifyMs = verify_estimate_;
  out->writeMs = write_estimate_;
}

int32_t ImageSegmentWriter::RunPhase(int32_t fd) {
  FirmwareUpdateWorker* worker = controller_->worker();
  if (worker == nullptr) return kEngineErrorBadState;
  Message message = 0;
  int32_t rc = worker->free_queue().Take(&message, QueueWait::kWait);
  if (rc < 0) {
    LogFailure(kSourceImageWriter, 1231, " : %x\n", static_cast<unsigned>(rc));
    return rc;
  }
  auto* task = reinterpret_cast<WriteTask*>(message);
  // The task carries no segment: Write unpacks what it needs itself.
  rc = task->Setup(0, WriteTask::kWrite, this, 0);
  if (rc < 0) {
    LogFailure(kSourceImageWriter, 1238, " : %x\n", static_cast<unsigned>(rc));
    return rc;
  }
  rc = worker->work_queue().Post(message, QueueWait::kWait);
  if (rc < 0) {
    LogFailure(kSourceImageWriter, 1243, " : %x\n", static_cast<unsigned>(rc));
    return rc;
  }
  return kEngineOk;
}

int32_t ImageSegmentWriter::DamagedSegmentResult(const SegmentRecord& record,
                                                 uint64_t id) const {
  return TranslateUnpackResult(record.type, kServiceErrorBadSegment);
}

int32_t ImageSegmentWriter::TreeType(uint32_t* type) const {
  ENGINE_RETURN_IF_FAILED(GetStepId(type));
  if (!has_main_record_) {
    LogFailure(kSourceImageWriter, 1254, " : %u\n", *type);
    return kEngineErrorNoSegment;
  }
  return kEngineOk;
}

int32_t ImageSegmentWriter::CheckBeforeWrite(int32_t fd) {
  const bool has_archives = part_count() != 0;
  if (has_archives) {
    uint32_t type = 0;
    ENGINE_RETURN_IF_FAILED(TreeType(&type));
  } else if (!has_main_record_) {
    return kEngineOk;
  }
  int32_t rc = LoadManifest(fd);
  while (rc == kEngineOk) {
    const int32_t next = manifest_.NextEntry(&entry_);
    if (next == 0) break;
    if (next < 0) {
      rc = next;
    } else if (entry_.type == ImageManifest::kFile && !has_archives) {
      // The file would come from an archive, and the package holds none:
      // refused as the write step refuses a file beyond the last archive.
      LogFailure(kSourceImageWriter, 1266, " : %s : %u\n", entry_.path, part_count());
      rc = kEngineErrorTooFewParts;
    }
  }
  EndWrite();
  return rc;
}

int32_t ImageSegmentWriter::Write(WriteTask* task) {
  uint32_t type = 0;
  ENGINE_RETURN_IF_FAILED(TreeType(&type));
  FirmwareUpdateWorker* worker = controller_->worker();
  if (worker == nullptr) return kEngineErrorBadState;
  const int32_t rc = WriteTree(worker->fd(), type);
  EndWrite();
  return rc;
}

int32_t ImageSegmentWriter::WriteTree(int32_t fd, uint32_t type) {
  const bool device_specific = (part(0)->device & 0xFFFF) != 0;
  if ((type == 21 || type == 22) && device_specific) return CopyTreeToDevice(fd, type);
  if (type == 28) {
    ENGINE_RETURN_IF_FAILED(CopyTreeToDevice(fd, type));
    return WriteRawPart(fd);
  }
  return BuildAndWriteImage(fd, type);
}

void ImageSegmentWriter::EndWrite() {
  UpdaterCore::Free(manifest_text_);
  manifest_text_ = nullptr;
  UpdaterCore::Free(part_buffer_);
  part_buffer_ = nullptr;
  FreeMemoryBlock();
  file_list_.FreeEntries();
  image_.Release();
  archives_.Clear();
  manifest_.Reset(nullptr, 0);
}

void ImageSegmentWriter::FreeMemoryBlock() {
  if (memory_block_ < 0) return;
  const int32_t rc = tovSysmemFreeBlock(memory_block_);
  if (rc < 0) {
    LogFailure(kSourceImageWriter, 1291, " : %x : %x\n", static_cast<unsigned>(memory_block_),
               static_cast<unsigned>(rc));
  }
  memory_block_ = -1;
  image_base_ = nullptr;
}

int32_t ImageSegmentWriter::OrderArchives() {
  archives_.Clear();
  for (uint32_t i = 0; i < part_count(); ++i) {
    // Insertion by part number; equal numbers keep their order.
    SegmentRecord* p = part(i);
    uint32_t at = archives_.count();
    while (at > 0 && Archive(at - 1)->part > p->part) --at;
    if (archives_.Append(p) < 0) return kEngineErrorNoMemory;
    for (uint32_t k = archives_.count() - 1; k > at; --k) {
      (void)archives_.Set(k, archives_.Get(k - 1));
    }
    (void)archives_.Set(at, p);
  }
  return kEngineOk;
}

int32_t ImageSegmentWriter::LoadManifest(int32_t fd) {
  const uint64_t size = main_record_.unpackedSize;
  if (size >= UINT32_MAX) {
    LogFailure(kSourceImageWriter, 1318, " : %llx\n", static_cast<unsigned long long>(size));
    return kEngineErrorBadManifest;
  }
  // One byte more than the text, so that it always ends in a NUL.
  manifest_text_ = static_cast<uint8_t*>(UpdaterCore::Alloc(size + 1));
  if (manifest_text_ == nullptr) {
    LogFailure(kSourceImageWriter, 1325, " : %llu\n", static_cast<unsigned long long>(size));
    return kEngineErrorNoMemory;
  }
  std::memset(manifest_text_, 0, size + 1);
  ENGINE_RETURN_IF_FAILED(UnpackRecord(fd, main_record_, manifest_text_));
  manifest_.Reset(reinterpret_cast<const char*>(manifest_text_), static_cast<uint32_t>(size));
  ENGINE_RETURN_IF_FAILED(ParseSerialNumber());
  part_index_ = 0;
  current_path_[0] = '\0';
  file_list_.FreeEntries();
  if (OrderArchives() < 0) {
    LogFailure(kSourceImageWriter, 1337, " : %u\n", part_count());
    return kEngineErrorNoMemory;
  }
  return kEngineOk;
}

int32_t ImageSegmentWriter::ParseSerialNumber() { return manifest_.ParseSerialNumber(&timestamp_); }

int32_t ImageSegmentWriter::AllocatePartBuffer() {
  uint64_t largest = 0;
  for (uint32_t i = 0; i < part_count(); ++i) {
    if (part(i)->unpackedSize > largest) largest = part(i)->unpackedSize;
  }
  part_buffer_ = largest < UINT32_MAX ? static_cast<uint8_t*>(UpdaterCore::Alloc(largest + 1)) : nullptr;
  if (part_buffer_ == nullptr) {
    LogFailure(kSourceImageWriter, 1352, " : %llu\n", static_cast<unsigned long long>(largest));
    return kEngineErrorNoMemory;
  }
  return kEngineOk;
}

int32_t ImageSegmentWriter::HandOffDevice(uint32_t type, Destination destination) {
  const ImageTypeInfo* info = FindImageTypeInfo(type);
  if (info == nullptr || info->bridgeStateCode == 0) return kEngineOk;
  const uint32_t value = destination == Destination::kDirect ? 2 : 0;
  const int32_t rc = EngineService().QueryPartition(info->bridgeStateCode, nullptr, value);
  if (rc < 0) {
    LogFailure(kSourceImageWriter, 1365, " : %u : %x\n", type, static_cast<unsigned>(rc));
    return kEngineErrorHandOff;
  }
  return kEngineOk;
}

void ImageSegmentWriter::HandBackDevice(uint32_t type) {
  const ImageTypeInfo* info = FindImageTypeInfo(type);
  if (info != nullptr && info->bridgeStateCode != 0) {
    (void)EngineService().SetStateCode(info->bridgeStateCode);
  }
}

int32_t ImageSegmentWriter::RunRequest(int32_t fd, const SegmentRecord& record, RequestKind kind,
                                       uint32_t step, const RequestTables& tables,
                                       uint8_t* destination) {
  UpdateServiceInterface& service = EngineService();
  const uint32_t length = SegmentLength(record);
  ServiceBuffer buffer;
  int32_t rc = service.OpenBuffer(length, &buffer);
  if (rc != 0) {
    LogFailure(kSourceImageWriter, tables.line, " : %u : %x\n", length, static_cast<unsigned>(rc));
    return TranslateBufferOpenFailure(rc);
  }
  rc = CopyToServiceBuffer(fd, record, buffer.address);
  int32_t request_id = -1;
  const uint32_t mode = GetModeWord();
  if (rc == kEngineOk) {
    const int32_t start_rc = service.StartRequest(kind, step, buffer, length, mode, &request_id);
    if (start_rc != 0) {
      LogFailure(kSourceImageWriter, tables.line + 1, " : %u : %u : %u : %x\n", step, length, mode,
                 static_cast<unsigned>(start_rc));
      rc = tables.start(tables.key, start_rc);
    }
  }
  if (rc == kEngineOk) {
    int32_t result = 0;
    const int32_t wait_rc = WaitForCompletion(kind, request_id, &result);
    if (wait_rc != 0) {
      rc = tables.wait(tables.key, wait_rc);
    } else if (result != 0) {
      LogFailure(kSourceImageWriter, tables.line + 2, " : %u : %x\n", step,
                 static_cast<unsigned>(result));
      rc = tables.result(tables.key, result);
    }
  }
  if (rc == kEngineOk && tables.fetch != nullptr) {
    const int32_t fetch_rc =
        service.FetchUnpacked(request_id, static_cast<uint32_t>(record.size2), destination,
                              static_cast<uint32_t>(record.unpackedSize));
    if (fetch_rc != 0) {
      LogFailure(kSourceImageWriter, tables.line + 3, " : %d : %x\n", request_id,
                 static_cast<unsigned>(fetch_rc));
      rc = tables.fetch(tables.key, fetch_rc);
    }
  }
  const int32_t close_rc = service.CloseBuffer(buffer.handle);
  if (close_rc != 0) {
    LogFailure(kSourceImageWriter, tables.line + 4, " : %x\n", static_cast<unsigned>(close_rc));
    if (rc == kEngineOk) rc = TranslateBufferCloseFailure(close_rc);
  }
  return rc;
}

int32_t ImageSegmentWriter::UnpackRecord(int32_t fd, const SegmentRecord& record,
                                         uint8_t* destination) {
  const RequestTables tables = {&TranslateUnpackStartFailure, &TranslateUnpackWaitFailure,
                                &TranslateUnpackResult,       &TranslateUnpackFetchFailure,
                                record.type,                  1401};
  return RunRequest(fd, record, RequestKind::kUnpack, kUnpackStep, tables, destination);
}

int32_t ImageSegmentWriter::WriteRawPart(int32_t fd) {
  // The raw part is the first by part number: a retry, whose part list has
  // the parts found in place moved to its end, writes the same one as a
  // first run.
  uint32_t index = 0;
  for (uint32_t i = 1; i < part_count(); ++i) {
    if (part(i)->part < part(index)->part) index = i;
  }
  const SegmentRecord* first = part(index);
  if (first == nullptr) return kEngineErrorNoSegment;
  const uint32_t step = GetServiceStepId(index);
  const RequestTables tables = {&TranslateRawWriteStartFailure, &TranslateRawWriteWaitFailure,
                                &TranslateRawWriteResult, nullptr, step, 1411};
  return RunRequest(fd, *first, RequestKind::kWrite, step, tables, nullptr);
}

SegmentWriter* CreateImageSegmentWriter(UpdateController* controller) {
  return new ImageSegmentWriter(controller);
}

}  // namespace updater

#include "updater/engine/unsupported_image_segment_writer.h"

#include "updater/engine/engine_result.h"
#include "updater/engine/image_segment_writer_factory.h"
#include "updater/engine/updater_log.h"

namespace updater {

void UnsupportedImageSegmentWriter::GetEstimates(PackageInfo* out) {
  out->verifyMs = 0;
  out->writeMs = 0;
}

int32_t UnsupportedImageSegmentWriter::RunPhase(int32_t fd) {
  uint32_t type = 0;
  (void)GetStepId(&type);
  UpdaterLog::Error("0x%08x (%d) : %u\n", kSourceImageWriter, 101, type);
  return kEngineErrorNotSupported;
}

int32_t UnsupportedImageSegmentWriter::VerifySegment(int32_t fd) {
  uint32_t type = 0;
  (void)GetStepId(&type);
  UpdaterLog::Error("0x%08x (%d) : %u\n", kSourceImageWriter, 111, type);
  return kEngineErrorNotSupported;
}

int32_t UnsupportedImageSegmentWriter::SetMainRecord(const SegmentRecord& record, uint64_t id) {
  mainRecord_ = record;
  mainRecord_.status = kPartAdded;
  hasMainRecord_ = true;
  return kEngineOk;
}

SegmentWriter* CreateImageSegmentWriter(UpdateController* controller) {
  return new UnsupportedImageSegmentWriter(controller);
}

}  // namespace updater

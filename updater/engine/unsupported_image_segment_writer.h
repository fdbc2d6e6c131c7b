// The stand-in for the image writer while the engine is built without one:
// it keeps its parts and main record like the real writer, so the walk, the
// slots and the write flag work, but its verify and its write phase answer
// 0x80180005 (not supported), so no package with an image segment can be
// verified or written by mistake.
//
// FIXME: replace with the image segment writer (FAT image, file lists,
// unpack through the service) and drop this file together with
// unsupported_image_segment_writer.cc, which also provides
// CreateImageSegmentWriter.
#pragma once

#include <cstdint>

#include "updater/engine/segment_writer.h"

namespace updater {

class UnsupportedImageSegmentWriter : public SegmentWriter {
 public:
  explicit UnsupportedImageSegmentWriter(UpdateController* controller)
      : SegmentWriter(controller) {}

  // Nothing to estimate: it never runs.
  void GetEstimates(PackageInfo* out) override;
  int32_t RunPhase(int32_t fd) override;
  int32_t SetMainRecord(const SegmentRecord& record, uint64_t id) override;
  void MarkInPlace(SegmentRecord* part) override { part->status = kPartInPlace; }
  int32_t VerifySegment(int32_t fd) override;

  bool has_main_record() const { return hasMainRecord_; }
  const SegmentRecord& main_record() const { return mainRecord_; }

 private:
  SegmentRecord mainRecord_;
  bool hasMainRecord_ = false;
};

}  // namespace updater

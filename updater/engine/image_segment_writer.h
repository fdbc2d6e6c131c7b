// The writer of the record types that describe a whole file tree of a
// system partition (4, 21, 22 and 28). It holds one main record, whose
// unpacked contents are the manifest (image_manifest.h), and parts whose
// unpacked contents are tar archives of the files (image_file_list.h).
//
// How it works. The verify run checks the parts like any writer's. A write
// phase is one task; on the worker thread Write unpacks the manifest
// through the service and then, by record type, either copies the tree file
// by file into the mounted partition (types 21 and 22 for one device kind,
// and 28, which also writes part 0 through the service), or builds a whole
// FAT image of the partition in a named memory block and writes it to the
// partition's raw device, followed by part 0 through the service. The
// partition is handed over by the shell bridge before the writes and handed
// back after them, whether they succeeded or not.
//
// Before the run's first write (CheckBeforeWrite, after the verify run) the
// manifest is unpacked once and every line of it read, so that a manifest
// the write step would refuse stops the update before any writer has
// written; the write step unpacks it again and keeps all its own checks. A
// writer that holds a manifest but no archive has nothing to verify and
// never becomes a phase, so this check is all that stands between a
// manifest whose files are missing and an update that ends as a success
// without them.
#pragma once

#include <cstdint>

#include "updater/engine/fat_image.h"
#include "updater/engine/image_file_list.h"
#include "updater/engine/image_manifest.h"
#include "updater/engine/image_segment_writer_tables.h"
#include "updater/engine/segment_list.h"
#include "updater/engine/segment_writer.h"

namespace updater {

class ImageSegmentWriter : public SegmentWriter {
 public:
  explicit ImageSegmentWriter(UpdateController* controller);
  ~ImageSegmentWriter() override;

  void GetEstimates(PackageInfo* out) override;
  // Posts the phase's one task (which holds no service buffer).
  [[nodiscard]] int32_t RunPhase(int32_t fd) override;
  // Keeps a copy of the record as the main record.
  [[nodiscard]] int32_t SetMainRecord(const SegmentRecord& record, uint64_t id) override;
  // On the worker thread: the whole installation of the tree.
  [[nodiscard]] int32_t Write(WriteTask* task) override;
  // Status 1 and nothing else: the estimates do not depend on it.
  void MarkInPlace(SegmentRecord* part) override { part->status = kPartInPlace; }
  // The manifest and every archive are unpacked first, each by its record
  // type's tables.
  [[nodiscard]] int32_t DamagedSegmentResult(const SegmentRecord& record,
                                             uint64_t id) const override;
  // The manifest's record is there, its serial-number line and every entry
  // line parse, and a manifest that takes files from the package has
  // archives to take them from (0x80180004, 0x80180768 or 0x80180769, as the
  // write step answers).
  [[nodiscard]] int32_t CheckBeforeWrite(int32_t fd) override;

  // Unpacks one record's segment through the service into `destination`,
  // which holds the record's unpacked size.
  [[nodiscard]] int32_t UnpackRecord(int32_t fd, const SegmentRecord& record, uint8_t* destination);
  // Writes the segment of the part with the lowest part number (part 1 of a
  // well-formed package) through the service, wherever it stands in the list.
  [[nodiscard]] int32_t WriteRawPart(int32_t fd);
  // One 'F' entry: the file `path` of the archives, into the image (as
  // `target`, a name of the current directory) or directly (as `target`, a
  // platform path).
  enum class Destination { kImage, kDirect };
  [[nodiscard]] int32_t AddPackageFile(int32_t fd, const char* path, const char* target,
                                       const FatEntryInfo& entry, Destination destination);

  bool has_main_record() const { return has_main_record_; }
  const SegmentRecord& main_record() const { return main_record_; }
  uint64_t verify_estimate() const { return verify_estimate_; }
  uint64_t write_estimate() const { return write_estimate_; }
  uint32_t timestamp() const { return timestamp_; }

 private:
  // The record type of part 0 (the tree's type), once the manifest's record
  // is there: without it there is no tree to install (0x80180004).
  [[nodiscard]] int32_t TreeType(uint32_t* type) const;
  // The steps of Write.
  [[nodiscard]] int32_t WriteTree(int32_t fd, uint32_t type);
  [[nodiscard]] int32_t BuildAndWriteImage(int32_t fd, uint32_t type);
  [[nodiscard]] int32_t CopyTreeToDevice(int32_t fd, uint32_t type);
  [[nodiscard]] int32_t BuildImageTree(int32_t fd, uint32_t type);
  [[nodiscard]] int32_t ParseSerialNumber();
  [[nodiscard]] int32_t CreateImage(uint32_t type);
  [[nodiscard]] int32_t HandOffDevice(uint32_t type, Destination destination);
  // The bridge's state code of the type, when it has one (result ignored).
  void HandBackDevice(uint32_t type);
  [[nodiscard]] int32_t WriteImageToDevice(int32_t fd, uint32_t type);
  // Allocates and unpacks the manifest, and sets up the archive walk.
  [[nodiscard]] int32_t LoadManifest(int32_t fd);
  [[nodiscard]] int32_t AllocatePartBuffer();
  void FreeMemoryBlock();
  // Frees everything one Write holds.
  void EndWrite();
  // The parts in archive order: by part number, whatever order the verify
  // left them in.
  [[nodiscard]] int32_t OrderArchives();
  const SegmentRecord* Archive(uint32_t index) const {
    return static_cast<const SegmentRecord*>(archives_.Get(index));
  }
  // One service request over a record's segment (unpack into
  // `destination`, or the raw write when it is null).
  struct RequestTables;
  [[nodiscard]] int32_t RunRequest(int32_t fd, const SegmentRecord& record, RequestKind kind,
                                   uint32_t step, const RequestTables& tables,
                                   uint8_t* destination);

  uint64_t verify_estimate_ = 0;
  uint64_t write_estimate_ = 0;
  uint8_t* manifest_text_ = nullptr;
  SegmentRecord main_record_;
  bool has_main_record_ = false;
  int32_t memory_block_ = -1;
  uint8_t* image_base_ = nullptr;
  ImageManifest manifest_;
  // The manifest line being handled (kept here, not on the stack of each
  // level of the tree walk).
  ImageManifestEntry entry_ = {};
  uint32_t timestamp_ = 0;
  char current_path_[1024] = {};
  uint8_t* part_buffer_ = nullptr;
  uint32_t part_index_ = 0;
  FatImage image_;
  ImageFileList file_list_;
  SegmentList archives_;
};

}  // namespace updater

// Forward declarations of the update engine's types, for headers that only
// pass them around by pointer or reference.
#pragma once

namespace updater {

class Aes;
class CoreObject;
class FatImage;
class FirmwareUpdateWorker;
class ImageFileList;
class ImageManifest;
class ImageSegmentWriter;
class MessageQueue;
class PlainSegmentWriter;
class ScopedDescriptor;
class SegmentList;
class SegmentWriter;
class SystemInfo;
class UpdateController;
class UpdateDevice;
class UpdateService;
class UpdateServiceInterface;
class UpdateWorker;
class UpdaterLog;
class WorkBuffer;
class WriteTask;
class ZepController;
struct AesContext;
struct AllocatorTable;
struct FatEntryInfo;
struct FirmwareInfo;
struct ImageManifestEntry;
struct PackageInfo;
struct PackageSummary;
struct RunInfo;
struct SegmentRecord;
struct SegmentVersion;
struct ServiceBuffer;
struct SystemIndexRecord;

}  // namespace updater

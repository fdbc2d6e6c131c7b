// Forward declarations of the engine's types, for headers that only pass
// them around.
#pragma once

namespace updater {

class CoreObject;
class FirmwareUpdateWorker;
class MessageQueue;
class PlainSegmentWriter;
class SegmentList;
class SegmentWriter;
class UpdateController;
class UpdateServiceInterface;
class UpdateWorker;
class WriteTask;
struct PackageInfo;
struct PackageSummary;
struct RunInfo;
struct SegmentRecord;

}  // namespace updater

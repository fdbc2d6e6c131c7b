/*
 * Runs one render cycle per request: racks update, schedule jobs, the queue runs them over the bus
 * buffers, and racks finish. The setters change the bus slot and the rack table through records
 * guarded by the render lock, which a cycle holds from start to end, so a cycle sees one
 * consistent graph. AsCoreBeginUpdate and AsCoreEndUpdate hold back only the racks' Update pass,
 * through a second lock. Public calls that work on the CORE directly hold a use count meanwhile.
 */
#include "sound/nuv/render/core_module.h"

#include <cstring>

#include "sound/nuv/config/as_config.h"
#include "sound/nuv/core/arena.h"
#include "sound/nuv/core/as_gates.h"
#include "sound/nuv/core/as_object.h"
#include "sound/nuv/core/nuv_result.h"
#include "sound/nuv/render/buss_module.h"
#include "sound/nuv/render/job_queue.h"
#include "sound/nuv/render/kernel_lock.h"
#include "sound/nuv/render/render_context.h"

namespace nuv {
namespace {

constexpr char kRenderLockName[] = "TovNuvAsCoreRender";
constexpr char kUpdateLockName[] = "TovNuvAsCoreUpdate";

// Kinds of early end, each printed once per CORE.
enum RenderFailure : uint32_t {
  // The values are separate bits because they are collected in reportedFailures: after a Schedule
  // and a graph failure it holds 1 | 4 = 5.
  kFailureSchedule = 1,
  kFailureFinish = 2,
  kFailureGraph = 4,
};

// The CORE behind a handle, holding a use count for the call, or null.
CoreModule* EnterCore(AsHandle* handle) {
  // The class is tested first, and a null result leaves no use count behind. Every non-null result
  // needs exactly one LeaveCore.
  if (!AsIsHandleOfClass(handle, kAsClassCore) || !AsHandleTryAddRef(handle)) return nullptr;
  return reinterpret_cast<CoreModule*>(handle);
}

void LeaveCore(CoreModule* core) { AsHandleRelease(&core->header); }

int32_t ReadValue(ConfigList* config, const char* key, int32_t fallback, uint32_t* value) {
  int32_t read = fallback;
  // No range check here: a configured -1 arrives as 0xFFFFFFFF. For the rack count the 0xFFFF
  // limit in CoreCreate rejects it; granularity and channel count are tested by GraphUsable in
  // each cycle.
  NUV_RETURN_IF_FAILED(AsConfigGetInt(config, key, fallback, &read));
  *value = static_cast<uint32_t>(read);
  return kAsOk;
}

int32_t CoreCreate(Arena* arena, ConfigList* config, AsHandle** object) {
  uint32_t granularity = 0, processors = 0, channels = 0, max_granularities = 0,
           min_granularities = 0, racks = 0, jobs = 0, sample_size = 0;
  NUV_RETURN_IF_FAILED(ReadValue(config, "numGranularities", 256, &granularity));
  NUV_RETURN_IF_FAILED(ReadValue(config, "numProcessors", 8, &processors));
  NUV_RETURN_IF_FAILED(ReadValue(config, "numChannels", 2, &channels));
  // Both limits default to the granularity just read, so it has to be read before them.
  NUV_RETURN_IF_FAILED(
      ReadValue(config, "maxGranularities", static_cast<int32_t>(granularity), &max_granularities));
  NUV_RETURN_IF_FAILED(
      ReadValue(config, "minGranularities", static_cast<int32_t>(granularity), &min_granularities));
  NUV_RETURN_IF_FAILED(ReadValue(config, "numRacks", 64, &racks));
  // The rack table counts in 16 bits.
  if (racks > 0xFFFF) return kAsErrorConfig;
  // The defaults give room for 64 × 8 = 512 jobs, one per rack and processor. A product beyond
  // INT32_MAX, such as 65535 × 65535, makes the default -1 instead of a wrapped, smaller count.
  const uint64_t default_jobs = AsSizeMul(racks, processors);
  NUV_RETURN_IF_FAILED(ReadValue(config, "numJobs",
                                 default_jobs > INT32_MAX ? -1 : static_cast<int32_t>(default_jobs),
                                 &jobs));
  NUV_RETURN_IF_FAILED(ReadValue(config, "outputSampleSize", 2, &sample_size));

  CoreModule* core = static_cast<CoreModule*>(AsArenaAlloc16(arena, sizeof(CoreModule), true));
  AsHandle** rack_array =
      static_cast<AsHandle**>(AsArenaAlloc(arena, AsSizeMul(sizeof(AsHandle*), racks), 0, true));
  AsJobQueue* queue = nullptr;
  NUV_RETURN_IF_FAILED(AsJobQueueCreate(arena, jobs, &queue));
  // As in BussCreate, all arena requests, the queue's included, come before this test, and a
  // missing module ends the call with kAsOk and no object.
  if (core == nullptr) return kAsOk;

  AsHandle* owner = &core->header;
  core->version = 4;
  core->granularity = granularity;
  core->maxGranularities = max_granularities;
  core->minGranularities = min_granularities;
  core->numChannels = channels;
  core->numProcessors = processors;
  core->outputSampleSize = sample_size;
  core->jobQueue = queue;
  core->bussSlot.SetTag(owner, kCoreBussSlotRecord);
  core->bussSlot.record.buss = nullptr;
  core->rackTable.SetTag(owner, kCoreRackTableRecord);
  // Starts empty. The capacity fits 16 bits because larger rack counts were refused above.
  core->rackTable.record = CoreRackTable{rack_array, 0, static_cast<uint16_t>(racks)};
  NUV_RETURN_IF_FAILED(
      AsCreateKernelLock(&core->renderLock, kRenderLockName, &core->renderLockCreated));
  if (const int32_t rc =
          AsCreateKernelLock(&core->updateLock, kUpdateLockName, &core->updateLockCreated);
      rc < 0) {
    // The first lock already exists and no object is handed out that could delete it later, so it
    // has to be undone here.
    AsDeleteKernelLock(&core->renderLock, &core->renderLockCreated);
    return rc;
  }
  *object = owner;
  return kAsOk;
}

int32_t CoreDestroy(AsHandle* handle) {
  CoreModule* core = reinterpret_cast<CoreModule*>(handle);
  // The queue goes first: if it cannot be destroyed, the call fails with both locks still in
  // place.
  NUV_RETURN_IF_FAILED(AsJobQueueDestroy(core->jobQueue));
  AsDeleteKernelLock(&core->renderLock, &core->renderLockCreated);
  AsDeleteKernelLock(&core->updateLock, &core->updateLockCreated);
  return kAsOk;
}

int32_t CoreAcquireRecord(AsHandle* handle, uint32_t kind, void** record) {
  CoreModule* core = reinterpret_cast<CoreModule*>(handle);
  if (kind == kCoreBussSlotRecord) {
    *record = &core->bussSlot.record;
  } else if (kind == kCoreRackTableRecord) {
    *record = &core->rackTable.record;
  } else {
    return kAsErrorUnknown;
  }
  // Both records share the render lock, so a caller waits for a running cycle to end, and
  // rendering waits until the record is released. An unknown kind returns earlier and locks
  // nothing.
  AsLockKernelLock(&core->renderLock, core->renderLockCreated);
  return kAsOk;
}

int32_t CoreReleaseRecord(AsHandle* handle, uint32_t kind) {
  if (kind > kCoreRackTableRecord) return kAsErrorUnknown;
  CoreModule* core = reinterpret_cast<CoreModule*>(handle);
  // No change mark is needed, unlike in the racks: the next cycle reads both records directly.
  AsUnlockKernelLock(&core->renderLock, core->renderLockCreated);
  return kAsOk;
}

void CoreChildRemoved(AsHandle* handle, AsHandle* child) {
  CoreModule* core = reinterpret_cast<CoreModule*>(handle);
  AsLockKernelLock(&core->renderLock, core->renderLockCreated);
  // The removed child may be the BUSS or a rack, so both places are searched. Under the render
  // lock no cycle can be using the handle while it is cleared.
  if (core->bussSlot.record.buss == child) core->bussSlot.record.buss = nullptr;
  CoreRackTable& table = core->rackTable.record;
  for (uint32_t i = 0; i < table.count; ++i) {
    // Entries are cleared, not closed up: removing B from A, B, C leaves A, null, C with a count
    // of 3. The order of the others stays, and a rack listed twice loses both entries.
    if (table.racks[i] == child) table.racks[i] = nullptr;
  }
  AsUnlockKernelLock(&core->renderLock, core->renderLockCreated);
}

void ZeroFill(const RenderContext& context, uint32_t frames) {
  if (context.output == nullptr) return;
  // 256 frames of 2-byte samples in 2 channels clear 1024 bytes. The frame count is widened first
  // so that the product is formed in size_t.
  std::memset(context.output, 0,
              static_cast<size_t>(frames) * context.outputSampleSize * context.outputChannels);
}

// Prints the first failure of each kind; the render still answers 0.
void ReportOnce(CoreModule* core, RenderFailure kind, const char* what, int32_t code) {
  if ((core->reportedFailures & kind) != 0) return;
  core->reportedFailures |= kind;
  tovKernelPrintf("[WARNING]%s: %x\n", what, static_cast<uint32_t>(code));
}

// Whether the racks can run this graph at all (see the header).
bool GraphUsable(const CoreModule* core, const BussBufferRecord* buss) {
  // AsCoreSetGranularity and the configuration accept values that do not fit, so the graph is
  // tested anew in each cycle. The granularity must not exceed the length of a bus buffer, and the
  // channel counts must agree because buffers are found at bus × numChannels + channel.
  return core->granularity > 0 && core->granularity <= kAsJobMaxFrames &&
         core->granularity <= buss->granularities && core->numChannels > 0 &&
         core->numChannels <= kAsJobMaxChannels && core->numChannels == buss->channels &&
         buss->processors > 0 && core->outputSampleSize == 2;
}

// The cycle proper, with the render lock held.
void RenderLocked(CoreModule* core, uint8_t* output, uint32_t frames) {
  AsHandle* buss = core->bussSlot.record.buss;
  uint32_t num_busses = 0;
  int32_t* const* buffers = AsBussGetBuffers(buss, &num_busses);
  const BussBufferRecord* buss_record = AsBussGetRecord(buss);

  // Lives on the stack for this cycle only; racks and jobs receive its address and must not keep
  // it.
  RenderContext context;
  context.sampleRate = kAsSampleRate;
  context.granularity = core->granularity;
  context.numChannels = static_cast<uint8_t>(core->numChannels);
  context.numBusses = static_cast<uint8_t>(num_busses);
  context.reserved = 0;
  context.numProcessors = static_cast<uint8_t>(core->numProcessors);
  context.bussBuffers = buffers;
  context.output = output;
  context.outputSampleSize = static_cast<uint8_t>(core->outputSampleSize);
  context.outputChannels = static_cast<uint8_t>(core->numChannels);

  const CoreRackTable& table = core->rackTable.record;
  // Waits for an open AsCoreBeginUpdate to be closed, so changes made between begin and end reach
  // the racks in the same block.
  AsLockKernelLock(&core->updateLock, core->updateLockCreated);
  for (uint32_t i = 0; i < table.count; ++i) {
    AsHandle* rack = table.racks[i];
    // A rack's Update reports nothing that the cycle acts on.
    if (rack != nullptr) static_cast<void>(rack->ops.Update(rack, &context));
  }
  AsUnlockKernelLock(&core->updateLock, core->updateLockCreated);

  // Tested only after the Update pass, so racks still take over parameter changes while there is
  // no BUSS to render into.
  if (buss_record == nullptr || table.count == 0) {
    ZeroFill(context, frames);
    return;
  }
  if (!GraphUsable(core, buss_record)) {
    // Shares its kind with the "jobs not run" message below, so whichever comes first keeps the
    // other from being printed.
    ReportOnce(core, kFailureGraph, "AsCoreRender: graph the racks cannot run", kAsErrorInvalid);
    ZeroFill(context, frames);
    return;
  }

  AsJobQueue* queue = core->jobQueue;
  // Jobs of the previous cycle have to be dropped before racks add theirs between begin and end.
  AsJobQueueReset(queue);
  static_cast<void>(AsJobQueueBegin(queue, 0));
  for (uint32_t i = 0; i < table.count; ++i) {
    AsHandle* rack = table.racks[i];
    if (rack == nullptr) continue;
    const int32_t scheduled = rack->moduleClass->ops.Schedule != nullptr
                                  ? rack->moduleClass->ops.Schedule(rack, &context, queue)
                                  : kAsOk;
    // Ends the cycle before the queue runs: jobs that earlier racks added are not run, and no rack
    // gets its Finish.
    if (scheduled < 0) {
      ReportOnce(core, kFailureSchedule, "AsCoreRender: Schedule failed", scheduled);
      ZeroFill(context, frames);
      return;
    }
  }
  static_cast<void>(AsJobQueueEnd(queue));

  AsBussLock(buss);
  const int32_t ran = AsJobQueueRun(queue, &context, frames);
  // Unlocked before the result is examined, so the failure path does not keep the BUSS mutex.
  AsBussUnlock(buss);
  if (ran < 0) {
    ReportOnce(core, kFailureGraph, "AsCoreRender: jobs not run", ran);
    ZeroFill(context, frames);
    return;
  }

  // Testing before decrementing lets an unsigned index count down to 0: a count of 3 visits 2, 1,
  // 0.
  for (uint32_t i = table.count; i-- > 0;) {
    AsHandle* rack = table.racks[i];
    if (rack == nullptr || rack->moduleClass->ops.Finish == nullptr) continue;
    const int32_t finished = rack->moduleClass->ops.Finish(rack, &context);
    if (finished < 0) {
      ReportOnce(core, kFailureFinish, "AsCoreRender: Finish failed", finished);
      // Replaces samples that the jobs may already have written; racks further down in the table
      // are not finished in this cycle.
      ZeroFill(context, frames);
      return;
    }
  }
}

template <typename Read>
int32_t ReadCore(AsHandle* handle, uint32_t* out, Read read) {
  CoreModule* core = EnterCore(handle);
  if (core == nullptr) return kAsErrorInvalid;
  // A null out is allowed and still answers kAsOk. The value is copied before LeaveCore, while the
  // use count is held, and neither CORE lock is taken.
  if (out != nullptr) *out = read(*core);
  LeaveCore(core);
  return kAsOk;
}

}  // namespace

const ModuleClass kCoreModuleClass = {
    kAsClassCore,
    "CORE",
    0x1000,
    0,
    0,
    &CoreCreate,
    &CoreDestroy,
    &CoreChildRemoved,
    AsOperations{&CoreAcquireRecord, &CoreReleaseRecord, nullptr, nullptr, nullptr, nullptr,
                 nullptr, nullptr},
};

int32_t AsCoreSetBuss(AsHandle* handle, AsHandle* buss) {
  if (!AsIsHandleOfClass(handle, kAsClassCore)) return kAsErrorInvalid;
  // A null buss disconnects the current one. The handle's class is not checked here; a handle that
  // is not a BUSS has no record in RenderLocked, which then outputs silence. A positive release
  // result counts as success.
  const int32_t released = AsWriteRecord<CoreBussSlot>(
      handle, kCoreBussSlotRecord, [buss](CoreBussSlot& slot) { slot.buss = buss; });
  return released < 0 ? released : kAsOk;
}

int32_t AsCoreSetRacks(AsHandle* handle, AsHandle* const* racks, uint32_t count) {
  if (!AsIsHandleOfClass(handle, kAsClassCore)) return kAsErrorInvalid;
  void* record = nullptr;
  NUV_RETURN_IF_FAILED(AsAcquireRecord(handle, kCoreRackTableRecord, &record));
  CoreRackTable* table = static_cast<CoreRackTable*>(record);
  // The capacity belongs to the record, so the test runs with the render lock held and has to
  // release it on failure; otherwise the next cycle would wait forever. Nothing has been copied
  // yet, which keeps the old list whole. A count of 0 empties the table, even with null racks.
  if (count > table->capacity || (count > 0 && racks == nullptr)) {
    static_cast<void>(AsReleaseRecord(record));
    return kAsErrorInvalid;
  }
  for (uint32_t i = 0; i < count; ++i) table->racks[i] = racks[i];
  // Fits 16 bits because count is at most the capacity. Older entries beyond the new count stay in
  // the array, but every loop stops at count.
  table->count = static_cast<uint16_t>(count);
  const int32_t released = AsReleaseRecord(record);
  return released < 0 ? released : kAsOk;
}

int32_t AsCoreSetGranularity(AsHandle* handle, uint32_t frames) {
  CoreModule* core = EnterCore(handle);
  if (core == nullptr) return kAsErrorInvalid;
  // Any value is stored and answered with kAsOk; 0, for example, shows only in the next cycle,
  // which GraphUsable turns into silence.
  core->granularity = frames;
  LeaveCore(core);
  return kAsOk;
}

int32_t AsCoreGetGranularity(AsHandle* handle, uint32_t* frames) {
  return ReadCore(handle, frames, [](const CoreModule& core) { return core.granularity; });
}

int32_t AsCoreGetMaxGranularities(AsHandle* handle, uint32_t* frames) {
  return ReadCore(handle, frames, [](const CoreModule& core) { return core.maxGranularities; });
}

int32_t AsCoreGetMinGranularities(AsHandle* handle, uint32_t* frames) {
  return ReadCore(handle, frames, [](const CoreModule& core) { return core.minGranularities; });
}

int32_t AsCoreGetNumChannels(AsHandle* handle, uint32_t* channels) {
  return ReadCore(handle, channels, [](const CoreModule& core) { return core.numChannels; });
}

int32_t AsCoreGetNumProcessors(AsHandle* handle, uint32_t* processors) {
  return ReadCore(handle, processors, [](const CoreModule& core) { return core.numProcessors; });
}

int32_t AsCoreRender(AsHandle* handle, void* output, uint32_t frames) {
  CoreModule* core = EnterCore(handle);
  if (core == nullptr) return kAsErrorInvalid;
  // The lock lies inside the CORE, so the use count is taken before it and given back only after
  // the unlock.
  AsLockKernelLock(&core->renderLock, core->renderLockCreated);
  RenderLocked(core, static_cast<uint8_t*>(output), frames);
  AsUnlockKernelLock(&core->renderLock, core->renderLockCreated);
  LeaveCore(core);
  return kAsOk;
}

int32_t AsCoreBeginUpdate(AsHandle* handle) {
  CoreModule* core = EnterCore(handle);
  if (core == nullptr) return kAsErrorInvalid;
  AsLockKernelLock(&core->updateLock, core->updateLockCreated);
  // Counted after locking, so the lock guards the counter. The lock stays held on return, while
  // the use count is given back: it covers only the call itself.
  ++core->updateCount;
  LeaveCore(core);
  return kAsOk;
}

int32_t AsCoreEndUpdate(AsHandle* handle) {
  CoreModule* core = EnterCore(handle);
  if (core == nullptr) return kAsErrorInvalid;
  if (core->updateCount > 0) {
    // Lowered while the lock is still held; after the unlock another thread may already be
    // counting its own update.
    --core->updateCount;
    AsUnlockKernelLock(&core->updateLock, core->updateLockCreated);
  }
  LeaveCore(core);
  return kAsOk;
}

}  // namespace nuv

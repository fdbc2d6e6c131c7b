#include "updater/engine/segment_writer.h"

#include <atomic>
#include <cstring>

#include "platform/iofile/tov_iofile.h"
#include "platform/kernel/tov_kernel.h"
#include "updater/engine/engine_result.h"
#include "updater/engine/firmware_update_worker.h"
#include "updater/engine/scoped_engine_block.h"
#include "updater/engine/update_controller.h"
#include "updater/engine/updater_log.h"
#include "updater/engine/write_task.h"

namespace updater {
namespace {

constexpr uint32_t kInitialPartCapacity = 4;
constexpr uint32_t kChunkSize = 262144;
constexpr size_t kBufferAlignment = 512;
constexpr uint32_t kPollIntervalUs = 10000;

std::atomic<CopyReadObserver> g_copy_read_observer{nullptr};
std::atomic<void*> g_copy_read_context{nullptr};

}  // namespace

void SetCopyReadObserverForTesting(CopyReadObserver observer, void* context) {
  g_copy_read_context.store(context);
  g_copy_read_observer.store(observer);
}

SegmentWriter::SegmentWriter(UpdateController* controller)
    : controller_(controller), parts_(kInitialPartCapacity) {}

SegmentWriter::~SegmentWriter() {
  for (uint32_t i = 0; i < parts_.count(); ++i) UpdaterCore::Free(parts_.Get(i));
}

int32_t SegmentWriter::Write(WriteTask* task) { return -1; }

int32_t SegmentWriter::CheckBeforeWrite(int32_t fd) { return kEngineOk; }

uint32_t ServiceStepIdOfType(uint32_t type) {
  if (type == 1 || type == 3 || (type >= 8 && type <= 25) || type == 28) return type;
  return 0;
}

int32_t SegmentWriter::AddPart(const SegmentRecord& record) {
  auto* copy = static_cast<SegmentRecord*>(UpdaterCore::Alloc(sizeof(SegmentRecord)));
  if (copy == nullptr) return kEngineErrorNoMemory;
  *copy = record;
  copy->status = kPartAdded;
  const int32_t rc = parts_.Append(copy);
  if (rc < 0) {
    UpdaterCore::Free(copy);
    return rc;
  }
  part_bytes_ += record.size;
  return kEngineOk;
}

int32_t SegmentWriter::GetStepId(uint32_t* out) const {
  const SegmentRecord* first = part(0);
  if (first == nullptr) return kEngineErrorNoSegment;
  *out = first->type;
  return kEngineOk;
}

uint32_t SegmentWriter::GetServiceStepId(uint32_t part_index) const {
  const SegmentRecord* p = part(part_index);
  return p == nullptr ? 0 : ServiceStepIdOfType(p->type);
}

uint32_t SegmentWriter::GetModeWord() { return EngineService().GetBridgeMode() == 1 ? 9 : 5; }

int32_t SegmentWriter::GetPartsToWrite(int32_t* out) const {
  if (part(0) == nullptr) return kEngineErrorNoSegment;
  *out = to_write_count_;
  return kEngineOk;
}

int32_t SegmentWriter::GetVersionWord1(uint32_t* out) const {
  const SegmentRecord* first = part(0);
  if (first == nullptr) return kEngineErrorNoSegment;
  *out = static_cast<uint32_t>(first->version1);
  return kEngineOk;
}

int32_t SegmentWriter::GetVersionWord2(uint32_t* out) const {
  const SegmentRecord* first = part(0);
  if (first == nullptr) return kEngineErrorNoSegment;
  *out = static_cast<uint32_t>(first->version2);
  return kEngineOk;
}

float SegmentWriter::GetWriteRate(const SegmentRecord& part) {
  if (part.size2 != part.unpackedSize) return 4877.99f;
  switch (part.type) {
    case 1:
    case 10:
    case 23:
    case 24:
      return 4930.52f;
    case 8: return 1.13f;
    case 9: return 1413.23f;
    case 11: return 175.37f;
    case 12: return 3.17f;
    case 13: return 78.0f;
    case 16: return 0.87f;
    case 17: return 0.39f;
    default: return 1.0f;
  }
}

int32_t SegmentWriter::CopyToServiceBuffer(int32_t fd, const SegmentRecord& part,
                                           uint8_t* destination) {
  const uint64_t offset = part.offset;
  const uint64_t start = offset & ~static_cast<uint64_t>(kBufferAlignment - 1);
  const uint32_t lead = static_cast<uint32_t>(offset - start);
  // Reads go to 512-byte boundaries of the package; a segment that does not
  // start on one is read through a bounce buffer and copied from its lead on.
  ScopedEngineBlock bounce(lead == 0 ? nullptr : UpdaterCore::Memalign(kBufferAlignment, kChunkSize));
  if (lead != 0 && bounce.get() == nullptr) {
    LogFailure(kSourceSegmentStreams, 1601, " : %d %d\n", static_cast<int>(kBufferAlignment),
               static_cast<int>(kChunkSize));
    return kEngineErrorNoMemory;
  }
  uint64_t remaining = static_cast<uint64_t>(SegmentLength(part)) + lead;
  uint64_t position = start;
  uint8_t* out = destination;
  bool first = true;
  for (;;) {
    const uint32_t chunk = remaining < kChunkSize ? static_cast<uint32_t>(remaining) : kChunkSize;
    uint8_t* into = lead == 0 ? out : bounce.get();
    const int32_t got = tovIoPread(fd, into, chunk, static_cast<int64_t>(position));
    if (CopyReadObserver observer = g_copy_read_observer.load()) {
      observer(g_copy_read_context.load(), static_cast<int64_t>(position), chunk, got);
    }
    if (got < 0 || static_cast<uint32_t>(got) != chunk) {
      // A short read would leave service buffer bytes that nobody wrote.
      LogFailure(kSourceSegmentStreams, 1633, " : %llx : %u : %x\n",
                 static_cast<unsigned long long>(position), chunk, static_cast<unsigned>(got));
      return kEngineErrorCopyRead;
    }
    uint32_t copied = chunk;
    if (lead != 0) {
      const uint32_t skip = first ? lead : 0;
      copied = chunk - skip;
      std::memcpy(out, bounce.get() + skip, copied);
    }
    if (chunk < kChunkSize) return kEngineOk;
    first = false;
    remaining -= kChunkSize;
    position += static_cast<uint32_t>(got);
    out += copied;
  }
}

int32_t SegmentWriter::PostPartTask(int32_t fd, uint32_t index, int32_t kind,
                                    const PostSites& sites) {
  FirmwareUpdateWorker* worker = controller_->worker();
  const SegmentRecord* p = part(index);
  if (worker == nullptr || p == nullptr) return kEngineErrorBadState;
  Message message = 0;
  int32_t rc = worker->free_queue().Take(&message, QueueWait::kWait);
  if (rc < 0) {
    LogFailure(sites.source, sites.take_line, " : %x\n", static_cast<unsigned>(rc));
    return rc;
  }
  auto* task = reinterpret_cast<WriteTask*>(message);
  rc = task->Setup(SegmentLength(*p), kind, this, static_cast<int32_t>(index));
  if (rc < 0) {
    LogFailure(sites.source, sites.setup_line, " : %x\n", static_cast<unsigned>(rc));
    return rc;
  }
  // The copy logs its own failures.
  ENGINE_RETURN_IF_FAILED(CopyToServiceBuffer(fd, *p, task->buffer().address));
  rc = worker->work_queue().Post(message, QueueWait::kWait);
  if (rc < 0) {
    LogFailure(sites.source, sites.post_line, " : %x\n", static_cast<unsigned>(rc));
    return rc;
  }
  return kEngineOk;
}

int32_t SegmentWriter::RefuseOutOfRun(const SegmentRecord& p) {
  LogFailure(kSourceSegmentStreams, 1990, " : target %llu : part %llu\n",
             static_cast<unsigned long long>(p.target), static_cast<unsigned long long>(p.part));
  return kEngineErrorUnsupportedSegment;
}

int32_t SegmentWriter::OrderParts(bool* needed) {
  *needed = false;
  const uint32_t n = parts_.count();
  if (n == 0) return kEngineOk;
  if (n == 1) {
    const SegmentRecord* only = part(0);
    if (only->status != kPartInPlace && only->part != 1) return RefuseOutOfRun(*only);
    *needed = only->status == kPartToWrite;
    return kEngineOk;
  }

  // The write order: for each target (in order of first appearance among
  // the parts still to be written) its parts 1, 2, ... that are not in
  // place; then the parts in place, in their old order.
  SegmentList ordered(n);
  SegmentList placed(n);  // entry i is non-null once part i has its place
  for (uint32_t i = 0; i < n; ++i) {
    if (placed.Set(i, nullptr) < 0) return kEngineErrorNoMemory;
  }
  bool any_target = false;
  for (uint32_t i = 0; i < n; ++i) {
    const SegmentRecord* lead = part(i);
    if (lead->status == kPartInPlace || placed.Get(i) != nullptr) continue;
    // The first part of a target not yet placed starts that target's runs.
    bool target_seen = false;
    for (uint32_t k = 0; k < i; ++k) {
      const SegmentRecord* earlier = part(k);
      if (earlier->status != kPartInPlace && earlier->target == lead->target) target_seen = true;
    }
    if (target_seen) continue;
    any_target = true;
    // A part in place keeps its number in the run without being written, so
    // a retry after a run that wrote the first parts of a target and then
    // failed writes the rest of them.
    for (uint64_t number = 1;; ++number) {
      bool found = false;
      bool in_place = false;
      for (uint32_t k = 0; k < n && !found; ++k) {
        SegmentRecord* candidate = part(k);
        if (placed.Get(k) != nullptr) continue;
        if (candidate->target != lead->target || candidate->part != number) continue;
        if (candidate->status == kPartInPlace) {
          in_place = true;
          continue;
        }
        if (ordered.Append(candidate) < 0 || placed.Set(k, candidate) < 0) {
          return kEngineErrorNoMemory;
        }
        found = true;
      }
      if (!found && !in_place) break;
    }
  }
  if (!any_target) return kEngineOk;

  for (uint32_t i = 0; i < n; ++i) {
    const SegmentRecord* p = part(i);
    // Dropping it would install the target without one of its parts.
    if (p->status != kPartInPlace && placed.Get(i) == nullptr) return RefuseOutOfRun(*p);
  }
  for (uint32_t i = 0; i < n; ++i) {
    SegmentRecord* p = part(i);
    if (p->status == kPartInPlace && ordered.Append(p) < 0) return kEngineErrorNoMemory;
  }
  for (uint32_t i = 0; i < n; ++i) (void)parts_.Set(i, ordered.Get(i));
  *needed = true;
  return kEngineOk;
}

int32_t SegmentWriter::WaitForCompletion(RequestKind kind, int32_t request_id, int32_t* result) {
  *result = 0;
  UpdateServiceInterface& service = EngineService();
  for (;;) {
    const int32_t delay_rc = tovThreadDelay(kPollIntervalUs);
    if (delay_rc != 0) {
      LogFailure(kSourceSegmentStreams, 2007, " : %d : %x\n", static_cast<int>(kPollIntervalUs),
                 static_cast<unsigned>(delay_rc));
      return delay_rc;
    }
    PollWords words;
    const int32_t rc = service.PollStatus(kind, request_id, &words);
    if (rc != 0) {
      LogFailure(kSourceSegmentStreams, 2016, " : %u %d : %x %x %x %x : %x\n",
                 static_cast<unsigned>(kind), request_id, words.w1,
                 static_cast<unsigned>(words.result), words.state, words.w4,
                 static_cast<unsigned>(rc));
      return rc;
    }
    if (words.state == kRequestStateFinished) {
      if (words.result != 0) *result = words.result;
      return kEngineOk;
    }
    if (kind == RequestKind::kWrite) UpdaterCore::TickProgress(kProgressPhaseWrite);
    if (kind == RequestKind::kVerify) UpdaterCore::TickProgress(kProgressPhaseVerify);
  }
}

}  // namespace updater

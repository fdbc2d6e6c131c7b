/*
 * Runs one instance through its life: sizing and building its graph in the caller's memory,
 * rendering and routing it, reading peaks and tearing it down. A caller asks for the size of a
 * configuration, passes memory of exactly that size with the same text to the init call, and gets
 * the memory back on exit. Rendering, the grain setter and the output-mode setter share the
 * record's busy flag, so one of them that finds another running returns kNuvErrorBusy instead of
 * waiting. The grain and output mode stored in the record then decide how much the next render
 * writes.
 */
#include <atomic>
#include <cstdio>
#include <cstring>

#include "sound/nuv/api/nuv.h"
#include "sound/nuv/api/nuv_graph.h"
#include "sound/nuv/config/as_config.h"
#include "sound/nuv/core/as_gates.h"
#include "sound/nuv/core/as_object.h"
#include "sound/nuv/core/nuv_result.h"
#include "sound/nuv/master/master_rack.h"
#include "sound/nuv/math/as_fixed.h"
#include "sound/nuv/port/as_port.h"
#include "sound/nuv/render/buss_module.h"
#include "sound/nuv/render/core_module.h"
#include "sound/nuv/render/render_context.h"

namespace nuv {
namespace {

// Bounds both the accepted grain and the mixing scratch in NuvRender, so raising it also grows
// that stack array, now 2048 * 4 samples or 16384 bytes.
constexpr uint32_t kMaxGrain = 2048;
// The largest frame a render writes: two stereo buffers in output mode 1.
constexpr uint32_t kMaxFrameSamples = 4;

// Swaps 0 for 1 in one atomic step. The strong form cannot fail spuriously, so false means that
// another call holds the flag. Each successful take needs a ClearBusy on the way out.
bool TakeBusy(NuvInstance* instance) {
  uint32_t idle = 0;
  return std::atomic_ref<uint32_t>(instance->busy)
      .compare_exchange_strong(idle, 1, std::memory_order_acquire);
}

// The release store pairs with the acquire in TakeBusy, so the next holder sees the grain or
// routing written under the flag.
void ClearBusy(NuvInstance* instance) {
  std::atomic_ref<uint32_t>(instance->busy).store(0, std::memory_order_release);
}

// Multiples of 32 from 64 to 2048: 96 passes, 100 and 32 do not.
bool GrainValid(int32_t frames) {
  return frames >= 64 && frames <= static_cast<int32_t>(kMaxGrain) && frames % 32 == 0;
}

// 16-bit samples per rendered frame in the instance's output mode.
uint32_t FrameSamples(const NuvInstance* instance) { return instance->outputMode == 1 ? 4 : 2; }

void SetMask(AsHandle* rack, uint32_t record_id, uint32_t mask) {
  static_cast<void>(AsWriteRecord<PortRecord>(rack, record_id,
                                              [mask](PortRecord& r) { r.mask = mask; }));
}

int32_t PeakOf(const int32_t* samples, uint32_t count) {
  uint32_t peak = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // Widened to 64 bits because negating INT32_MIN does not fit in 32. Its magnitude 2147483648
    // is then clamped to INT32_MAX on return.
    const int64_t x = samples[i];
    const uint32_t magnitude = static_cast<uint32_t>(x < 0 ? -x : x);
    if (magnitude > peak) peak = magnitude;
  }
  return static_cast<int32_t>(peak > INT32_MAX ? INT32_MAX : peak);
}

}  // namespace

int32_t NuvQueryMemorySize(const char* config, uint32_t* size) {
  NuvSettings settings;
  NUV_RETURN_IF_FAILED(NuvReadSettings(config, &settings));
  uint32_t total = 0;
  // Without memory the build only adds up sizes, so nothing is constructed here.
  NUV_RETURN_IF_FAILED(NuvBuildGraph(settings, nullptr, &total, nullptr));
  if (size != nullptr) *size = total;
  return kNuvOk;
}

int32_t NuvInit(const char* config, void* memory, uint32_t size, NuvInstance** instance) {
  NuvSettings settings;
  NUV_RETURN_IF_FAILED(NuvReadSettings(config, &settings));
  uint32_t total = 0;
  NUV_RETURN_IF_FAILED(NuvBuildGraph(settings, nullptr, &total, nullptr));
  // The size is measured again and must match exactly; a larger block is refused as well.
  if (memory == nullptr || size != total) return kNuvErrorMemory;
  NuvInstance* built = nullptr;
  NUV_RETURN_IF_FAILED(NuvBuildGraph(settings, memory, &total, &built));
  if (instance != nullptr) *instance = built;
  return kNuvOk;
}

int32_t NuvExit(NuvInstance* instance, void** memory, uint32_t* size) {
  if (instance == nullptr) return kNuvErrorNoInstance;
  // The handles to destroy live in the record, so this comes before the memset. The caller's
  // pointer and size are also read out before they are zeroed.
  NuvDestroyGraph(instance);
  if (memory != nullptr) *memory = instance->memory;
  if (size != nullptr) *size = instance->totalSize;
  std::memset(static_cast<void*>(instance), 0, sizeof(NuvInstance));
  return kNuvOk;
}

int32_t NuvSetGrain(NuvInstance* instance, int32_t frames) {
  if (instance == nullptr || instance->core == nullptr) return kNuvErrorNoInstance;
  if (!GrainValid(frames)) return kNuvErrorGrain;
  if (!TakeBusy(instance)) return kNuvErrorBusy;
  instance->grain = static_cast<uint16_t>(frames);
  ClearBusy(instance);
  return kNuvOk;
}

int32_t NuvGetGrain(NuvInstance* instance) {
  return instance == nullptr ? kNuvErrorNoInstance : instance->grain;
}

int32_t NuvRender(NuvInstance* instance, void* buffer, int32_t left_level, int32_t right_level) {
  if (instance == nullptr) return kNuvErrorNoInstance;
  if (buffer == nullptr) return kNuvErrorMemory;
  // The unsigned cast turns a negative level into a huge value, so one comparison rejects both
  // ends.
  if (static_cast<uint32_t>(left_level) > 4096 || static_cast<uint32_t>(right_level) > 4096) {
    return kNuvErrorVolume;
  }
  if (!TakeBusy(instance)) return kNuvErrorBusy;
  const uint32_t grain = instance->grain > kMaxGrain ? kMaxGrain : instance->grain;
  int32_t rendered;
  // With both levels 0 nothing of the old buffer content is kept, so the graph renders straight
  // into it. Any other levels mix the render with what the buffer already holds.
  if (left_level == 0 && right_level == 0) {
    rendered = AsCoreRender(instance->core, buffer, grain);
  } else {
    // The scratch holds a whole frame of the MASTER's output, which is two
    // stereo pairs in output mode 1.
    int16_t scratch[kMaxGrain * kMaxFrameSamples];
    rendered = AsCoreRender(instance->core, scratch, grain);
    if (rendered >= 0) {
      int16_t* out = static_cast<int16_t*>(buffer);
      // Read while busy is held, so the output mode cannot change between the render and the mix.
      const uint32_t samples = grain * FrameSamples(instance);
      for (uint32_t i = 0; i < samples; ++i) {
        const int32_t level = (i & 1) == 0 ? left_level : right_level;
        // 4096 is unity: at level 2048 an old sample of 1000 adds 500 to the new one. The sum can
        // leave the 16-bit range and is saturated.
        out[i] = static_cast<int16_t>(AsSat16(scratch[i] + ((int32_t{out[i]} * level) >> 12)));
      }
    }
  }
  ClearBusy(instance);
  return rendered < 0 ? kNuvErrorModule : kNuvOk;
}

int32_t NuvSetOutputMode(NuvInstance* instance, int32_t mode) {
  if (instance == nullptr) return kNuvErrorNoInstance;
  if (mode != 0 && mode != 1) return kNuvErrorOutputMode;
  // Several records change together below; holding busy keeps a render from running with half of
  // the routing switched.
  if (!TakeBusy(instance)) return kNuvErrorBusy;
  const bool mixed = mode == 0;
  for (uint32_t k = 0; k < instance->numReverbs; ++k) {
    SetMask(instance->reverbs[k], kPortOutputRecordId, mixed ? 1 : 0);
  }
  // With two reverbs the mixed mask is (2 << 2) - 1 = 7, busses 0 to 2. In mode 1 the MIXER gets
  // empty masks and the MASTER reads busses 0 and 1 directly, mask 3, one for each of its two
  // buffers.
  SetMask(instance->mixer, kPortInputRecordId, mixed ? NuvBusMask(instance->numReverbs) : 0);
  SetMask(instance->mixer, kPortOutputRecordId, mixed ? 1 : 0);
  SetMask(instance->master, kPortInputRecordId, mixed ? 1 : 3);
  static_cast<void>(AsWriteRecord<MasterBufferCount>(
      instance->master, kMasterBufferCountId,
      [mixed](MasterBufferCount& r) { r.buffers = mixed ? 1 : 2; }));
  instance->outputMode = static_cast<uint32_t>(mode);
  ClearBusy(instance);
  return kNuvOk;
}

int32_t NuvGetOutputMode(NuvInstance* instance) {
  return instance == nullptr ? kNuvErrorNoInstance : static_cast<int32_t>(instance->outputMode);
}

int32_t NuvGetPeakLevels(NuvInstance* instance, int32_t bus, int32_t* left, int32_t* right) {
  if (instance == nullptr) return kNuvErrorNoInstance;
  // Cleared first, so a bus that does not exist reads as silence with kNuvOk.
  if (left != nullptr) *left = 0;
  if (right != nullptr) *right = 0;
  void* record = nullptr;
  if (AsAcquireRecord(instance->buss, kBussBufferRecordId, &record) < 0) return kNuvErrorModule;
  const BussBufferRecord* buffers = static_cast<const BussBufferRecord*>(record);
  if (bus >= 0 && static_cast<uint32_t>(bus) < buffers->busses && buffers->processors > 0) {
    const uint32_t channels = buffers->channels;
    // Buffers lie bus by bus: with two channels, bus 1 has its left at index 2 and its right at 3.
    // A mono bus leaves right at 0.
    const uint32_t base = static_cast<uint32_t>(bus) * channels;
    if (left != nullptr && channels > 0) {
      *left = PeakOf(buffers->buffers[base], buffers->granularities);
    }
    if (right != nullptr && channels > 1) {
      *right = PeakOf(buffers->buffers[base + 1], buffers->granularities);
    }
  }
  static_cast<void>(AsReleaseRecord(record));
  return kNuvOk;
}

int32_t NuvGetPeakLevelsBus0(NuvInstance* instance, int32_t* left, int32_t* right) {
  return NuvGetPeakLevels(instance, 0, left, right);
}

// Without reverbs the graph has only bus 0, and this answers 0 for both sides.
int32_t NuvGetPeakLevelsBus1(NuvInstance* instance, int32_t* left, int32_t* right) {
  return NuvGetPeakLevels(instance, 1, left, right);
}

int32_t NuvGetPeakLevelsBus0Second(NuvInstance* instance, int32_t* left, int32_t* right) {
  return NuvGetPeakLevels(instance, 0, left, right);
}

}  // namespace nuv

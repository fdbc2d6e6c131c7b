/*
 * Creates, updates and runs the rack that mixes busses into output buffers and writes 16-bit
 * samples. MasterCreate lays out the rack, the parameters and the state in one arena; MasterUpdate
 * turns changed records into fixed-point parameters; MasterJob reads those and advances the state.
 * The job's stages work in place on the same accumulators, in the order input, dynamics, output
 * gain, interleaving. BuffersMade serves both the job and the reported frame size, so that the two
 * agree on the output's stride.
 */
#include "sound/nuv/master/master_rack.h"

#include <cstring>

#include "sound/nuv/config/as_config.h"
#include "sound/nuv/core/arena.h"
#include "sound/nuv/core/nuv_result.h"
#include "sound/nuv/math/as_fixed.h"
#include "sound/nuv/math/as_math.h"
#include "sound/nuv/mixer/ramp_gain.h"
#include "sound/nuv/port/port_stage.h"
#include "sound/nuv/rack/rack_records.h"

namespace nuv {
namespace {

// MasterCreate gives each record its bit and MasterUpdate tests the same bits in the changed mask,
// so the values must stay distinct single bits.
enum MasterBit : uint32_t {
  kBitInputs = 1,
  kBitDynamics = 2,
  kBitBufferCount = 4,
  kBitOutputLevel = 8,
};

constexpr int32_t kUnityQ14 = 16384;
constexpr int32_t kUnityQ24 = 1 << 24;
// Also bounds the RMS sum in ChunkLevel: a squared sample is at most 2^62, shifted right by 5 it
// is 2^57, and 32 of these reach 2^62, which still fits 64 bits.
constexpr uint32_t kDynamicsChunk = 32;
// AsDbToLinear gives exactly 0 at or below this level, so an output level of -96 dB is silence.
constexpr float kDbFloor = -96.0f;

MasterRack* MasterOf(AsHandle* handle) { return reinterpret_cast<MasterRack*>(handle); }

int32_t MasterCreate(Arena* arena, ConfigList* config, AsHandle** object) {
  int32_t buffers = 1;
  NUV_RETURN_IF_FAILED(AsConfigGetInt(config, "numBuffers", 1, &buffers));
  // The job's block counts buffers in 16 bits.
  if (buffers < 0 || buffers > 0xFFFF) return kAsErrorConfig;

  MasterRack* rack = static_cast<MasterRack*>(AsArenaAlloc16(arena, sizeof(MasterRack), true));
  NUV_RETURN_IF_FAILED(AsPortLayoutInit(arena, config,
                                        rack != nullptr ? &rack->rack.header : nullptr,
                                        rack != nullptr ? &rack->layout : nullptr));
  MasterParams* params =
      static_cast<MasterParams*>(AsArenaAlloc16(arena, sizeof(MasterParams), true));
  NUV_RETURN_IF_FAILED(
      AsPortTablesInit(arena, config, params != nullptr ? &params->ports : nullptr));
  // Measured after the port tables are laid out and before the state is allocated, so that the
  // size handed to the job covers the parameters with their tables.
  const uint32_t params_size = AsArenaOffset16(arena, params);
  MasterState* state = static_cast<MasterState*>(AsArenaAlloc16(arena, sizeof(MasterState), true));
  NUV_RETURN_IF_FAILED(
      AsPortTablesInitCompact(arena, config, state != nullptr ? &state->ports : nullptr));
  const uint32_t state_size = AsArenaOffset16(arena, state);
  // The allocations and configuration reads above run the same way whether or not the arena yields
  // memory; without memory the function ends here, before the first write.
  if (rack == nullptr) return kAsOk;

  rack->numBuffers = static_cast<uint32_t>(buffers);
  rack->dynamics.record = MasterDynamics{0, 0, 10.0f, 100.0f, 0.0f, 50.0f, 0.0f};
  rack->bufferCount.record.buffers = rack->numBuffers;
  rack->outputLevel.record.level = 1.0f;
  PortRecord& inputs = rack->layout.input.record;
  if (inputs.capacity > 0) {
    inputs.entries[0].level = 1.0f;
    inputs.mask = 1;
  }
  // Port 0 is opened in the job's tables as well as in the record, 4096 being 1.0 in Q12, because
  // MasterUpdate converts only records reported as changed.
  PortTables& ports = params->ports;
  if (ports.counts.numInputs > 0) {
    ports.inMask = 1;
    ports.inLevel[0] = 4096;
  }
  params->numBuffers = static_cast<uint16_t>(buffers);
  // One buffer is in use until the buffer-count record is reported as changed, even though that
  // record starts out with the full count.
  params->buffersUsed = 1;
  params->outGain = kUnityQ14;
  state->gain = kUnityQ24;
  rack->params = params;
  rack->state = state;
  AsRackAddRecord(&rack->rack, kPortInputRecordId, kBitInputs, &rack->layout.input.record);
  AsRackAddRecord(&rack->rack, kMasterDynamicsId, kBitDynamics, &rack->dynamics.record);
  AsRackAddRecord(&rack->rack, kMasterBufferCountId, kBitBufferCount, &rack->bufferCount.record);
  AsRackAddRecord(&rack->rack, kMasterOutputLevelId, kBitOutputLevel, &rack->outputLevel.record);
  AsRackSetJob(&rack->rack, &MasterJob, params, params_size, 1, state, state_size);
  *object = &rack->rack.header;
  return kAsOk;
}

// 2^30 / max(r × time, 1), as the Q30 step of a one-pole follower.
int32_t FollowerCoefficient(float sample_rate, float time) {
  float frames = sample_rate * time;
  // The negated test also catches a not-a-number. One frame gives 2^30, a step that reaches the
  // target at once.
  if (!(frames >= 1.0f)) frames = 1.0f;
  // The exponential of so small a number is 1.0 in float, so the result is 2^30 / frames: a rate
  // of 48000 and a time of 10.0 give 480000 frames and a step of 2236.
  return AsScaleSaturate(AsExpf(1.0f / 1073741824.0f) / frames, 1073741824.0f, INT32_MIN,
                         INT32_MAX);
}

void ApplyDynamics(const MasterDynamics& record, float sample_rate, MasterParams* params) {
  params->enable = record.enable;
  params->detector = record.detector;
  // The slope is the share of the level above the threshold that is kept: a ratio of 4 gives 4096,
  // a quarter. A ratio of 0 or less keeps everything and avoids the division; from 50 on nothing
  // above the threshold is kept, which makes a limiter.
  if (record.ratio <= 0.0f) {
    params->slope = kUnityQ14;
  } else if (record.ratio >= 50.0f) {
    params->slope = 0;
  } else {
    params->slope = AsScaleSaturate(1.0f / record.ratio, 16384.0f, INT32_MIN, INT32_MAX);
  }
  params->attackCoef = FollowerCoefficient(sample_rate, record.attackTime);
  params->releaseCoef = FollowerCoefficient(sample_rate, record.releaseTime);
  params->makeup =
      AsScaleSaturate(AsDbToLinear(record.gainDb, kDbFloor), 16384.0f, INT32_MIN, INT32_MAX);
  params->threshold =
      AsScaleSaturate(AsDbToLinear(record.thresholdDb, kDbFloor), 32768.0f, INT32_MIN, INT32_MAX);
}

int32_t MasterUpdate(AsHandle* handle, RenderContext* context) {
  MasterRack* rack = MasterOf(handle);
  MasterParams* params = rack->params;
  const uint32_t changed = AsRackBeginUpdate(&rack->rack);
  // Even without a change the frame size is reported again, because the channel count comes from
  // the context and not from the records.
  if (changed == 0) {
    context->outputChannels =
        static_cast<uint8_t>(MasterFrameSamples(*params, context->numChannels));
    return kAsOk;
  }
  if ((changed & kBitInputs) != 0) AsPortUpdateInputs(&rack->layout, &params->ports);
  if ((changed & kBitDynamics) != 0) {
    ApplyDynamics(rack->dynamics.record, static_cast<float>(context->sampleRate), params);
  }
  if ((changed & kBitBufferCount) != 0) {
    const uint32_t wanted = rack->bufferCount.record.buffers;
    const uint32_t used = wanted < rack->numBuffers ? wanted : rack->numBuffers;
    // With two buffers made, a request for 5 uses 2 and a request for 0 uses 1.
    params->buffersUsed = static_cast<uint16_t>(wanted > 0 && used > 0 ? used : 1);
  }
  if ((changed & kBitOutputLevel) != 0) {
    // The cap of 32767 in Q14 is just under 2.0, so levels above about +6 dB get no louder.
    params->outGain = AsScaleSaturate(AsDbToLinear(rack->outputLevel.record.level, kDbFloor),
                                      16384.0f, -32768, 32767);
  }
  AsRackEndUpdate(&rack->rack);
  context->outputChannels = static_cast<uint8_t>(MasterFrameSamples(*params, context->numChannels));
  return kAsOk;
}

// Buffers the job makes: numBuffers, at most what its accumulators hold.
uint32_t BuffersMade(const MasterParams& params, uint32_t channels) {
  if (channels == 0 || channels > kMasterMaxAccumulators) return 0;
  // Whole buffers only: 6 channels leave room for one buffer, 2 channels for four.
  const uint32_t most = kMasterMaxAccumulators / channels;
  return params.numBuffers < most ? params.numBuffers : most;
}

// The detector's level over one chunk of buffer 0's channels.
int64_t ChunkLevel(int32_t* const* accumulators, uint32_t channels, uint32_t start, uint32_t n,
                   uint8_t detector) {
  if (detector == 0) {
    // The extremes are kept in 64 bits so that negating the lowest 32-bit sample cannot overflow.
    int64_t largest = 0;
    int64_t smallest = 0;
    for (uint32_t ch = 0; ch < channels; ++ch) {
      for (uint32_t f = start; f < start + n; ++f) {
        const int64_t x = accumulators[ch][f];
        if (x > largest) largest = x;
        if (x < smallest) smallest = x;
      }
    }
    return largest > -smallest ? largest : -smallest;
  }
  float loudest = 0.0f;
  for (uint32_t ch = 0; ch < channels; ++ch) {
    int64_t sum = 0;
    for (uint32_t f = start; f < start + n; ++f) {
      const int64_t x = accumulators[ch][f];
      sum += (x * x) >> 5;
    }
    // The factor 32 undoes the shift by 5. A steady 1000 adds 31250 per sample; over 32 samples
    // the sum is 1000000, the mean square is again 1000000 and the level is 1000. Samples smaller
    // than 6 in size add nothing.
    const float rms = AsSqrtf(static_cast<float>(sum) * 32.0f / static_cast<float>(n));
    if (rms > loudest) loudest = rms;
  }
  return AsScaleSaturate(loudest, 1.0f, 0, INT32_MAX);
}

void DynamicsStage(const MasterParams& params, MasterState& state, int32_t* const* accumulators,
                   uint32_t channels, uint32_t frames) {
  int32_t gain = state.gain;
  for (uint32_t start = 0; start < frames; start += kDynamicsChunk) {
    const uint32_t n = frames - start < kDynamicsChunk ? frames - start : kDynamicsChunk;
    const int64_t level = ChunkLevel(accumulators, channels, start, n, params.detector);
    int64_t target = kUnityQ24;
    // The threshold is never negative, since AsDbToLinear gives no negative value, so a level
    // above it is positive and can be divided by.
    if (level > params.threshold) {
      const int64_t above = (static_cast<int64_t>(params.slope) * (level - params.threshold)) >> 14;
      // The gain that brings the level down to the curve: with threshold 8192, slope 4096 and
      // level 16384, `above` is 2048 and the target is 10240 / 16384, or 0.625 in Q24.
      target = ((params.threshold + above) * kUnityQ24) / level;
    }
    // A falling gain follows the attack time, a rising one the release time.
    const int64_t coefficient = target < gain ? params.attackCoef : params.releaseCoef;
    int32_t g = gain;
    for (uint32_t ch = 0; ch < channels; ++ch) {
      // Each channel starts from the gain at the chunk's beginning, so all channels get the same
      // gain curve and their balance holds.
      g = gain;
      int32_t* x = accumulators[ch];
      for (uint32_t f = start; f < start + n; ++f) {
        g = static_cast<int32_t>(g + (((target - g) * coefficient) >> 30));
        const int64_t scaled = (static_cast<int64_t>(g) * x[f]) >> 24;
        x[f] = static_cast<int32_t>((scaled * params.makeup) >> 14);
      }
    }
    gain = g;
  }
  // Kept in the state so that the next sub-block goes on from this gain without a jump.
  state.gain = gain;
}

void OutputGainStage(int32_t out_gain, int32_t* const* accumulators, uint32_t count,
                     uint32_t frames) {
  if (out_gain == kUnityQ14) return;
  for (uint32_t a = 0; a < count; ++a) {
    int32_t* x = accumulators[a];
    // Below unity the sample is saturated before scaling, above unity after it: at gain 8192 a
    // sample of 40000 becomes 32767 and then 16383, while at 24576 a sample of 30000 becomes 45000
    // and then 32767.
    if (out_gain < kUnityQ14) {
      for (uint32_t f = 0; f < frames; ++f) {
        x[f] = static_cast<int32_t>((static_cast<int64_t>(out_gain) * AsSat16(x[f])) >> 14);
      }
    } else {
      for (uint32_t f = 0; f < frames; ++f) {
        x[f] = AsSat16((static_cast<int64_t>(out_gain) * x[f]) >> 14);
      }
    }
  }
}

}  // namespace

uint32_t MasterFrameSamples(const MasterParams& params, uint32_t channels) {
  const uint32_t made = BuffersMade(params, channels);
  const uint32_t used = params.buffersUsed < made ? params.buffersUsed : made;
  return used == 0 ? channels : channels * used;
}

// Creation and update are this rack's own; destruction, record access, job scheduling and
// finishing use the functions shared by racks. MasterJob is attached in MasterCreate, not here.
const ModuleClass kMasterModuleClass = {
    kAsClassRack,
    "MASTER",
    0x1000,
    0,
    0,
    &MasterCreate,
    &AsRackDestroy,
    nullptr,
    AsOperations{&AsRackAcquireRecord, &AsRackReleaseRecord, nullptr, nullptr, nullptr,
                 &MasterUpdate, &AsRackScheduleJob, &AsRackFinish},
};

int32_t MasterJob(const RenderContext* context, const uintptr_t* arguments, uint32_t) {
  // Blocks 0 and 1 follow the order in which MasterCreate passes them to AsRackSetJob.
  const MasterParams& params = *AsJobBlock<const MasterParams>(arguments, 0);
  MasterState& state = *AsJobBlock<MasterState>(arguments, 1);
  const uint32_t k = context->numChannels;
  const uint32_t n = context->granularity;
  // These limits match the fixed arrays below; outside them the job returns before it touches the
  // output or the state.
  if (k == 0 || k > kMasterMaxAccumulators || n > kAsJobMaxFrames) return kAsOk;
  const uint32_t buffers = BuffersMade(params, k);

  int32_t memory[kMasterMaxAccumulators][kAsJobMaxFrames];
  int32_t* accumulators[kMasterMaxAccumulators];
  for (uint32_t a = 0; a < kMasterMaxAccumulators; ++a) accumulators[a] = memory[a];

  // Input stage: each port's index names the buffer it feeds.
  const PortSide side = AsPortInputSide(params.ports, state.ports);
  // The accumulators start uninitialised, so the first port to reach a buffer must write and only
  // later ones may add.
  bool reached[kMasterMaxAccumulators] = {};
  for (uint32_t i = 0; i < side.ports && (side.mask >> i) != 0; ++i) {
    if ((side.mask & (1u << i)) == 0) continue;
    const uint32_t m = side.index[i];
    if (side.bus[i] < context->numBusses && m < buffers) {
      for (uint32_t ch = 0; ch < k; ++ch) {
        const int32_t* source = context->bussBuffers[side.bus[i] * k + ch];
        RampGain(accumulators[m * k + ch], source, n, side.current[i], side.target[i],
                 reached[m] ? RampMode::kAdd : RampMode::kWrite);
      }
      reached[m] = true;
    }
    // Set after the channel loop, because every channel must ramp from the same starting level. A
    // port whose bus or buffer is out of range also moves to its target, without being heard.
    side.current[i] = side.target[i];
  }
  // A buffer that no port fed still holds whatever was on the stack, and the later stages read it.
  for (uint32_t m = 0; m < buffers; ++m) {
    if (reached[m]) continue;
    for (uint32_t ch = 0; ch < k; ++ch) {
      std::memset(accumulators[m * k + ch], 0, sizeof(int32_t) * n);
    }
  }

  // The stage gets only k accumulators, which are buffer 0's channels; other buffers pass it by.
  if (params.enable != 0 && buffers > 0) DynamicsStage(params, state, accumulators, k, n);
  OutputGainStage(params.outGain, accumulators, buffers * k, n);

  const uint32_t used = params.buffersUsed < buffers ? params.buffersUsed : buffers;
  const uint32_t stride = k * used;
  int16_t* output = reinterpret_cast<int16_t*>(context->output);
  if (stride == 0) {
    // A MASTER made without buffers plays silence rather than what the
    // output held before.
    std::memset(output, 0, sizeof(int16_t) * k * n);
    return kAsOk;
  }
  for (uint32_t a = 0; a < stride; ++a) {
    const int32_t* x = accumulators[a];
    // With 2 channels and 2 buffers the stride is 4, and buffer 1's second channel is a = 3, so
    // its sample of frame 10 lands at index 43.
    for (uint32_t f = 0; f < n; ++f) output[f * stride + a] = static_cast<int16_t>(AsSat16(x[f]));
  }
  return kAsOk;
}

}  // namespace nuv

/*
 * Builds the MIXER rack, converts its records into the form the job reads, and mixes each block.
 * MixerCreate lays out a rack, a params block and a state block in one arena. Callers edit the
 * records, MixerUpdate converts the changed ones into params, and MixerJob reads params, ramps
 * from the gains held in state and writes the output busses. Both blocks are followed by their
 * arrays, reached through self-relative offsets, so the allocation order in MixerCreate matters.
 */
#include "sound/nuv/mixer/mixer_rack.h"

#include "sound/nuv/config/as_config.h"
#include "sound/nuv/core/arena.h"
#include "sound/nuv/core/nuv_result.h"
#include "sound/nuv/math/as_fixed.h"
#include "sound/nuv/mixer/ramp_gain.h"
#include "sound/nuv/port/port_stage.h"
#include "sound/nuv/rack/rack_records.h"

namespace nuv {
namespace {

enum MixerBit : uint32_t { kBitInputs = 1, kBitOutputs = 2, kBitMixer = 4 };

// The handle given out is &rack->rack.header, so this cast holds only while that header lies at
// the very start of MixerRack.
MixerRack* MixerOf(AsHandle* handle) { return reinterpret_cast<MixerRack*>(handle); }

template <typename T>
void FillIdentity(T* matrix, uint32_t channels, T one) {
  for (uint32_t j = 0; j < channels; ++j) {
    for (uint32_t i = 0; i < channels; ++i) matrix[j * channels + i] = i == j ? one : T{0};
  }
}

// The array must lie above the field and within 65535 bytes of it, because AsSelfRelative adds the
// offset as an unsigned number.
uint16_t OffsetTo(const uint16_t* field, const void* array) {
  return static_cast<uint16_t>(static_cast<const uint8_t*>(array) -
                               reinterpret_cast<const uint8_t*>(field));
}

// Everything is requested from the arena before the null test on rack, so a pass that only
// measures asks for the same sizes in the same order as the one that builds.
int32_t MixerCreate(Arena* arena, ConfigList* config, AsHandle** object) {
  int32_t channels = 2;
  // Key and default must match those in ReadCounts: the matrices are sized from this count, but
  // MixerJob strides through them by counts.numChannels.
  NUV_RETURN_IF_FAILED(AsConfigGetInt(config, "numChannels", 2, &channels));
  // The record holds the count in a byte.
  if (channels < 0 || channels > 255) return kAsErrorConfig;
  // 128 channels give 16384 elements, or 32768 bytes of int16_t, the most that the size test
  // further down accepts; 129 channels are refused.
  const uint64_t elements = static_cast<uint64_t>(channels) * static_cast<uint64_t>(channels);

  MixerRack* rack = static_cast<MixerRack*>(AsArenaAlloc16(arena, sizeof(MixerRack), true));
  float* matrix = static_cast<float*>(AsArenaAlloc16(arena, elements * sizeof(float), true));
  NUV_RETURN_IF_FAILED(AsPortLayoutInit(arena, config,
                                        rack != nullptr ? &rack->rack.header : nullptr,
                                        rack != nullptr ? &rack->layout : nullptr));
  MixerParams* params = static_cast<MixerParams*>(AsArenaAlloc16(arena, sizeof(MixerParams), true));
  NUV_RETURN_IF_FAILED(
      AsPortTablesInit(arena, config, params != nullptr ? &params->ports : nullptr));
  int16_t* target = static_cast<int16_t*>(AsArenaAlloc16(arena, elements * sizeof(int16_t), true));
  // Taken after target and before state is allocated, so the size takes in MixerParams, its port
  // arrays and the target matrix.
  const uint32_t params_size = AsArenaOffset16(arena, params);
  MixerState* state = static_cast<MixerState*>(AsArenaAlloc16(arena, sizeof(MixerState), true));
  NUV_RETURN_IF_FAILED(
      AsPortTablesInitCompact(arena, config, state != nullptr ? &state->ports : nullptr));
  int16_t* current = static_cast<int16_t*>(AsArenaAlloc16(arena, elements * sizeof(int16_t), true));
  const uint32_t state_size = AsArenaOffset16(arena, state);
  // The job reaches its matrices through 16-bit offsets.
  if (elements * sizeof(int16_t) > 0x8000) return kAsErrorConfig;
  if (rack == nullptr) return kAsOk;

  const uint32_t count = static_cast<uint32_t>(channels);
  rack->channelCount = count;
  rack->mixer.record = MixerRecord{static_cast<uint8_t>(count), 0, matrix};
  FillIdentity(matrix, count, 1.0f);
  // Target and current both start at 1.0 in Q12, so the first time the matrix is switched on it
  // ramps from a straight pass-through.
  FillIdentity(target, count, int16_t{4096});
  FillIdentity(current, count, int16_t{4096});
  params->targetMatrix = target;
  params->targetMatrixOffset = OffsetTo(&params->targetMatrixOffset, target);
  state->currentMatrixOffset = OffsetTo(&state->currentMatrixOffset, current);
  rack->params = params;
  rack->state = state;
  AsRackAddRecord(&rack->rack, kPortInputRecordId, kBitInputs, &rack->layout.input.record);
  AsRackAddRecord(&rack->rack, kPortOutputRecordId, kBitOutputs, &rack->layout.output.record);
  AsRackAddRecord(&rack->rack, kMixerRecordId, kBitMixer, &rack->mixer.record);
  // MixerJob fetches params as block 0 and state as block 1, so the two must be passed in this
  // order.
  AsRackSetJob(&rack->rack, &MixerJob, params, params_size, 2, state, state_size);
  *object = &rack->rack.header;
  return kAsOk;
}

int32_t MixerUpdate(AsHandle* handle, RenderContext*) {
  MixerRack* rack = MixerOf(handle);
  const uint32_t changed = AsRackBeginUpdate(&rack->rack);
  if (changed == 0) return kAsOk;
  MixerParams* params = rack->params;
  if ((changed & kBitInputs) != 0) AsPortUpdateInputs(&rack->layout, &params->ports);
  if ((changed & kBitOutputs) != 0) AsPortUpdateOutputs(&rack->layout, &params->ports);
  if ((changed & kBitMixer) != 0) {
    const MixerRecord& record = rack->mixer.record;
    // While the matrix is off, its targets keep their values and the job leaves the current gains
    // alone, so switching it on again ramps from the gains last reached.
    if (record.matrixEnabled != 0) {
      // The length comes from the rack's own count, not from the record's channelCount, which is
      // only informative.
      const uint32_t elements = rack->channelCount * rack->channelCount;
      for (uint32_t e = 0; e < elements; ++e) {
        // A weight of 0.5 becomes 2048; 10.0 would be 40960 and saturates to 32767, just under
        // 8.0.
        params->targetMatrix[e] =
            static_cast<int16_t>(AsScaleSaturate(record.matrix[e], 4096.0f, -32768, 32767));
      }
    }
    params->matrixFlag = record.matrixEnabled != 0 ? 1 : 0;
  }
  AsRackEndUpdate(&rack->rack);
  return kAsOk;
}

}  // namespace

const ModuleClass kMixerModuleClass = {
    kAsClassRack,
    "MIXER",
    0x1000,
    0,
    0,
    &MixerCreate,
    &AsRackDestroy,
    nullptr,
    AsOperations{&AsRackAcquireRecord, &AsRackReleaseRecord, nullptr, nullptr, nullptr,
                 &MixerUpdate, &AsRackScheduleJobOrSkip, &AsRackFinish},
};

int32_t MixerJob(const RenderContext* context, const uintptr_t* arguments, uint32_t) {
  const MixerParams& params = *AsJobBlock<const MixerParams>(arguments, 0);
  MixerState& state = *AsJobBlock<MixerState>(arguments, 1);
  const uint32_t k = context->numChannels;
  const uint32_t n = context->granularity;
  // The scratch arrays have fixed sizes, so a larger render ends here with success and nothing
  // mixed.
  if (k > kAsJobMaxChannels || n > kAsJobMaxFrames) return kAsOk;

  int32_t scratch_memory[kAsJobMaxChannels][kAsJobMaxFrames];
  int32_t* scratch[kAsJobMaxChannels];
  for (uint32_t ch = 0; ch < kAsJobMaxChannels; ++ch) scratch[ch] = scratch_memory[ch];

  AsPortInputStage(*context, AsPortInputSide(params.ports, state.ports), scratch, k);

  if (params.matrixFlag != 0) {
    const uint32_t c = params.ports.counts.numChannels;
    // With c = 2 and k = 6 only channels 0 and 1 pass through the matrix; the other four keep the
    // input sum.
    const uint32_t shared = c < k ? c : k;
    const int16_t* target = AsSelfRelative<const int16_t>(params.targetMatrixOffset);
    int16_t* current = AsSelfRelative<int16_t>(state.currentMatrixOffset);
    int32_t source[kAsJobMaxChannels][kAsJobMaxFrames];
    // Each output needs all the shared inputs, but the loops below overwrite scratch, so the
    // inputs are copied first.
    for (uint32_t j = 0; j < shared; ++j) {
      for (uint32_t f = 0; f < n; ++f) source[j][f] = scratch[j][f];
    }
    for (uint32_t j = 0; j < shared; ++j) {
      for (uint32_t i = 0; i < shared; ++i) {
        // The stride is c, not shared: with c = 4 and k = 2, source 1 into output 0 is element 4.
        const uint32_t e = j * c + i;
        RampGain(scratch[i], source[j], n, current[e], target[e],
                 j == 0 ? RampMode::kWrite : RampMode::kAdd);
        // The ramp ends about one step short, so this makes the next block start exactly on the
        // target and stay constant until the target changes.
        current[e] = target[e];
      }
    }
  }

  AsPortOutputStage(*context, AsPortOutputSide(params.ports, state.ports), params.ports.outFlags,
                    scratch, k, k);
  return kAsOk;
}

}  // namespace nuv

/*
 * Connects the reverb core to the rack interface: creation lays out the rack, the job's parameters
 * and the job's state; update turns changed records into parameters; the job renders a sub-block.
 * Settings flow one way, from records to parameters to state, where the job keeps the levels it
 * has reached. In the job, the input is scaled by the send levels, reverberated in place, joined
 * by the dry input and passed to the output stage.
 */
#include "sound/nuv/reverb/reverb_rack.h"

#include "sound/nuv/core/arena.h"
#include "sound/nuv/core/nuv_result.h"
#include "sound/nuv/math/as_fixed.h"
#include "sound/nuv/mixer/ramp_gain.h"
#include "sound/nuv/port/port_stage.h"
#include "sound/nuv/rack/rack_records.h"

namespace nuv {
namespace {

// One bit for each record registered at creation; the update tests the changed mask against them
// to convert just the records concerned.
enum ReverbBit : uint32_t { kBitInputs = 1, kBitOutputs = 2, kBitReverb = 4 };

constexpr uint32_t kStereo = 2;

ReverbRack* ReverbOf(AsHandle* handle) { return reinterpret_cast<ReverbRack*>(handle); }

// Runs with or without real memory. Null blocks are passed on as null, so the sequence of arena
// requests stays the same, and the fields are filled in only after the last request.
int32_t ReverbCreate(Arena* arena, ConfigList* config, AsHandle** object) {
  ReverbRack* rack = static_cast<ReverbRack*>(AsArenaAlloc16(arena, sizeof(ReverbRack), true));
  NUV_RETURN_IF_FAILED(AsPortLayoutInit(arena, config,
                                        rack != nullptr ? &rack->rack.header : nullptr,
                                        rack != nullptr ? &rack->layout : nullptr));
  ReverbParams* params =
      static_cast<ReverbParams*>(AsArenaAlloc16(arena, sizeof(ReverbParams), true));
  NUV_RETURN_IF_FAILED(
      AsPortTablesInit(arena, config, params != nullptr ? &params->ports : nullptr));
  // Taken after the port tables have been added and before the state is requested, so the order of
  // these calls matters for the size given to the job.
  const uint32_t params_size = AsArenaOffset16(arena, params);
  ReverbState* state = static_cast<ReverbState*>(AsArenaAlloc16(arena, sizeof(ReverbState), true));
  NUV_RETURN_IF_FAILED(
      AsPortTablesInitCompact(arena, config, state != nullptr ? &state->ports : nullptr));
  const uint32_t state_size = AsArenaOffset16(arena, state);
  if (rack == nullptr) return kAsOk;

  rack->reverb.record = ReverbRecord{-1, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  // Zero would select preset 0, so the off type has to be written into both blocks; the core then
  // stays silent until an update chooses a preset.
  params->type = kReverbTypeOff;
  state->core.type = kReverbTypeOff;
  rack->params = params;
  rack->state = state;
  AsRackAddRecord(&rack->rack, kPortInputRecordId, kBitInputs, &rack->layout.input.record);
  AsRackAddRecord(&rack->rack, kPortOutputRecordId, kBitOutputs, &rack->layout.output.record);
  AsRackAddRecord(&rack->rack, kReverbRecordId, kBitReverb, &rack->reverb.record);
  // The order of the two blocks is a contract with ReverbJob, which reads block 0 as parameters
  // and block 1 as state. The 2 marks the state as a block that the job also writes.
  AsRackSetJob(&rack->rack, &ReverbJob, params, params_size, 2, state, state_size);
  *object = &rack->rack.header;
  return kAsOk;
}

uint8_t ToStepByte(float value) {
  // A value of 0.5 becomes 64, which Reconfigure scales by 256 to a wall coefficient of 16384 for
  // the echo types.
  return static_cast<uint8_t>(AsScaleSaturate(value, 128.0f, 0, 128));
}

int32_t ReverbUpdate(AsHandle* handle, RenderContext*) {
  ReverbRack* rack = ReverbOf(handle);
  const uint32_t changed = AsRackBeginUpdate(&rack->rack);
  if (changed == 0) return kAsOk;
  ReverbParams* params = rack->params;
  if ((changed & kBitInputs) != 0) AsPortUpdateInputs(&rack->layout, &params->ports);
  if ((changed & kBitOutputs) != 0) AsPortUpdateOutputs(&rack->layout, &params->ports);
  if ((changed & kBitReverb) != 0) {
    const ReverbRecord& record = rack->reverb.record;
    // Keeping the low byte maps -1 to 255, the off type.
    params->type = static_cast<uint8_t>(record.type & 0xFF);
    params->feedback = ToStepByte(record.feedback);
    params->delay = ToStepByte(record.delay);
    // Levels go to the parameters alone. The state still holds the old ones, which gives the job
    // both ends of its ramp.
    params->dryLeft = AsLevelToQ12(record.dryLeft);
    params->dryRight = AsLevelToQ12(record.dryRight);
    params->sendLeft = AsLevelToQ12(record.sendLeft);
    params->sendRight = AsLevelToQ12(record.sendRight);
  }
  AsRackEndUpdate(&rack->rack);
  return kAsOk;
}

}  // namespace

const ModuleClass kReverbModuleClass = {
    kAsClassRack,
    "PVERB",
    0x1000,
    0,
    0,
    &ReverbCreate,
    &AsRackDestroy,
    nullptr,
    AsOperations{&AsRackAcquireRecord, &AsRackReleaseRecord, nullptr, nullptr, nullptr,
                 &ReverbUpdate, &AsRackScheduleJobOrSkip, &AsRackFinish},
};

int32_t ReverbJob(const RenderContext* context, const uintptr_t* arguments, uint32_t) {
  const ReverbParams& params = *AsJobBlock<const ReverbParams>(arguments, 0);
  ReverbState& state = *AsJobBlock<ReverbState>(arguments, 1);
  const uint32_t n = context->granularity;
  // Leaves before anything is touched, so pending settings and level ramps wait for the next block
  // that does run. The length check also protects the fixed buffers below.
  if (context->numChannels != kStereo || n > kAsJobMaxFrames) return kAsOk;

  // Four buffers of 2048 32-bit samples take 32 KiB of the calling thread's stack.
  int32_t input_left[kAsJobMaxFrames];
  int32_t input_right[kAsJobMaxFrames];
  int32_t wet_left[kAsJobMaxFrames];
  int32_t wet_right[kAsJobMaxFrames];
  int32_t* inputs[kStereo] = {input_left, input_right};
  int32_t* wet[kStereo] = {wet_left, wet_right};

  AsPortInputStage(*context, AsPortInputSide(params.ports, state.ports), inputs, kStereo);
  // Comes before Process, so new settings already shape this block.
  state.core.Reconfigure(params.type, params.feedback, params.delay);
  // Write mode is needed here because the wet buffers hold nothing yet. The input buffers stay
  // unchanged for the dry part.
  RampGain(wet_left, input_left, n, state.sendLeft, params.sendLeft, RampMode::kWrite);
  RampGain(wet_right, input_right, n, state.sendRight, params.sendRight, RampMode::kWrite);
  state.core.Process(wet_left, wet_right, n);
  // Added after Process, so the dry signal does not pass through the reverb.
  RampGain(wet_left, input_left, n, state.dryLeft, params.dryLeft, RampMode::kAdd);
  RampGain(wet_right, input_right, n, state.dryRight, params.dryRight, RampMode::kAdd);
  // The targets become the starting levels of the next block. If a send level goes from 0 to 4096,
  // this block ramps between them and the next one starts and ends at 4096.
  state.sendLeft = params.sendLeft;
  state.sendRight = params.sendRight;
  state.dryLeft = params.dryLeft;
  state.dryRight = params.dryRight;
  AsPortOutputStage(*context, AsPortOutputSide(params.ports, state.ports), params.ports.outFlags,
                    wet, kStereo, kStereo);
  return kAsOk;
}

}  // namespace nuv

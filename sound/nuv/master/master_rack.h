// MASTER: the last rack of an instance. It gathers the busses named by its
// input ports into one or more output buffers (a port's index names the
// buffer), optionally runs buffer 0 through a dynamics stage (a compressor
// with a peak or RMS detector and a Q24 gain), applies the output gain and
// writes interleaved signed 16-bit samples with saturation: a frame holds
// buffer 0's channels, then buffer 1's when two buffers are used.
//
// Records (by the upper half of the id): 0x8101 the input PortRecord (lock
// bit 1), 0x0000 MasterDynamics (bit 2), 0x0001 MasterBufferCount (bit 4),
// 0x0002 MasterOutputLevel (bit 8). Changes apply at the next render's
// Update; input levels then ramp over one sub-block, and the first sub-block
// after creation fades in from silence.
//
// The job's accumulators hold at most kMasterMaxAccumulators channel buffers:
// buffers beyond that many (with the render's channel count) are not made.
#pragma once

#include <cstdint>

#include "sound/nuv/core/as_handle.h"
#include "sound/nuv/port/as_port.h"
#include "sound/nuv/rack/rack_records.h"
#include "sound/nuv/render/render_context.h"

namespace nuv {

inline constexpr uint32_t kMasterDynamicsId = 0x00000000;
inline constexpr uint32_t kMasterBufferCountId = 0x00010000;
inline constexpr uint32_t kMasterOutputLevelId = 0x00020000;
inline constexpr uint32_t kMasterMaxAccumulators = 8;

struct MasterDynamics {
  uint8_t enable;     // 0
  uint8_t detector;   // 0 peak, non-zero RMS
  float attackTime;   // 10.0
  float releaseTime;  // 100.0
  float thresholdDb;  // 0.0
  float ratio;        // 50.0
  float gainDb;       // 0.0
};

struct MasterBufferCount {
  uint32_t buffers;  // buffers to output; "numBuffers" at creation
};

struct MasterOutputLevel {
  float level;  // decibels; 1.0 at creation, applied only after a release
};

// What the job reads; only Update writes it.
struct MasterParams {
  PortTables ports;
  uint8_t enable;
  uint8_t detector;
  int32_t makeup;       // Q14
  int32_t attackCoef;   // Q30
  int32_t releaseCoef;  // Q30
  int32_t threshold;    // linear, 32768 = 0 dB
  int32_t slope;        // Q14
  uint16_t numBuffers;
  uint16_t buffersUsed;
  int32_t outGain;  // Q14
};

// What the job reads and writes: the input levels reached and the dynamics
// stage's current gain.
struct MasterState {
  PortTablesCompact ports;
  int32_t gain;  // Q24
};

struct MasterRack {
  RackHeader rack;
  PortLayout layout;
  Tagged<MasterDynamics> dynamics;
  Tagged<MasterBufferCount> bufferCount;
  Tagged<MasterOutputLevel> outputLevel;
  MasterParams* params;
  MasterState* state;
  uint32_t numBuffers;
};

extern const ModuleClass kMasterModuleClass;

int32_t MasterJob(const RenderContext* context, const uintptr_t* arguments, uint32_t extra);

// The 16-bit samples of one output frame: the render's channels times the
// buffers in use (at least one buffer's worth: a MASTER without buffers
// writes silence). Update hands this to the render cycle as the output's
// frame, so that each sub-block's output lands after the previous one's
// also while two buffers are written.
uint32_t MasterFrameSamples(const MasterParams& params, uint32_t channels);

}  // namespace nuv

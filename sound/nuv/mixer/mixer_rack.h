// MIXER: sums its input busses into one set of channel buffers with a level
// per input port, optionally passes the channels through a square channel
// matrix, and writes the result onto its output busses with a level per
// output port. Every level change ramps over one block (RampGain).
//
// Records (by the upper half of the id): 0x8101 the input PortRecord (lock
// bit 1), 0x8102 the output PortRecord (bit 2), 0x0000 the MixerRecord
// (bit 4). A port takes part when its mask bit is set, its bus is below the
// render's bus count and its index is 0; an output port's flag adds to the
// bus instead of overwriting it.
//
// The matrix stage works over the channels that both the rack ("numChannels")
// and the render have.
#pragma once

#include <cstdint>

#include "sound/nuv/core/as_handle.h"
#include "sound/nuv/port/as_port.h"
#include "sound/nuv/rack/rack_records.h"
#include "sound/nuv/render/render_context.h"

namespace nuv {

inline constexpr uint32_t kMixerRecordId = 0x00000000;

struct MixerRecord {
  uint8_t channelCount;   // for the caller's information
  uint8_t matrixEnabled;  // non-zero switches the matrix stage on
  float* matrix;          // channelCount² weights, row j = source channel j
};

// What the job reads; only Update writes it.
struct MixerParams {
  uint8_t matrixFlag;
  PortTables ports;
  int16_t* targetMatrix;  // Q12, the float matrix's order
  uint16_t targetMatrixOffset;
};

// What the job reads and writes: the levels and matrix reached so far.
struct MixerState {
  PortTablesCompact ports;
  uint16_t currentMatrixOffset;
};

struct MixerRack {
  RackHeader rack;
  uint32_t channelCount;
  PortLayout layout;
  Tagged<MixerRecord> mixer;
  MixerParams* params;
  MixerState* state;
};

extern const ModuleClass kMixerModuleClass;

int32_t MixerJob(const RenderContext* context, const uintptr_t* arguments, uint32_t extra);

}  // namespace nuv

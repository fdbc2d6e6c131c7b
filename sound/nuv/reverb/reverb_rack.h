// PVERB: the reverb rack. It reads a stereo input bus, feeds it through
// ReverbCore with a send level per side, adds an optional dry part, and
// writes the result onto its output busses. At creation the reverb is off,
// all four levels are 0 and it writes silence.
//
// Records (by the upper half of the id): 0x8101 the input PortRecord (lock
// bit 1), 0x8102 the output PortRecord (bit 2), 0x0000 the ReverbRecord
// (bit 4). A change of type, feedback or delay restarts the reverb from
// silence at the next block; level changes ramp over one block.
//
// The reverb is a stereo module: it runs only when the render's busses have
// two channels, and leaves the busses alone otherwise.
#pragma once

#include <cstdint>

#include "sound/nuv/core/as_handle.h"
#include "sound/nuv/port/as_port.h"
#include "sound/nuv/rack/rack_records.h"
#include "sound/nuv/render/render_context.h"
#include "sound/nuv/reverb/reverb_core.h"

namespace nuv {

inline constexpr uint32_t kReverbRecordId = 0x00000000;

struct ReverbRecord {
  int32_t type;    // -1 off; 0 to 8 a preset
  float feedback;  // 0.0 to 1.0 in steps of 1/128 (echo types)
  float delay;     // 0.0 to 1.0 in steps of 1/128 (echo types)
  float dryLeft;   // input added unprocessed
  float dryRight;
  float sendLeft;  // input fed into the reverb
  float sendRight;
};

// What the job reads; only Update writes it.
struct ReverbParams {
  uint8_t type;  // 255 at creation
  uint8_t feedback;
  uint8_t delay;
  uint8_t reserved;
  int16_t dryLeft;  // Q12
  int16_t dryRight;
  int16_t sendLeft;
  int16_t sendRight;
  PortTables ports;
};

// What the job reads and writes: the levels reached and the reverb itself.
struct ReverbState {
  int16_t dryLeft;
  int16_t dryRight;
  int16_t sendLeft;
  int16_t sendRight;
  PortTablesCompact ports;
  ReverbCore core;
};

struct ReverbRack {
  RackHeader rack;
  PortLayout layout;
  Tagged<ReverbRecord> reverb;
  ReverbParams* params;
  ReverbState* state;
};

extern const ModuleClass kReverbModuleClass;

int32_t ReverbJob(const RenderContext* context, const uintptr_t* arguments, uint32_t extra);

}  // namespace nuv

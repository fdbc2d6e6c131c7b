// The input and output stages that the mixer and the reverb share: moving
// bus channels into the rack's scratch buffers through the input ports, and
// the scratch buffers back onto busses through the output ports, each port
// ramping from the level it reached to its target over the block.
#pragma once

#include <cstdint>

#include "sound/nuv/port/as_port.h"
#include "sound/nuv/render/render_context.h"

namespace nuv {

// One side's arrays as a job reaches them: through the target tables'
// self-relative offsets and the current levels of the compact form.
struct PortSide {
  const uint8_t* bus;
  const uint8_t* index;
  const int16_t* target;
  int16_t* current;
  uint32_t mask;
  uint32_t ports;  // how many ports the mask may name
};

PortSide AsPortInputSide(const PortTables& targets, const PortTablesCompact& current);
PortSide AsPortOutputSide(const PortTables& targets, const PortTablesCompact& current);

// Sums channel `ch` of every contributing input (mask bit set, bus below the
// context's bus count, index 0) into scratch[ch] for ch < channels: the first
// contributor writes, later ones add; without one the scratch is zeroed.
// Channel ch of bus b is buffer b × numChannels + ch. Every visited port ends
// at its target level.
void AsPortInputStage(const RenderContext& context, const PortSide& side, int32_t* const* scratch,
                      uint32_t channels);
// Moves scratch[ch] onto channel ch of every used output (same rules) at
// buffer bus × stride + ch, adding when the port's flag bit is set and
// writing otherwise.
void AsPortOutputStage(const RenderContext& context, const PortSide& side, uint32_t out_flags,
                       int32_t* const* scratch, uint32_t channels, uint32_t stride);

}  // namespace nuv

/*
 * Turns two parameter tables into a PortSide and walks its ports to sum busses into scratch or
 * spread scratch over busses. Target levels come from one table and reached levels from the other.
 * Both stages write the reached levels back through PortSide::current, so a side built over the
 * same tables for the next block ramps on from where this block ended.
 */
#include "sound/nuv/port/port_stage.h"

#include <cstring>

#include "sound/nuv/mixer/ramp_gain.h"

namespace nuv {

namespace {

PortSide MakeSide(const uint16_t& bus, const uint16_t& index, const uint16_t& target,
                  const uint16_t& current, uint32_t mask, uint32_t ports) {
  return PortSide{AsSelfRelative<const uint8_t>(bus),    AsSelfRelative<const uint8_t>(index),
                  AsSelfRelative<const int16_t>(target), AsSelfRelative<int16_t>(current),
                  AsPortMaskBelow(mask, ports),          ports};
}

}  // namespace

PortSide AsPortInputSide(const PortTables& targets, const PortTablesCompact& current) {
  const PortOffsets& t = targets.offsets;
  return MakeSide(t.inBus, t.inIndex, t.inLevel, current.offsets.inLevel, targets.inMask,
                  AsPortLimit(targets.counts.numInputs, current.counts.numInputs));
}

PortSide AsPortOutputSide(const PortTables& targets, const PortTablesCompact& current) {
  const PortOffsets& t = targets.offsets;
  return MakeSide(t.outBus, t.outIndex, t.outLevel, current.offsets.outLevel, targets.outMask,
                  AsPortLimit(targets.counts.numOutputs, current.counts.numOutputs));
}

void AsPortInputStage(const RenderContext& context, const PortSide& side, int32_t* const* scratch,
                      uint32_t channels) {
  const uint32_t n = context.granularity;
  bool first = true;
  // The walk ends once no mask bit is left at or above i: mask 0b101 handles ports 0 and 2 and
  // stops at 3.
  for (uint32_t i = 0; i < side.ports && (side.mask >> i) != 0; ++i) {
    if ((side.mask & (1u << i)) == 0) continue;
    if (side.bus[i] < context.numBusses && side.index[i] == 0) {
      for (uint32_t ch = 0; ch < channels; ++ch) {
        const int32_t* source = context.bussBuffers[side.bus[i] * context.numChannels + ch];
        RampGain(scratch[ch], source, n, side.current[i], side.target[i],
                 first ? RampMode::kWrite : RampMode::kAdd);
      }
      // Cleared only after the channel loop, so the first contributor writes all its channels;
      // cleared inside it, channel 1 would add to old scratch samples.
      first = false;
    }
    // Also done for a port that its bus or index ruled out, so it does not ramp from an outdated
    // level once it contributes.
    side.current[i] = side.target[i];
  }
  if (first) {
    for (uint32_t ch = 0; ch < channels; ++ch) std::memset(scratch[ch], 0, sizeof(int32_t) * n);
  }
}

void AsPortOutputStage(const RenderContext& context, const PortSide& side, uint32_t out_flags,
                       int32_t* const* scratch, uint32_t channels, uint32_t stride) {
  const uint32_t n = context.granularity;
  for (uint32_t i = 0; i < side.ports && (side.mask >> i) != 0; ++i) {
    if ((side.mask & (1u << i)) == 0) continue;
    if (side.bus[i] < context.numBusses && side.index[i] == 0) {
      const RampMode mode = (out_flags & (1u << i)) != 0 ? RampMode::kAdd : RampMode::kWrite;
      for (uint32_t ch = 0; ch < channels; ++ch) {
        // With stride 8, channel 1 of bus 2 is buffer 2 × 8 + 1 = 17.
        int32_t* destination = context.bussBuffers[side.bus[i] * stride + ch];
        RampGain(destination, scratch[ch], n, side.current[i], side.target[i], mode);
      }
    }
    side.current[i] = side.target[i];
  }
}

}  // namespace nuv

// The effect controls of the library's interface: the MIXER's inputs and the
// first reverb. They are refused in output mode 1, where the mixer and the
// reverb returns are bypassed.
#include "sound/nuv/api/nuv.h"
#include "sound/nuv/api/nuv_graph.h"
#include "sound/nuv/core/as_gates.h"
#include "sound/nuv/port/as_port.h"
#include "sound/nuv/reverb/reverb_rack.h"

namespace nuv {
namespace {

int32_t CheckEffect(const NuvInstance* instance) {
  if (instance == nullptr) return kNuvErrorNoInstance;
  if (instance->outputMode == 1) return kNuvErrorEffectMode;
  return kNuvOk;
}

template <typename Write>
int32_t WriteReverb(NuvInstance* instance, Write write) {
  return AsWriteRecord<ReverbRecord>(instance->reverbs[0], kReverbRecordId, write) < 0
             ? kNuvErrorModule
             : kNuvOk;
}

}  // namespace

int32_t NuvSetEffect(NuvInstance* instance, int32_t dry, uint32_t wet_mask) {
  NUV_RETURN_IF_FAILED(CheckEffect(instance));
  const uint32_t reverbs = instance->numReverbs;
  // A record that cannot be taken leaves the mix as it was.
  static_cast<void>(AsWriteRecord<PortRecord>(
      instance->mixer, kPortInputRecordId, [&](PortRecord& r) {
        r.mask = NuvBusMask(reverbs);
        for (uint32_t k = 0; k <= reverbs && k < r.capacity; ++k) {
          const bool on = k == 0 ? dry != 0 : (wet_mask & (1u << (k - 1))) != 0;
          r.entries[k] = PortEntry{static_cast<uint8_t>(k), 0, 0, on ? 1.0f : 0.0f};
        }
      }));
  return kNuvOk;
}

int32_t NuvSetEffectType(NuvInstance* instance, int32_t type) {
  NUV_RETURN_IF_FAILED(CheckEffect(instance));
  if (type < -1 || type > 8) return kNuvErrorEffectType;
  return WriteReverb(instance, [type](ReverbRecord& r) { r.type = type; });
}

int32_t NuvSetEffectVolume(NuvInstance* instance, int32_t left, int32_t right) {
  NUV_RETURN_IF_FAILED(CheckEffect(instance));
  if (left < 0 || left > 4096 || right < 0 || right > 4096) return kNuvErrorEffectVolume;
  return WriteReverb(instance, [left, right](ReverbRecord& r) {
    r.dryLeft = 0.0f;
    r.dryRight = 0.0f;
    r.sendLeft = static_cast<float>(left) / 4096.0f;
    r.sendRight = static_cast<float>(right) / 4096.0f;
  });
}

int32_t NuvSetEffectParam(NuvInstance* instance, int32_t delay, int32_t feedback) {
  NUV_RETURN_IF_FAILED(CheckEffect(instance));
  if (delay < 0 || delay > 127) return kNuvErrorEffectDelay;
  if (feedback < 0 || feedback > 127) return kNuvErrorEffectFeedback;
  return WriteReverb(instance, [delay, feedback](ReverbRecord& r) {
    r.delay = static_cast<float>(delay) / 128.0f;
    r.feedback = static_cast<float>(feedback) / 128.0f;
  });
}

}  // namespace nuv

/*
 * Each call builds a SynthIterator on the stack, steps it through the voices and passes every
 * voice that needs work to RenderVoice, which shapes one mono signal in place and mixes it.
 * Whatever must last until the next sub-block, such as run flags, resampler tail, envelope level
 * and previous gains, is kept in SynthVoiceState. The iterator's touched bits tie the mixing to
 * the final clearing: the first send to reach a bus overwrites it, later sends add to it, and a
 * bus without a bit is zeroed at the end.
 */
#include "sound/nuv/synth/synth_voice_job.h"

#include <cstring>

#include "sound/nuv/port/as_port.h"
#include "sound/nuv/synth/synth_envelope.h"
#include "sound/nuv/synth/synth_filter.h"
#include "sound/nuv/synth/synth_gain.h"
#include "sound/nuv/synth/synth_resampler.h"
#include "sound/nuv/synth/synth_source.h"

namespace nuv {
namespace {

// The work buffer: the tail, up to four times the sub-block (pitch is capped
// at 4.0) and whole ADPCM blocks.
constexpr uint32_t kWorkSamples = 4 * kAsJobMaxFrames + 148;
// kAsJobMaxFrames cancels out, so this holds while the tail is at most 148 - 27 = 121 samples.
static_assert(kWorkSamples >= kSynthTailSamples + 4 * kAsJobMaxFrames + kSynthProduceSlack);

// What this sub-block does to the voice besides playing it.
struct VoiceMarks {
  bool newKeyOn = false;
  bool stop = false;
  bool fadeOut = false;
  bool fadeIn = false;
};

// A key-on shows as a difference between two counters, so it also restarts a voice that is still
// playing, and several key-ons between two sub-blocks count as one. The restart comes first
// because the pause and release tests below compare against the freshly reset flags.
VoiceMarks StartVoice(const SynthVoiceParams* p, SynthVoiceState* s) {
  VoiceMarks marks;
  if (s->keyOnSeen != p->keyOnCount) {
    marks.newKeyOn = true;
    s->keyOnSeen = p->keyOnCount;
    s->flags = kSynthRunActive;
    s->sourceIndex = -1;
    s->position = 0;
    s->leftoverCount = 0;
    std::memset(s->history, 0, sizeof(s->history));
    s->phase = 0;
    s->increment = 0;
    std::memset(s->tailSamples, 0, sizeof(s->tailSamples));
    s->envPhase = kSynthPhaseAttack;
    s->played = 0;
    s->level = 0;
    s->frac = 0;
    s->filtersReady = 0;
  }
  const bool paused = (s->flags & kSynthRunPaused) != 0;
  // A voice keyed on while paused has not sounded yet, so it pauses at once. A sounding voice must
  // still be rendered for its fade-out, so RenderVoice sets the paused flag only afterwards.
  if ((p->keyFlags & kSynthKeyPause) != 0 && !paused) {
    if (marks.newKeyOn) {
      s->flags |= kSynthRunPaused;
    } else {
      marks.fadeOut = true;
    }
  } else if ((p->keyFlags & kSynthKeyPause) == 0 && paused) {
    s->flags &= static_cast<uint16_t>(~kSynthRunPaused);
    marks.fadeIn = true;
  }
  if ((p->keyFlags & kSynthKeyReleased) != 0 && (s->flags & kSynthRunReleased) == 0) {
    s->flags |= kSynthRunReleased;
    // With adsrEnable and pointCount both 0 the release becomes a stop. The released flag limits
    // this to the sub-block in which the release is first seen.
    if (p->adsrEnable == 0 && p->pointCount == 0) marks.stop = true;
  }
  if ((p->keyFlags & kSynthKeyStop) != 0) marks.stop = true;
  return marks;
}

// Gains are Q12, 4096 being unity. With n = 256, a stop ramps samples 0 to 31 down and zeroes 32
// to 255, a pause ramps down only 224 to 255, and a resume ramps 0 to 31 up. A sub-block shorter
// than the fade is ramped over its whole length.
void Fade(int16_t* signal, uint32_t n, const VoiceMarks& marks) {
  const uint32_t fade = n < kSynthFadeSamples ? n : kSynthFadeSamples;
  if (marks.stop) {
    SynthGainRamp16(signal, signal, fade, 4096, 0);
    std::memset(signal + fade, 0, sizeof(int16_t) * (n - fade));
  }
  if (marks.fadeOut) SynthGainRamp16(signal + (n - fade), signal + (n - fade), fade, 4096, 0);
  if (marks.fadeIn) SynthGainRamp16(signal, signal, fade, 0, 4096);
}

// Every send starts from the same signal, so one send's filter does not affect the next; work is
// overwritten by each send that filters. Gains run from the previous sub-block's values to the
// current ones, except when fresh, where the old values belong to sound that is no longer
// continuing and the ramp starts at its target.
void MixSends(SynthIterator* it, const SynthVoiceParams* p, SynthVoiceState* s,
              const int16_t* signal, int16_t* work, uint32_t n, bool fresh) {
  const uint32_t channels = it->context->numChannels;
  const SynthSendRoute* routes = AsSelfRelative<SynthSendRoute>(p->offsets.sendRoutes);
  const int16_t* gains = AsSelfRelative<int16_t>(p->offsets.sendGains);
  const int16_t* volumes = AsSelfRelative<int16_t>(p->offsets.volumes);
  int16_t* prev_gains = AsSelfRelative<int16_t>(s->offsets.prevSendGains);
  int16_t* prev_volumes = AsSelfRelative<int16_t>(s->offsets.prevVolumes);
  for (uint32_t send = 0; send < p->numSends; ++send) {
    const int16_t* source = signal;
    // Stage 0 is the voice's own filter, run in RenderVoice, so send i uses stage i + 1. The call
    // comes before the enabled test and is therefore made for switched-off sends too.
    if (p->filterMask != 0 &&
        SynthApplyFilters(p, s, send + 1, it->context->sampleRate, signal, work, n) != 0) {
      source = work;
    }
    const SynthSendRoute route = routes[send];
    // The mask has 32 bits; testing send first keeps the shift defined, and sends from 32 on are
    // not mixed.
    const bool enabled = send < 32 && (p->sendMask & (1u << send)) != 0;
    if (enabled && route.volumeSet < p->numVolumeSets) {
      bool was_touched = false;
      int32_t* const* bus = SynthBusChannels(it, route.bus, &was_touched);
      if (bus != nullptr) {
        for (uint32_t c = 0; c < channels; ++c) {
          // Volumes lie set by set: with 2 channels, set 1 and channel 1 give index 3.
          const uint32_t v = route.volumeSet * channels + c;
          const int32_t from_volume = fresh ? volumes[v] : prev_volumes[v];
          const int32_t from_gain = fresh ? gains[send] : prev_gains[send];
          // The product of two Q12 values is Q24, and the shift brings it back: 4096 and 2048 give
          // 2048.
          const int32_t g0 = (from_volume * from_gain) >> 12;
          const int32_t g1 = (int32_t{volumes[v]} * gains[send]) >> 12;
          // Bus buffers are not cleared beforehand, so the first send has to store over the old
          // contents; adding there would mix in stale samples.
          if (was_touched) {
            SynthAddToBus(bus[c], source, n, g0, g1);
          } else {
            SynthStoreToBus(bus[c], source, n, g0, g1);
          }
        }
      }
    }
    prev_gains[send] = gains[send];
  }
}

void RenderVoice(SynthIterator* it, int16_t* signal, int16_t* work, uint32_t n) {
  const SynthVoiceParams* p = SynthParamsOf(it);
  SynthVoiceState* s = SynthStateOf(it);
  const VoiceMarks marks = StartVoice(p, s);
  if ((s->flags & kSynthRunActive) == 0) return;
  if ((p->changed & kSynthChangeSources) != 0) SynthRefreshSource(p, s);

  // While paused neither source nor envelope is called, so both stand still; the filters and the
  // later stages still run on the zeros.
  const bool paused = (s->flags & kSynthRunPaused) != 0;
  if (paused) {
    std::memset(signal, 0, sizeof(int16_t) * n);
  } else {
    SynthRenderSource(it, p, s, work, signal, n);
    if (p->adsrEnable == 0) {
      s->level = kSynthLevelOne;
    } else {
      SynthApplyEnvelope(p, s, signal, n);
    }
  }
  if (p->filterMask != 0) {
    static_cast<void>(SynthApplyFilters(p, s, 0, it->context->sampleRate, signal, signal, n));
  }
  if ((p->driveEnable & 1) != 0) SynthApplyDrive(p, signal, n);
  // Fading after filters and drive makes a stopped voice end at true zero, since no later stage
  // can ring on.
  Fade(signal, n, marks);

  SynthVoiceStatus* status = SynthStatusOf(it);
  SynthMeasurePeak(status, signal, n);
  MixSends(it, p, s, signal, work, n, marks.newKeyOn || marks.fadeIn);
  const uint32_t volume_count = uint32_t{p->numVolumeSets} * it->context->numChannels;
  // Sends may share a volume set, so the old volumes can be replaced only after all sends are
  // mixed.
  std::memcpy(AsSelfRelative<int16_t>(s->offsets.prevVolumes),
              AsSelfRelative<int16_t>(p->offsets.volumes), sizeof(int16_t) * volume_count);

  // If the flags were cleared during rendering, setting the paused bit would make SynthNextVoice
  // take the ended voice for a running one.
  if (marks.fadeOut && s->flags != 0) {
    s->flags = static_cast<uint16_t>((s->flags | kSynthRunPaused) & ~kSynthRunProducing);
  }
  // Comes after the pause handling so that a stop wins, and before the status is written so that
  // it reports the final flags.
  if (marks.stop) s->flags = 0;
  status->flags = s->flags;
  status->error = s->error;
  status->position = s->position;
  status->source = s->sourceIndex;
  status->keyOnCount = p->keyOnCount;
  status->envelope = static_cast<uint16_t>(s->level >> 15);
  status->played = s->played;
}

}  // namespace

// The work buffer holds the saved tail directly followed by the new samples, so the resampler
// reads across the sub-block border without a gap.
void SynthRenderSource(const SynthIterator*, const SynthVoiceParams* params, SynthVoiceState* state,
                       int16_t* work, int16_t* out, uint32_t n) {
  const uint32_t needed = SynthSamplesNeeded(params->pitch, state->frac, n);
  std::memcpy(work, state->tailSamples, sizeof(state->tailSamples));
  SynthProduceSource(params, state, work + kSynthTailSamples, needed);
  SynthResample(state, params->pitch, work, out, n);
}

// The stride comes from the arguments and not from sizeof, so entries may be larger than the
// struct.
SynthVoiceParams* SynthParamsOf(const SynthIterator* it) {
  return reinterpret_cast<SynthVoiceParams*>(it->args->paramsBase +
                                             size_t(it->voice) * it->args->paramsStride);
}

SynthVoiceState* SynthStateOf(const SynthIterator* it) {
  return reinterpret_cast<SynthVoiceState*>(it->args->stateBase +
                                            size_t(it->voice) * it->args->stateStride);
}

SynthVoiceStatus* SynthStatusOf(const SynthIterator* it) { return &it->args->status[it->voice]; }

int32_t SynthNextVoice(SynthIterator* it) {
  while (++it->voice < static_cast<int32_t>(it->args->numVoices)) {
    const SynthVoiceParams* p = SynthParamsOf(it);
    const SynthVoiceState* s = SynthStateOf(it);
    const bool key_on = s->keyOnSeen != p->keyOnCount;
    // An active voice with a stop request is still picked, which gives it the sub-block it needs
    // to fade out; RenderVoice then clears its flags and it is passed over until the next key-on.
    const bool running = s->flags != 0 && (p->keyFlags & kSynthKeyOn) != 0 &&
                         ((p->keyFlags & kSynthKeyStop) == 0 || (s->flags & kSynthRunActive) != 0);
    if (key_on || running) return 1;
    SynthVoiceStatus* status = SynthStatusOf(it);
    status->flags = 0;
    status->keyOnCount = p->keyOnCount;
  }
  return 0;
}

int32_t* const* SynthBusChannels(SynthIterator* it, uint32_t bus, bool* was_touched) {
  if (bus >= it->context->numBusses) return nullptr;
  // Bus 40, for example, is bit 8 of word 1.
  const uint32_t bit = 1u << (bus % 32);
  *was_touched = (it->touched[bus / 32] & bit) != 0;
  it->touched[bus / 32] |= bit;
  return it->context->bussBuffers + size_t{bus} * it->context->numChannels;
}

void SynthClearUntouchedBusses(SynthIterator* it) {
  const RenderContext* c = it->context;
  for (uint32_t bus = 0; bus < c->numBusses; ++bus) {
    if ((it->touched[bus / 32] & (1u << (bus % 32))) != 0) continue;
    for (uint32_t ch = 0; ch < c->numChannels; ++ch) {
      std::memset(c->bussBuffers[bus * c->numChannels + ch], 0, sizeof(int32_t) * c->granularity);
    }
  }
}

void SynthMeasurePeak(SynthVoiceStatus* status, const int16_t* signal, uint32_t n) {
  int32_t peak = 0;
  for (uint32_t i = 0; i < n; ++i) {
    // Widened before negation, so -32768 gives 32768, which still fits the unsigned 16-bit peak.
    const int32_t magnitude = signal[i] < 0 ? -int32_t{signal[i]} : signal[i];
    if (magnitude > peak) peak = magnitude;
  }
  status->peak = static_cast<uint16_t>(peak);
}

int32_t SynthVoiceJob(const RenderContext* context, const uintptr_t* arguments, uint32_t) {
  SynthIterator it{};
  it.args = AsJobBlock<const SynthJobArgs>(arguments, 0);
  it.context = context;
  it.voice = -1;
  const uint32_t n = context->granularity;
  // The render cycle runs only graphs whose sub-blocks fit the job's
  // buffers; volumes are laid out for the rack's channel count.
  if (n == 0 || n > kAsJobMaxFrames || context->numChannels != it.args->numChannels) {
    // On a channel mismatch the busses are cleared, so they do not keep an earlier mix.
    if (n <= kAsJobMaxFrames) SynthClearUntouchedBusses(&it);
    return 0;
  }
  int16_t signal[kAsJobMaxFrames];
  int16_t work[kWorkSamples];
  while (SynthNextVoice(&it) != 0) RenderVoice(&it, signal, work, n);
  SynthClearUntouchedBusses(&it);
  return 0;
}

}  // namespace nuv

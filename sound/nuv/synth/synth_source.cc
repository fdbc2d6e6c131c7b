/*
 * Fills a buffer with exactly the number of source samples asked for, walking a voice's chain of
 * entries. SynthProduceSource first drains the samples left over from the previous call, then
 * repeats ProduceStep, which settles loops, repeats and the move to the next entry before
 * ProduceFormat generates or decodes. What a block decoder writes beyond the request is kept for
 * the next call, and what is missing becomes silence. The position lives in SynthVoiceState,
 * together with a private copy of the current entry, which SynthRefreshSource updates while the
 * voice plays.
 */
#include "sound/nuv/synth/synth_source.h"

#include <cmath>
#include <cstring>

#include "sound/nuv/math/as_fixed.h"
#include "sound/nuv/port/as_port.h"
#include "sound/nuv/synth/adpcm_decoder.h"

namespace nuv {
namespace {

// A production step may yield nothing without ending the block (a loop jump
// onto an end mark); this many in a row end it all the same.
constexpr int kMaxIdleSteps = 8;

// A quarter wave of 256 steps; the 257th value is the peak, so that Sine can interpolate from
// entry 255 to 256.
struct SineTable {
  int16_t values[257];
  SineTable() {
    for (int i = 0; i <= 256; ++i) {
      values[i] = static_cast<int16_t>(std::trunc(32767.0 * std::sin(M_PI / 2.0 * i / 256.0)));
    }
  }
};

// Relies on the format values from sine to white noise being contiguous. Clocked noise lies just
// above the range and is left out, because it keeps a pattern and a period where these formats
// keep phase and increment.
bool IsGenerator(uint8_t format) {
  return format >= kSynthFormatSine && format <= kSynthFormatWhiteNoise;
}
bool IsData(uint8_t format) {
  return (format >= kSynthFormatPcmU8 && format <= kSynthFormatFloatBe) ||
         format == kSynthFormatZub || format == kSynthFormatCompactAdpcm;
}

// Each group of four clock values halves the period, and the low two bits choose a pattern with 4,
// 5, 6 or 7 of every 8 bits set, so the rate climbs evenly within the group. Clock 5 gives period
// 0x2000 and 0xEA, repeated to 0xEAEAEAEA. From clock 60 on the shift leaves period 0, which is
// replaced by 1 with all bits set.
void StartClockedNoise(SynthVoiceState* s) {
  const uint64_t clock = s->current.data;
  const uint32_t octave = clock >> 2 >= 15 ? 15 : static_cast<uint32_t>(clock >> 2);
  uint32_t period = 0x4000u >> octave;
  uint32_t pattern;
  if (period == 0) {
    period = 1;
    pattern = 0xFFFFFFFFu;
  } else {
    pattern = (0xFFFFEEAAu >> ((clock & 3) * 4)) & 0xFF;
    pattern *= 0x01010101u;
  }
  s->phase = pattern;
  s->increment = period;
  s->noiseLevel = 0;
  s->noiseCount = 0;
}

// Phase step per sample, with 2^32 as one cycle and 48000 samples per second. The division drops
// the fraction: 1000 Hz gives 1365 << 16, about 999.8 Hz.
uint32_t GeneratorIncrement(uint32_t hz) { return ((hz << 16) / 48000) << 16; }

void StartFormat(SynthVoiceState* s) {
  const uint8_t format = s->current.format;
  if (format >= kSynthFormatSine && format <= kSynthFormatSquare) {
    // 8192 / 45 equals 65536 / 360, so 90 degrees become 0x40000000, and 360 wraps to 0.
    s->phase = ((static_cast<uint32_t>(s->current.data & 0xFFFF) * 8192) / 45) << 16;
    s->increment = GeneratorIncrement(s->current.start);
    s->noiseLevel = 0;
    s->noiseCount = 0;
  } else if (format == kSynthFormatWhiteNoise) {
    s->phase = 0;
    s->increment = 0;
    s->noiseLevel = 0;
    s->noiseCount = 0;
  } else if (format == kSynthFormatClockedNoise) {
    StartClockedNoise(s);
  }
}

const SynthSource* SourcesOf(const SynthVoiceParams* p) {
  return AsSelfRelative<SynthSource>(p->offsets.sources);
}

void Switch(const SynthVoiceParams* p, SynthVoiceState* s, uint32_t index) {
  s->sourceIndex = static_cast<int8_t>(index);
  s->position = 0;
  // A copy, so that counting down `repeat` leaves the parameter block untouched and a later Switch
  // to this entry starts with the full count.
  s->current = SourcesOf(p)[index];
  StartFormat(s);
}

// The top ten bits of the phase pick one of 1024 steps and the next 14 interpolate. The falling
// quadrants read the table backwards and the second half negates it: phase 0x60000000 has i = 384
// and goes from t[128] to t[127].
int16_t Sine(uint32_t phase) {
  const int16_t* t = SynthSineTable();
  const uint32_t i = phase >> 22;
  int32_t a, b;
  if (phase < 0x40000000u) {
    a = t[i];
    b = t[i + 1];
  } else if (phase < 0x80000000u) {
    a = t[512 - i];
    b = t[511 - i];
  } else if (phase < 0xC0000000u) {
    a = -t[i - 512];
    b = -t[i - 511];
  } else {
    a = -t[1024 - i];
    b = -t[1023 - i];
  }
  return static_cast<int16_t>(a + ((static_cast<int32_t>((phase & 0x3FFFFF) >> 8) * (b - a)) >> 14));
}

int16_t Triangle(uint32_t phase) {
  // In the last quarter phase >> 15 runs from 98304 to 131071, which the cast to 16 bits turns
  // into -32768 to -1.
  if (phase < 0x40000000u || phase >= 0xC0000000u) return static_cast<int16_t>(phase >> 15);
  const int32_t v = 65536 - static_cast<int32_t>(phase >> 15);
  // Only the peak needs the limit: phase 0x40000000 yields 32768.
  return static_cast<int16_t>(v > 32767 ? 32767 : v);
}

void Generate(SynthVoiceState* s, int16_t* out, uint32_t count) {
  const uint8_t format = s->current.format;
  uint32_t phase = s->phase;
  const uint32_t increment = s->increment;
  for (uint32_t i = 0; i < count; ++i) {
    int16_t v;
    switch (format) {
      case kSynthFormatSine: v = Sine(phase); break;
      case kSynthFormatSawUp: v = static_cast<int16_t>(phase >> 16); break;
      case kSynthFormatSawDown: v = static_cast<int16_t>(-static_cast<int32_t>(phase >> 16)); break;
      case kSynthFormatTriangle: v = Triangle(phase); break;
      case kSynthFormatSquare: v = phase < 0x80000000u ? 32767 : -32768; break;
      default:  // white noise
        // White noise uses the phase as its random state, so it has to be carried from call to
        // call like a real phase.
        phase = phase * 1664525u + 1;
        v = static_cast<int16_t>(phase >> 12);
        break;
    }
    out[i] = v;
    phase += increment;
  }
  s->phase = phase;
}

// Here `phase` holds the rotating bit pattern and `increment` the period, as StartClockedNoise
// stored them. The pattern turns by one bit every period + 1 samples, and the output changes only
// when the bit that falls out is set; otherwise the level is held.
void ClockedNoise(SynthVoiceState* s, int16_t* out, uint32_t count) {
  uint32_t pattern = s->phase;
  const uint32_t period = s->increment;
  uint32_t level = static_cast<uint32_t>(s->noiseLevel);
  int32_t counter = s->noiseCount;
  for (uint32_t i = 0; i < count; ++i) {
    out[i] = static_cast<int16_t>(level);
    if (--counter < 0) {
      const uint32_t out_bit = pattern & 1;
      pattern = (pattern >> 1) | (out_bit << 31);
      counter = static_cast<int32_t>(period);
      if (out_bit != 0) {
        const uint32_t v = 2 * level;
        // Feeds back the inverted parity of bits 10, 11, 12 and 15 of the shifted level. The
        // inversion lets the register leave its start value: level 0 becomes 1.
        level = v + (((0x69u >> ((v >> 10) & 7)) ^ (v >> 15)) & 1);
      }
    }
  }
  s->phase = pattern;
  s->noiseLevel = static_cast<int32_t>(level);
  s->noiseCount = counter;
}

uint32_t BytesPerSample(uint8_t format) {
  switch (format) {
    case kSynthFormatPcmU8:
    case kSynthFormatPcmS8: return 1;
    case kSynthFormatPcm16Le:
    case kSynthFormatPcm16Be: return 2;
    case kSynthFormatPcm24Le:
    case kSynthFormatPcm24Be: return 3;
    default: return 4;
  }
}

// Keeps the top 16 bits of a sample; for 24 and 32 bit data the lower bytes are dropped without
// rounding.
int16_t Upper(uint8_t high, uint8_t low) {
  return static_cast<int16_t>(static_cast<uint16_t>((high << 8) | low));
}

int16_t FloatSample(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof(value));
  return static_cast<int16_t>(AsScaleSaturate(value, 32768.0f, -32768, 32767));
}

int16_t PcmSample(uint8_t format, const uint8_t* b) {
  switch (format) {
    case kSynthFormatPcmU8: return static_cast<int16_t>((b[0] - 128) * 256);
    case kSynthFormatPcmS8: return static_cast<int16_t>(static_cast<int8_t>(b[0]) * 256);
    case kSynthFormatPcm16Le: return Upper(b[1], b[0]);
    case kSynthFormatPcm16Be: return Upper(b[0], b[1]);
    case kSynthFormatPcm24Le: return Upper(b[2], b[1]);
    case kSynthFormatPcm24Be: return Upper(b[0], b[1]);
    case kSynthFormatPcm32Le: return Upper(b[3], b[2]);
    case kSynthFormatPcm32Be: return Upper(b[0], b[1]);
    case kSynthFormatFloatLe:
      return FloatSample(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 |
                         uint32_t{b[3]} << 24);
    default:
      return FloatSample(uint32_t{b[3]} | uint32_t{b[2]} << 8 | uint32_t{b[1]} << 16 |
                         uint32_t{b[0]} << 24);
  }
}

void DecodePcm(const SynthVoiceState* s, const uint8_t* data, int16_t* out, uint32_t count) {
  const SynthSource& src = s->current;
  const uint32_t bytes = BytesPerSample(src.format);
  const uint64_t stride = uint64_t{src.channels} * bytes;
  // Counts in 64 bits, since start plus position times the stride can exceed 32. Channel 1 of 2 in
  // 16-bit data at start 100, position 10 begins at byte 110 × 4 + 2 = 442.
  const uint8_t* at = data + (uint64_t{src.start} + s->position) * stride + uint64_t{src.channel} * bytes;
  for (uint32_t i = 0; i < count; ++i, at += stride) out[i] = PcmSample(src.format, at);
}

// The data of the current entry (the platform would map it here).
const uint8_t* SynthFetch(const SynthVoiceState* s) {
  return reinterpret_cast<const uint8_t*>(s->current.data);
}

// Asks the format for `want` samples; answers how many it wrote (ADPCM may
// write more, up to whole blocks).
uint32_t ProduceFormat(SynthVoiceState* s, int16_t* out, uint32_t want) {
  const uint8_t format = s->current.format;
  if (format == kSynthFormatSilence) {
    std::memset(out, 0, sizeof(int16_t) * want);
    return want;
  }
  if (IsGenerator(format)) {
    Generate(s, out, want);
    return want;
  }
  if (format == kSynthFormatClockedNoise) {
    ClockedNoise(s, out, want);
    return want;
  }
  if (!IsData(format)) {
    s->error = kSynthErrorFormat;
    s->flags = static_cast<uint16_t>((s->flags | kSynthRunFormatError | kSynthRunProducing) &
                                     ~kSynthRunHolding);
    return 0;
  }
  const uint8_t* data = SynthFetch(s);
  // An entry without data still reports `want` samples, so its position advances and the chain
  // moves on in time.
  if (data == nullptr) {
    std::memset(out, 0, sizeof(int16_t) * want);
    return want;
  }
  if (format == kSynthFormatZub) return SynthDecodeZub(s, data, want, out);
  if (format == kSynthFormatCompactAdpcm) return SynthDecodeCompactAdpcm(s, data, want, out);
  DecodePcm(s, data, out, want);
  return want;
}

enum class Step { kProduced, kStop };

// One production step of the chain (see the header of the voice job).
Step ProduceStep(const SynthVoiceParams* p, SynthVoiceState* s, int16_t* out, uint32_t need,
                 uint32_t* taken) {
  *taken = 0;
  // Checked before the entry's length, because the jump back to the loop start may bring the
  // position inside the entry again.
  if (s->endMark >= 0 && s->position >= static_cast<uint32_t>(s->endMark)) {
    if (s->loopStart < 0) {
      s->flags = 0;
      return Step::kStop;
    }
    s->position = static_cast<uint32_t>(s->loopStart);
  }
  SynthSource& cur = s->current;
  if (s->position >= cur.length) {
    if (cur.length == 0) return Step::kStop;
    if (cur.repeat == kSynthRepeatForever) {
      s->position = 0;
    } else if (cur.repeat > 0) {
      // `repeat` counts further plays: a value of 2 plays the entry three times in all.
      --cur.repeat;
      s->position = 0;
    } else if (cur.next == kSynthNextHold) {
      // The voice stays alive with its position at the end, so each later call tests the entry
      // again. A refresh that changes `length`, `repeat` or `next` can therefore set it going.
      s->flags |= kSynthRunHolding;
      return Step::kStop;
    } else if (cur.next == kSynthNextEnd) {
      s->flags = 0;
      return Step::kStop;
    } else if (cur.next < p->numSources) {
      // `cur` refers to the state's own entry, so after this call it already describes the new
      // one.
      Switch(p, s, cur.next);
      if (cur.length == 0) return Step::kStop;
    } else {
      s->error = kSynthErrorBadMode;
      return Step::kStop;
    }
  }
  s->flags = static_cast<uint16_t>((s->flags | kSynthRunProducing) & ~kSynthRunHolding);
  const uint32_t left = cur.length - s->position;
  const uint32_t produced = ProduceFormat(s, out, left < need ? left : need);
  *taken = produced < left ? produced : left;
  // A decoder may write whole blocks past the entry's end; only samples within `length` count, and
  // the next step overwrites the rest.
  s->position += *taken;
  s->played += *taken;
  return (s->flags & kSynthRunFormatError) != 0 ? Step::kStop : Step::kProduced;
}

}  // namespace

const int16_t* SynthSineTable() {
  static const SineTable table;
  return table.values;
}

void SynthProduceSource(const SynthVoiceParams* params, SynthVoiceState* state, int16_t* out,
                        uint32_t needed) {
  SynthVoiceState* s = state;
  uint32_t count = s->leftoverCount < needed ? s->leftoverCount : needed;
  // Leftovers sit against the end of the array. With 10 held and 4 needed, this takes indices 18
  // to 21 and leaves 22 to 27 in place for the next call.
  std::memcpy(out, s->leftover + (kSynthLeftoverCapacity - s->leftoverCount),
              sizeof(int16_t) * count);
  s->leftoverCount = static_cast<uint8_t>(s->leftoverCount - count);

  if (s->sourceIndex < 0) {
    if (params->numSources > 0) {
      Switch(params, s, 0);
    } else {
      // An empty chain gets an entry of length 0, on which ProduceStep stops at once, leaving the
      // block silent.
      s->sourceIndex = 0;
      s->position = 0;
      s->current = SynthSource{};
    }
    s->loopStart = -1;
    s->endMark = -1;
  }
  int idle = 0;
  while (count < needed && s->flags != 0 && idle < kMaxIdleSteps) {
    uint32_t taken = 0;
    if (ProduceStep(params, s, out + count, needed - count, &taken) == Step::kStop) {
      count += taken;
      break;
    }
    count += taken;
    idle = taken == 0 ? idle + 1 : 0;
  }
  if (count > needed) {
    // Samples were produced only if the old leftovers ran out, so nothing unread is overwritten
    // here. The surplus must not exceed kSynthLeftoverCapacity.
    const uint32_t surplus = count - needed;
    std::memcpy(s->leftover + (kSynthLeftoverCapacity - surplus), out + needed,
                sizeof(int16_t) * surplus);
    s->leftoverCount = static_cast<uint8_t>(surplus);
  } else if (count < needed) {
    std::memset(out + count, 0, sizeof(int16_t) * (needed - count));
  }
}

// Takes new settings into the playing entry without moving its position; a position now past a
// shortened `length` is handled by the next ProduceStep. A different format leaves the entry as it
// is. `repeat` starts its count again.
void SynthRefreshSource(const SynthVoiceParams* params, SynthVoiceState* state) {
  SynthVoiceState* s = state;
  if (s->sourceIndex < 0 || static_cast<uint32_t>(s->sourceIndex) >= params->numSources) return;
  const SynthSource& fresh = SourcesOf(params)[s->sourceIndex];
  SynthSource& cur = s->current;
  if (fresh.format != cur.format) return;
  cur.mode = fresh.mode;
  cur.next = fresh.next;
  cur.repeat = fresh.repeat;
  cur.length = fresh.length;
  if (IsGenerator(cur.format)) {
    // The start phase in `data` is not taken over, so a change of frequency continues the wave
    // from its present phase.
    cur.start = fresh.start;
    s->increment = GeneratorIncrement(cur.start);
  } else if (cur.format == kSynthFormatClockedNoise) {
    cur.data = fresh.data;
    // Pattern and period both derive from the clock, so the noise restarts from level 0.
    StartClockedNoise(s);
  } else if (IsData(cur.format)) {
    cur.data = fresh.data;
  }
}

}  // namespace nuv

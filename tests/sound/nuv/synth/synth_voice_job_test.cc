// The voice job: gain helpers, resampler, envelope, filters, drive, fades,
// pause and sends.
#include "sound/nuv/synth/synth_voice_job.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sound/nuv/synth/synth_envelope.h"
#include "sound/nuv/synth/synth_filter.h"
#include "sound/nuv/synth/synth_gain.h"
#include "sound/nuv/synth/synth_resampler.h"
#include "tests/sound/nuv/synth/synth_fixture.h"

namespace nuv {
namespace {

using testing::PcmSource;
using testing::SynthFixture;

TEST(SynthGainTest, RampsAndShortcuts) {
  std::vector<int16_t> ones(32, 4096);
  std::vector<int16_t> out(32);
  // The step is (end - start) / count and sample i gets start + i * step, so the end gain itself
  // is not reached inside the block: 4096 / 32 is 128 a sample, and the last sample still has a
  // gain of 128.
  SynthGainRamp16(out.data(), ones.data(), 32, 4096, 0);
  for (int i = 0; i < 32; ++i) ASSERT_EQ(4096 - 128 * i, out[i]) << i;  // 4096, 3968 ... 128
  SynthGainRamp16(out.data(), ones.data(), 32, 0, 4096);
  for (int i = 0; i < 32; ++i) ASSERT_EQ(128 * i, out[i]) << i;  // 0, 128 ... 3968

  struct Case {
    const char* name;
    int32_t g0, g1;
    int32_t stored, added;  // sample 1 of 1000 after a store, and after an add onto 5
  };
  const Case cases[] = {
      {"zero writes zeros and adds nothing", 0, 0, 0, 5},
      {"unity copies", 4096, 4096, 1000, 1005},
      {"half multiplies", 2048, 2048, 500, 505},
      {"ramp from zero to unity over four", 0, 4096, 250, 255},
  };
  // Sample 1 is checked because a ramp gives sample 0 just its start gain. Over four samples the
  // step is 1024, so sample 1 gets (1000 * 1024) >> 12 = 250. The busses start at 5 so that a
  // store of silence, which must overwrite, can be told from an add of silence, which must leave
  // them alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int16_t in[4] = {1000, 1000, 1000, 1000};
    int32_t bus[4] = {5, 5, 5, 5};
    SynthStoreToBus(bus, in, 4, c.g0, c.g1);
    EXPECT_EQ(c.stored, bus[1]);
    int32_t sum[4] = {5, 5, 5, 5};
    SynthAddToBus(sum, in, 4, c.g0, c.g1);
    EXPECT_EQ(c.added, sum[1]);
  }
}

TEST(SynthResamplerTest, TableIsAWindowedSinc) {
  // A row holds four of the eight taps for one phase in 512ths; the other four come from the
  // mirrored row. Row 0 is checked by hand because the formula below divides zero by zero at its
  // fourth tap.
  const int16_t(*t)[4] = SynthInterpolationTable();
  EXPECT_EQ(0, t[0][0]);
  EXPECT_EQ(0, t[0][1]);
  EXPECT_EQ(0, t[0][2]);
  EXPECT_EQ(16384, t[0][3]);
  // At phase 512 the distances are -4 to -1, whole numbers where a sinc is zero. An interpolation
  // at phase 0 therefore takes nothing from its upper four taps.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(0, t[512][k]) << k;
  for (uint32_t ph : {1u, 100u, 256u, 511u}) {
    for (int k = 0; k < 4; ++k) {
      // The distance from tap k to the read point, which lies ph / 512 of a sample past tap 3. The
      // cosine window reaches zero at a distance of 4, and the product is cut towards zero, not
      // rounded.
      const double x = (k - 3) - ph / 512.0;
      const double h = std::sin(M_PI * x) / (M_PI * x) * (0.5 + 0.5 * std::cos(M_PI * x / 4));
      EXPECT_EQ(static_cast<int16_t>(std::trunc(16384 * h)), t[ph][k]) << ph << " " << k;
    }
  }
  EXPECT_GT(t[256][3], 9000);  // halfway between the two middle taps
}

TEST(SynthResamplerTest, UnityPitchCopiesAndOtherPitchesInterpolate) {
  SynthVoiceState state{};
  std::vector<int16_t> work(8 + 1024 + 8);
  for (size_t i = 0; i < work.size(); ++i) work[i] = static_cast<int16_t>(i * 10);
  std::vector<int16_t> out(256);
  SynthResample(&state, 16384, work.data(), out.data(), 256);
  // With no fraction at unity pitch the output starts at the first work sample; the interpolating
  // path below is centred on the fourth.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(work[i], out[i]) << i;
  // The state keeps the samples from the first unconsumed one on, which the next block needs as
  // its history. 256 frames at unity consume 256, so the tail starts at work[256].
  EXPECT_EQ(work[256], state.tailSamples[0]);
  EXPECT_EQ(256u, SynthSamplesNeeded(16384, 0, 256));
  EXPECT_EQ(1024u, SynthSamplesNeeded(65536, 0, 256));
  // Pitch and fraction both count 16384 to a sample. Half pitch over 256 frames moves 128 samples,
  // and a starting fraction of 100 is too small to carry into a 129th.
  EXPECT_EQ(128u, SynthSamplesNeeded(8192, 100, 256));

  // Unity pitch with a fraction: the window's fourth tap, exactly at ph 0.
  state = SynthVoiceState{};
  state.frac = 32;  // ph 1
  SynthResample(&state, 16384, work.data(), out.data(), 4);
  const int16_t(*t)[4] = SynthInterpolationTable();
  int64_t sum = 0;
  // The lower taps come from row ph and the upper ones from row 512 - ph read backwards, here rows
  // 1 and 511. The taps have 14 fraction bits, which the shift by 14 removes.
  for (int k = 0; k < 4; ++k) sum += work[k] * t[1][k];
  for (int k = 4; k < 8; ++k) sum += work[k] * t[511][7 - k];
  EXPECT_EQ(static_cast<int16_t>(sum >> 14), out[0]);
  // Unity pitch adds whole samples, so the fraction comes out as it went in.
  EXPECT_EQ(32, state.frac);

  // A ramp at pitch 4 moves four samples a step, three into the window.
  state = SynthVoiceState{};
  SynthResample(&state, 65536, work.data(), out.data(), 256);
  // Pitch 65536 is exactly four samples a step, so the phase stays 0 and the one tap that counts
  // has unity weight. The outputs are therefore exact copies of work[4 * i + 3].
  EXPECT_EQ(work[3], out[0]);
  EXPECT_EQ(work[4 * 255 + 3], out[255]);
  EXPECT_EQ(work[1024], state.tailSamples[0]);
}

// The shaped signal together with the state the envelope left, so that a test can check both the
// sound and whether the voice ended.
struct EnvelopeRun {
  std::vector<int16_t> signal;
  SynthVoiceState state;
};

// The input is a constant 16384, which is unity in the envelope's 14-bit product, so each output
// sample reads directly as level >> 16. The voice starts as active because the tests tell its end
// by the flags being cleared.
EnvelopeRun RunEnvelope(const SynthVoiceParams& p, uint32_t n, uint8_t phase = 0,
                        int32_t level = 0) {
  EnvelopeRun run{std::vector<int16_t>(n, 16384), SynthVoiceState{}};
  run.state.flags = kSynthRunActive;
  run.state.envPhase = phase;
  run.state.level = level;
  SynthApplyEnvelope(&p, &run.state, run.signal.data(), n);
  return run;
}

// Arguments come as a mode and a rate for each phase, with the sustain level between decay and
// sustain. Fields not set here stay zero, among them keyFlags, so a release has to be asked for by
// the test.
SynthVoiceParams Adsr(uint8_t a, uint32_t ar, uint8_t d, uint32_t dr, uint32_t sustain_level,
                      uint8_t s, uint32_t sr, uint8_t r, uint32_t rr) {
  SynthVoiceParams p{};
  p.adsrEnable = 1;
  p.modes[0] = a;
  p.modes[1] = d;
  p.modes[2] = s;
  p.modes[3] = r;
  p.attackRate = ar;
  p.decayRate = dr;
  p.sustainLevel = sustain_level;
  p.sustainRate = sr;
  p.releaseRate = rr;
  return p;
}

TEST(SynthEnvelopeTest, LinearRiseThenHold) {
  // A quarter of full level a sample; the sample that reaches the top goes
  // to the decay phase, whose hold keeps full level.
  const EnvelopeRun run = RunEnvelope(Adsr(1, 0x10000000, 5, 0x40000000, 0, 0, 0, 0, 0), 8);
  // The level is stepped before it is applied, so the first sample already has a quarter
  // (0x10000000 >> 16 = 4096) and not zero.
  const int16_t expected[8] = {4096, 8192, 12288, 16384, 16384, 16384, 16384, 16384};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(expected[i], run.signal[i]) << i;
  EXPECT_EQ(kSynthPhaseDecay, run.state.envPhase);
  EXPECT_EQ(kSynthLevelOne, run.state.level);
}

TEST(SynthEnvelopeTest, AnAttackPastFullLevelLeavesItsFirstSampleToTheDecay) {
  const EnvelopeRun run = RunEnvelope(Adsr(1, 0x40000001, 0, 1 << 20, 0, 0, 0, 0, 0), 2);
  // The attack step overshoots full level by one, so this sample gets full level less one decay
  // step: 0x3FF00000 >> 16 = 16368. An attack that lands exactly on full level, as in the test
  // above, keeps its sample.
  EXPECT_EQ((16384 * ((0x40000000 - (1 << 20)) >> 16)) >> 14, run.signal[0]);
  EXPECT_EQ(kSynthPhaseDecay, run.state.envPhase);
}

TEST(SynthEnvelopeTest, CurveSteps) {
  struct Case {
    const char* name;
    SynthVoiceParams params;
    uint8_t phase;
    int32_t level;
    int32_t first_level;  // after the first sample
  };
  // The two-speed rise adds its whole rate up to and including 0x30000000 and a quarter of it
  // above: 0x1000 against 0x400. The exponential rates are fractions of 2^32, so 0x80000000 halves
  // the level on a fall; on a rise from zero it lands 0x4000 past half of full level.
  const Case cases[] = {
      {"two-speed rise below three quarters", Adsr(2, 0x1000, 0, 0, 0, 0, 0, 0, 0), 0, 0x30000000,
       0x30001000},
      {"two-speed rise above three quarters", Adsr(2, 0x1000, 0, 0, 0, 0, 0, 0, 0), 0,
       0x30000001, 0x30000401},
      {"exponential fall halves", Adsr(1, 0, 3, 0x80000000u, 0, 0, 0, 0, 0), 1, kSynthLevelOne,
       0x20000000},
      {"exponential rise", Adsr(4, 0x80000000u, 0, 0, 0, 0, 0, 0, 0), 0, 0, 0x20004000},
      {"linear fall in release", Adsr(1, 0, 0, 0, 0, 0, 0, 0, 0x10000000), 4, kSynthLevelOne,
       0x30000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SynthVoiceState state{};
    state.flags = kSynthRunActive;
    state.envPhase = c.phase;
    state.level = c.level;
    int16_t sample = 16384;
    SynthApplyEnvelope(&c.params, &state, &sample, 1);
    EXPECT_EQ(c.first_level, state.level);
    EXPECT_EQ((16384 * (c.first_level >> 16)) >> 14, sample);
  }
}

TEST(SynthEnvelopeTest, ReleaseToSilenceEndsTheVoice) {
  SynthVoiceParams p = Adsr(1, 0, 0, 0, 0, 0, 0, 0, 0x10000000);
  // The run starts in the sustain phase, so it is the released flag that must move the envelope
  // into its release before the first sample is shaped.
  p.keyFlags = kSynthKeyOn | kSynthKeyReleased;
  const EnvelopeRun run = RunEnvelope(p, 6, kSynthPhaseSustain, kSynthLevelOne);
  const int16_t expected[6] = {12288, 8192, 4096, 0, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(expected[i], run.signal[i]) << i;
  EXPECT_EQ(0, run.state.flags);
  EXPECT_EQ(0, run.state.level);
}

TEST(SynthEnvelopeTest, FallingSustainEndsTheVoiceWithoutAKeyOff) {
  const EnvelopeRun run = RunEnvelope(Adsr(1, 0, 0, 0, 0, 0, 0x20000000, 0, 0), 4,
                                      kSynthPhaseSustain, kSynthLevelOne);
  // Half of full level is taken off per sample, so the second sample reaches zero and clears the
  // run flags, although keyFlags holds no release.
  EXPECT_EQ(8192, run.signal[0]);
  EXPECT_EQ(0, run.signal[1]);
  EXPECT_EQ(0, run.state.flags);
}

TEST(SynthEnvelopeTest, ModesThatAPhaseDoesNotAllowEndTheVoiceWithAnError) {
  struct Case {
    const char* name;
    SynthVoiceParams params;
    uint8_t phase;
    int16_t error;
  };
  // A mode that is valid in one phase can be refused in another: 0 is used for decay above but
  // refused for attack. Mode 6 gets a different error code.
  const Case cases[] = {
      {"attack mode 0", Adsr(0, 1, 0, 0, 0, 0, 0, 0, 0), 0, kSynthErrorEnvelopeMode},
      {"attack mode 3", Adsr(3, 1, 0, 0, 0, 0, 0, 0, 0), 0, kSynthErrorEnvelopeMode},
      {"decay mode 1", Adsr(1, 0, 1, 0, 0, 0, 0, 0, 0), 1, kSynthErrorEnvelopeMode},
      {"release mode 4", Adsr(1, 0, 0, 0, 0, 0, 0, 4, 0), 4, kSynthErrorEnvelopeMode},
      {"sustain mode 6", Adsr(1, 0, 0, 0, 0, 6, 0, 0, 0), 2, kSynthErrorBadMode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The level starts at half, not zero, so the zeros checked below come from the error handling
    // and not from a silent envelope.
    const EnvelopeRun run = RunEnvelope(c.params, 4, c.phase, 0x20000000);
    EXPECT_EQ(c.error, run.state.error);
    EXPECT_EQ(0, run.state.flags);
    for (int16_t s : run.signal) EXPECT_EQ(0, s);
  }
}

TEST(SynthFilterTest, DesignsAndPassThrough) {
  int16_t coefficients[5];
  const int16_t params[5] = {1000, 0, 4096, 0, 0};
  // These types all give the identity filter: 4096 is unity and the other four coefficients are
  // zero, whatever the parameters say.
  for (uint8_t type : {0, 12, 200}) {
    SynthDesignFilter(type, 48000, params, coefficients);
    EXPECT_EQ(4096, coefficients[0]) << int{type};
    for (int k = 1; k < 5; ++k) EXPECT_EQ(0, coefficients[k]) << int{type};
  }
  const int16_t raw[5] = {1, -2, 3, -4, 5};
  // Type 11 takes the five parameters as finished coefficients and does not design anything.
  SynthDesignFilter(11, 48000, raw, coefficients);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(raw[k], coefficients[k]);

  // A low-pass passes DC at unity gain; a high-pass blocks it.
  SynthDesignFilter(1, 48000, params, coefficients);
  // The gain at zero frequency: the sum of the three feed-forward terms over one minus the
  // feedback terms. The last two coefficients are subtracted from 4096 here because the filter
  // adds its feedback.
  const double dc = (coefficients[0] + coefficients[1] + coefficients[2]) /
                    (4096.0 - coefficients[3] - coefficients[4]);
  EXPECT_NEAR(1.0, dc, 0.05);
  SynthDesignFilter(2, 48000, params, coefficients);
  // The exact sum is zero; the margin of 2 allows for rounding three coefficients to whole
  // 4096ths.
  EXPECT_NEAR(0, coefficients[0] + coefficients[1] + coefficients[2], 2);
}

TEST(SynthFilterTest, DriveCurve) {
  struct Case {
    int16_t drive, level;
    int16_t in, out;
  };
  // Drive has unity at 1024 and level at 4096, and the curve itself doubles: 100 at drive 512
  // becomes 50, then 100, then 50 at level 2048. From a third of full scale the driven sample goes
  // to the rail, so 6000 at drive 2048 counts as 12000 and gives 32767.
  const Case cases[] = {
      {1024, 4096, 100, 200},     {1024, 4096, 10921, 21842}, {1024, 4096, -10921, -21842},
      {1024, 4096, 10922, 32767}, {1024, 4096, -20000, -32768}, {1024, 4096, 30000, 32767},
      {512, 2048, 100, 50},       {2048, 4096, 6000, 32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    SynthVoiceParams p{};
    p.drive = c.drive;
    p.driveLevel = c.level;
    int16_t s = c.in;
    SynthApplyDrive(&p, &s, 1);
    EXPECT_EQ(c.out, s);
  }
}

TEST(SynthFilterTest, AStageZeroFilterRunsOnTheVoice) {
  SynthFixture f;
  std::vector<int16_t> data(2000, 1000);
  f.SetSource(0, 0, PcmSource(data.data(), 2000));
  f.Write<SynthFilterSet>(kSynthKindFilters, 0, [](SynthFilterSet& r) {
    r.mask = 1;
    r.filters[0] = SynthFilterEntry{11, 0, {0.5f, 0, 0, 0, 0}};  // halves
  });
  f.KeyOn(0);
  const std::vector<int32_t> out = f.Render(1);
  // The first eight outputs are the resampler's empty history, so the source is first heard at
  // sample 8, halved by the filter.
  EXPECT_EQ(0, out[7]);
  EXPECT_EQ(500, out[8]);
}

TEST(SynthVoiceTest, KeyOffWithoutEnvelopeFadesOverThirtyTwoSamplesAndEnds) {
  SynthFixture f;
  std::vector<int16_t> data(4000, 4096);
  f.SetSource(0, 0, PcmSource(data.data(), 4000));
  f.KeyOn(0);
  // One block is rendered first so that the fade starts from a voice at full level, past its eight
  // empty samples.
  f.Render(1);
  f.Event(0, kSynthEventKeyOff);
  const std::vector<int32_t> out = f.Render(1);
  for (int i = 0; i < 32; ++i) ASSERT_EQ((4096 * (4096 - 128 * i)) >> 12, out[i]) << i;
  for (uint32_t i = 32; i < 256; ++i) ASSERT_EQ(0, out[i]) << i;
  EXPECT_EQ(0, f.QueryPosition(0).flags);
  // An ended voice is not rendered again; its bus reads zeros.
  for (int32_t s : f.Render(1)) ASSERT_EQ(0, s);
}

TEST(SynthVoiceTest, KeyOnUnderPauseStartsSilentThenFadesIn) {
  SynthFixture f;
  std::vector<int16_t> data(4000, 4096);
  f.SetSource(0, 0, PcmSource(data.data(), 4000));
  f.Event(0, kSynthEventPause);
  f.KeyOn(0);
  f.Event(0, kSynthEventPause);  // key-on cleared the flag; ask again
  for (int32_t s : f.Render(1)) ASSERT_EQ(0, s);
  EXPECT_EQ(kSynthRunActive | kSynthRunPaused, f.QueryPosition(0).flags);
  EXPECT_EQ(0u, f.QueryPosition(0).position);
  f.Event(0, kSynthEventResume);
  // The fade-in counts from the start of the block and not from the first audible sample, so
  // sample 8 already has a gain of 1024.
  const std::vector<int32_t> out = f.Render(1);
  // The window's eight empty samples, then the fade-in's gains.
  for (int i = 8; i < 32; ++i) ASSERT_EQ((4096 * 128 * i) >> 12, out[i]) << i;
  EXPECT_EQ(4096, out[40]);
}

TEST(SynthVoiceTest, PauseFadesOutAndHoldsThePosition) {
  SynthFixture f;
  std::vector<int16_t> data(4000, 4096);
  f.SetSource(0, 0, PcmSource(data.data(), 4000));
  f.KeyOn(0);
  f.Render(1);
  f.Event(0, kSynthEventPause);
  const std::vector<int32_t> out = f.Render(1);
  // The pause fade takes the last 32 samples of the block, 224 to 255, while the key-off fade
  // takes the first 32. Sample 224 still has full gain and sample 255 has 4096 - 31 * 128 = 128.
  EXPECT_EQ(4096, out[223]);
  EXPECT_EQ(4096 - 128, out[225]);
  EXPECT_EQ(128, out[255]);
  EXPECT_EQ(kSynthRunActive | kSynthRunPaused, f.QueryPosition(0).flags);
  // Read after the fading block, which still consumed its samples; a further block under pause
  // must not move it.
  const uint32_t position = f.QueryPosition(0).position;
  f.Render(1);
  EXPECT_EQ(position, f.QueryPosition(0).position);
}

TEST(SynthVoiceTest, SendsReachTheirBussesAndSkipThoseOutOfRange) {
  SynthFixture f;
  std::vector<int16_t> a(4000, 1000), b(4000, 300);
  f.SetSource(0, 0, PcmSource(a.data(), 4000));
  f.SetSource(1, 0, PcmSource(b.data(), 4000));
  f.Write<SynthSends>(kSynthKindSends, 1, [](SynthSends& s) {
    s.mask = 0b11;
    s.entries[1] = SynthSendEntry{3, 0, 1.0f};  // bus 3 of 2: skipped
  });
  f.Write<SynthVolumes>(kSynthKindVolumes, 1, [](SynthVolumes& v) { v.values[1] = 0.5f; });
  // A marker value, so that a bus that was cleared can be told from one that was simply never
  // written.
  f.graph().FillBus(1, 0, 77);
  f.KeyOn(0);
  f.KeyOn(1);
  const std::vector<int32_t> left = f.Render(1, 0, 0);
  const int32_t* right = f.graph().Bus(0, 1);
  EXPECT_EQ(1300, left[100]);   // the first voice writes, the second adds
  EXPECT_EQ(1150, right[100]);  // the second voice's right volume is half
  // Bus 1 was reached by no voice: cleared.
  for (uint32_t i = 0; i < 256; ++i) ASSERT_EQ(0, f.graph().Bus(1, 0)[i]) << i;
}

TEST(SynthVoiceTest, PitchFourConsumesFourSamplesAFrame) {
  SynthFixture f;
  std::vector<int16_t> data(10000, 10);
  f.SetSource(0, 0, PcmSource(data.data(), 10000));
  f.Write<SynthPitch>(kSynthKindPitch, 0, [](SynthPitch& p) { p.ratio = 4.0f; });
  f.KeyOn(0);
  f.Render(1);
  // A ratio of 4 over 256 frames consumes 1024 source samples, well inside the 10000 given, so the
  // end of the source plays no part.
  EXPECT_EQ(1024u, f.QueryPosition(0).position);
}

}  // namespace
}  // namespace nuv

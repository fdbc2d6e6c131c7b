// The SYNTH rack's records, events, states and conversion.
#include "sound/nuv/synth/synth_rack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

#include "sound/nuv/core/as_gates.h"
#include "sound/nuv/core/as_object.h"
#include "sound/nuv/port/as_port.h"
#include "tests/sound/nuv/nuv_test_support.h"
#include "tests/sound/nuv/synth/synth_fixture.h"

namespace nuv {
namespace {

using testing::MessageRecorder;
using testing::SynthFixture;

TEST(SynthRackTest, NewVoiceRecordsHoldTheirDefaults) {
  SynthFixture f;
  // Voice 3 is the last of the four configured, so a record area laid out too short or with a
  // wrong stride would show here.
  const SynthVoiceRecord& r = f.rack()->voiceRecords[3];
  ASSERT_EQ(4, r.sources.record.count);
  for (int i = 0; i < 4; ++i) {
    const SynthSource& s = r.sources.record.sources[i];
    EXPECT_EQ(255, s.next);
    EXPECT_EQ(0, s.format);
    EXPECT_EQ(0u, s.length);
  }
  EXPECT_EQ(1.0f, r.pitch.record.ratio);
  EXPECT_EQ(4, r.envelope.record.capacity);
  EXPECT_EQ(1.0f, r.envelope.record.points[3].level);
  EXPECT_EQ(0, r.adsr.record.enable);
  EXPECT_EQ(1.0f, r.drive.record.drive);
  EXPECT_EQ(1.0f, r.drive.record.level);
  EXPECT_EQ(2, r.filters.record.count);
  ASSERT_EQ(2, r.volumes.record.sets);
  ASSERT_EQ(2, r.volumes.record.channels);
  // Two sets of two channels make four values in one flat array.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(1.0f, r.volumes.record.values[i]);
  EXPECT_EQ(1u, r.sends.record.mask);
  EXPECT_EQ(1.0f, r.sends.record.entries[1].gain);
  // The hidden words in front of each record: the rack and the record's id.
  EXPECT_EQ(f.handle(), AsRecordTagOf(const_cast<SynthVolumes*>(&r.volumes.record))->owner);
  // An id holds the record kind in its upper 16 bits and the voice in its lower 16: kind 6, voice
  // 3.
  EXPECT_EQ(0x60003u, AsRecordTagOf(const_cast<SynthVolumes*>(&r.volumes.record))->id);

  // The converted block already holds the defaults before any render: 1.0 is 16384 as a pitch
  // (Q14) and 4096 as a gain or volume (Q12).
  const SynthVoiceParams* p = f.Params(3);
  EXPECT_EQ(16384, p->pitch);
  EXPECT_EQ(1u, p->sendMask);
  EXPECT_EQ(4096, p->sendGains[0]);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(4096, p->volumes[i]);
  // The self-relative offsets reach the same arrays as the pointers.
  EXPECT_EQ(p->sources, AsSelfRelative<SynthSource>(p->offsets.sources));
  EXPECT_EQ(p->volumes, AsSelfRelative<int16_t>(p->offsets.volumes));
  EXPECT_EQ(p->sendGains, AsSelfRelative<int16_t>(p->offsets.sendGains));
  EXPECT_EQ(p->filterRoutes, AsSelfRelative<SynthFilterRoute>(p->offsets.filterRoutes));
  EXPECT_EQ(0u, p->sources[0].length);
}

TEST(SynthRackTest, ConfigurationLimits) {
  struct Case {
    const char* config;
    int32_t expected;
  };
  // The voice takes the low 16 bits of an id, which can name voices 0 to 65535, so 65536 voices
  // pass and 65537 do not. In the last case 255 * 255 volumes of two bytes need 130050 bytes, more
  // than a 16-bit offset can span.
  const Case cases[] = {
      {"numVoices=0", kAsOk},
      {"numVoices=65536 numVoiceSources=0 numVoiceEnvelopes=0 numVoiceFilters=0 numVoiceSends=0",
       kAsOk},
      {"numVoices=65537", kAsErrorConfig},
      {"numVoiceSources=256", kAsErrorConfig},
      {"numVoiceFilters=256", kAsErrorConfig},
      {"numVoiceSends=-1", kAsErrorConfig},
      // 255 volume sets of 255 channels do not fit a block's 16-bit offsets.
      {"numVoiceVolumes=255 numChannels=255", kAsErrorConfig},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    uint32_t size = 0;
    // This asks for the size alone and builds no rack, so even the case with 65536 voices stays
    // cheap.
    EXPECT_EQ(c.expected, AsQueryMemorySize("SYNTH", c.config, &size));
  }
}

TEST(SynthRackTest, RecordIdsOutsideTheRackAreRefused) {
  SynthFixture f;
  void* record = nullptr;
  EXPECT_EQ(kAsErrorInvalid, AsAcquireRecord(f.handle(), 4, &record));          // voice 4 of 4
  EXPECT_EQ(kAsErrorInvalid, AsAcquireRecord(f.handle(), 0x80000, &record));    // kind 8
  // Kind 7 of voice 3 is the highest id this rack accepts. An acquired record has to be released
  // again, which the next line does.
  EXPECT_EQ(kAsOk, AsAcquireRecord(f.handle(), 0x70003, &record));
  EXPECT_EQ(kAsOk, AsReleaseRecord(record));
}

TEST(SynthRackTest, ReleaseWithoutAcquireAnswersNotLockedAndStillApplies) {
  SynthFixture f;
  SynthPitch* pitch = &f.rack()->voiceRecords[1].pitch.record;
  // The ratio is changed in place without taking the lock. The release reports the missing lock
  // but still marks the record as changed, so the next render converts 2.0 to 2 * 16384 = 32768.
  pitch->ratio = 2.0f;
  EXPECT_EQ(kAsErrorNotLocked, AsReleaseRecord(pitch));
  f.Render(1);
  EXPECT_EQ(32768, f.Params(1)->pitch);
}

TEST(SynthRackTest, DifferentRecordKindsOfOneVoiceCanBeHeldAtOnce) {
  SynthFixture f;
  void* pitch = nullptr;
  ASSERT_EQ(kAsOk, AsAcquireRecord(f.handle(), 0x10000, &pitch));
  // A second thread is needed because a lock that its own holder may take again would let a single
  // thread through. If one lock covered the whole voice, this acquire could not succeed while the
  // pitch record is held.
  std::thread other([&f] {
    void* volumes = nullptr;
    ASSERT_EQ(kAsOk, AsAcquireRecord(f.handle(), 0x60000, &volumes));
    ASSERT_EQ(kAsOk, AsReleaseRecord(volumes));
  });
  other.join();
  EXPECT_EQ(kAsOk, AsReleaseRecord(pitch));
}

TEST(SynthRackTest, Events) {
  SynthFixture f;
  MessageRecorder messages;
  const SynthVoiceRecord& r = f.rack()->voiceRecords[2];
  f.KeyOn(2);
  EXPECT_EQ(kSynthKeyOn, r.keyFlags);
  EXPECT_EQ(1, r.keyOnCount);
  struct Case {
    int32_t value;
    uint16_t flags;
  };
  // The cases build on one another and must run in this order. Starting from 0x2 after the key-on,
  // event 2 adds 0x4, 3 adds 0x8, 4 adds 0x10, 5 takes 0x10 away again, 8 adds 0x100 and 6 leaves
  // the flags alone. The final key-on drops everything but 0x2.
  const Case cases[] = {{2, 0x6}, {3, 0xE}, {4, 0x1E}, {5, 0xE}, {8, 0x10E}, {6, 0x10E}, {1, 0x2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    f.Event(2, c.value);
    EXPECT_EQ(c.flags, r.keyFlags);
    EXPECT_NE(0u, r.changeBits & kSynthChangeKey);
  }
  // Of the events sent, just the two key-ons count.
  EXPECT_EQ(2, r.keyOnCount);
  EXPECT_TRUE(messages.Messages().empty());

  // A voice out of range is refused without a message, while an unknown id or value is refused and
  // also reported.
  EXPECT_EQ(kAsErrorInvalid, AsSendEvent(f.handle(), kSynthEventId | 4, 1));
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_EQ(kAsErrorInvalid, AsSendEvent(f.handle(), 0x90020001, 7));
  ASSERT_EQ(1u, messages.Messages().size());
  const MessageRecorder::Message m = messages.Messages()[0];
  EXPECT_EQ(0, m.level);
  EXPECT_EQ(kAsErrorInvalid, m.code);
  char expected[128];
  // The message shows the low 32 bits of the handle, so the expected text cuts the pointer down in
  // the same way.
  std::snprintf(expected, sizeof(expected),
                "Unknown synth event ID or value (0x%08X,0x90020001,0x00000007)\n",
                static_cast<uint32_t>(reinterpret_cast<uintptr_t>(f.handle())));
  EXPECT_EQ(expected, m.text);
}

TEST(SynthRackTest, StatesReadPlayingFromKeyOnUntilTheVoiceEnds) {
  SynthFixture f;
  MessageRecorder messages;
  // Never keyed: all zeros.
  SynthFixture::Position p = f.QueryPosition(0);
  EXPECT_EQ(0, p.flags);
  EXPECT_EQ(0u, p.position);
  EXPECT_EQ(0u, p.played);

  // 300 samples span two blocks: the first render plays 256 of them, and the second plays the
  // remaining 44 and ends the voice.
  std::vector<int16_t> data(300, 1000);
  f.SetSource(0, 0, testing::PcmSource(data.data(), 300));
  f.KeyOn(0);
  uint32_t word = 0xFFFFFFFF;
  ASSERT_EQ(kAsOk, AsQueryState(f.handle(), kSynthStateFlags, &word));
  // The word carries the flags in its low half and the error in its high half. A voice reads as
  // playing from the moment of the key-on event, so a caller that polls right after it does not
  // take the voice for finished.
  EXPECT_EQ(1u, word);  // flags 1, error 0, before any render

  f.Render(1);
  p = f.QueryPosition(0);
  EXPECT_EQ(kSynthRunActive | kSynthRunProducing, p.flags);
  EXPECT_EQ(0u, p.source);
  EXPECT_EQ(256u, p.position);
  EXPECT_EQ(256u, p.played);
  uint32_t levels[2] = {};
  ASSERT_EQ(kAsOk, AsQueryState(f.handle(), kSynthStateLevels, levels));
  float envelope = 0, peak = 0;
  // The query fills plain 32-bit words that hold float bit patterns, so they are copied into
  // floats rather than converted.
  std::memcpy(&envelope, &levels[0], 4);
  std::memcpy(&peak, &levels[1], 4);
  EXPECT_EQ(1.0f, envelope);
  EXPECT_EQ(1000.0f / 32768.0f, peak);

  f.Render(1);  // the source ends inside this block
  p = f.QueryPosition(0);
  EXPECT_EQ(0, p.flags);
  EXPECT_EQ(0u, p.played);  // an ended voice reads zeros

  EXPECT_EQ(kAsErrorInvalid, AsQueryState(f.handle(), 0x30030000, &word));
  // Voice 9 does not exist and is refused without a message, which leaves the single message to
  // the unknown state id above.
  EXPECT_EQ(kAsErrorInvalid, AsQueryState(f.handle(), kSynthStateFlags | 9, &word));
  ASSERT_EQ(1u, messages.Messages().size());
  char expected[96];
  std::snprintf(expected, sizeof(expected), "Unknown synth state ID (0x%08X,0x30030000)\n",
                static_cast<uint32_t>(reinterpret_cast<uintptr_t>(f.handle())));
  EXPECT_EQ(expected, messages.Messages()[0].text);
}

TEST(SynthRackTest, ConversionSaturatesWhatItCannotRepresent) {
  struct Case {
    const char* name;
    float value;
    int32_t pitch;   // Q14
    int16_t volume;  // Q12
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Pitch is held within 0 to 65536, which is 4.0 in Q14, so 5.0 (81920) is cut and a negative
  // ratio becomes 0. Volume is signed and saturates at 16 bits: 9.0 gives 36864 and becomes 32767.
  // Not-a-number becomes 0 in both, and 0.00001 is lost to truncation.
  const Case cases[] = {
      {"one", 1.0f, 16384, 4096},       {"one and a half", 1.5f, 24576, 6144},
      {"five", 5.0f, 65536, 20480},     {"nine", 9.0f, 65536, 32767},
      {"minus one", -1.0f, 0, -4096},   {"minus nine", -9.0f, 0, -32768},
      {"not a number", nan, 0, 0},      {"a small fraction", 0.00001f, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case keeps the change marks of one case out of the next.
    SynthFixture f;
    f.Write<SynthPitch>(kSynthKindPitch, 1, [&](SynthPitch& r) { r.ratio = c.value; });
    f.Write<SynthVolumes>(kSynthKindVolumes, 1, [&](SynthVolumes& r) { r.values[3] = c.value; });
    f.Render(1);
    EXPECT_EQ(c.pitch, f.Params(1)->pitch);
    EXPECT_EQ(c.volume, f.Params(1)->volumes[3]);
    // The marks must name exactly the two records written, with nothing set for the others.
    EXPECT_EQ(kSynthChangePitch | kSynthChangeVolumes, f.Params(1)->changed);
    f.Render(1);
    EXPECT_EQ(0, f.Params(1)->changed);  // the next Update flushes the marks
  }
}

TEST(SynthRackTest, DriveFiltersAndSendsConvert) {
  SynthFixture f;
  f.Write<SynthDrive>(kSynthKindDrive, 0, [](SynthDrive& r) {
    r = SynthDrive{1, 2.5f, 0.5f};
  });
  f.Write<SynthFilterSet>(kSynthKindFilters, 0, [](SynthFilterSet& r) {
    r.mask = 0b11;
    // A filter's type decides how its parameters are scaled. Type 1 takes the first as a whole
    // number (1000.7 becomes 1000), the second in Q14 (0.5 becomes 8192) and the third in Q12 (2.0
    // becomes 8192); the last two read 0 although 9.0 was written.
    r.filters[0] = SynthFilterEntry{1, 0, {1000.7f, 0.5f, 2.0f, 9.0f, 9.0f}};
    // For type 11 all five parameters are Q12 and saturate: 8.5 gives 34816 and becomes 32767.
    r.filters[1] = SynthFilterEntry{11, 2, {1.0f, -0.5f, 0.25f, 8.5f, -9.0f}};
  });
  f.Write<SynthSends>(kSynthKindSends, 0, [](SynthSends& r) {
    r.mask = 0b10;
    r.entries[1] = SynthSendEntry{1, 1, 0.75f};
  });
  f.Render(1);
  const SynthVoiceParams* p = f.Params(0);
  EXPECT_EQ(1, p->driveEnable);
  // The drive is scaled by 1024 (2.5 gives 2560), but its level by 4096 (0.5 gives 2048).
  EXPECT_EQ(2560, p->drive);
  EXPECT_EQ(2048, p->driveLevel);
  EXPECT_EQ(0b11u, p->filterMask);
  EXPECT_EQ(1, p->filterRoutes[0].type);
  EXPECT_EQ(2, p->filterRoutes[1].stage);
  const int16_t first[5] = {1000, 8192, 8192, 0, 0};
  const int16_t second[5] = {4096, -2048, 1024, 32767, -32768};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(first[k], p->filterParams[k]) << k;
    // Each filter owns five consecutive parameters, so filter 1 starts at index 5.
    EXPECT_EQ(second[k], p->filterParams[5 + k]) << k;
  }
  EXPECT_EQ(0b10u, p->sendMask);
  EXPECT_EQ(1, p->sendRoutes[1].bus);
  EXPECT_EQ(1, p->sendRoutes[1].volumeSet);
  EXPECT_EQ(3072, p->sendGains[1]);
}

TEST(SynthRackTest, MaskBitsBeyondTheCountsAreIgnored) {
  SynthFixture f;
  f.Write<SynthFilterSet>(kSynthKindFilters, 0, [](SynthFilterSet& r) { r.mask = 0xFFFFFFFF; });
  // The rack has two sends, and this mask sets every bit except those two, so nothing is left of
  // it.
  f.Write<SynthSends>(kSynthKindSends, 0, [](SynthSends& r) { r.mask = 0xFFFFFFFC; });
  f.Render(1);
  EXPECT_EQ(0b11u, f.Params(0)->filterMask);
  EXPECT_EQ(0u, f.Params(0)->sendMask);
}

TEST(SynthRackTest, EnvelopePointsFollowTheKeyEdgesWithinTheCapacity) {
  SynthFixture f;
  f.Write<SynthEnvelopePoints>(kSynthKindEnvelope, 0, [](SynthEnvelopePoints& r) {
    // Points for the key-on come first in the list and the release points follow. With a capacity
    // of 4 and 3 key-on points, the 200 release points are cut to 4 - 3 = 1, which keeps the
    // conversion inside the record.
    r.onCount = 3;
    r.releaseCount = 200;  // more than the record holds
    for (uint32_t i = 0; i < r.capacity; ++i) {
      // Point i carries the parameter 100 + i and the level i / 4, so each converted point can be
      // told from the others: point 2 is 102 with 0.5 * 16384 = 8192, and point 3 is 103 with
      // 12288.
      r.points[i] = SynthEnvelopePoint{100 + i, 0.25f * static_cast<float>(i)};
    }
  });
  f.Render(1);
  EXPECT_EQ(0, f.Params(0)->pointCount);  // waits for a key-on
  f.KeyOn(0);
  f.Render(1);
  EXPECT_EQ(3, f.Params(0)->pointCount);
  EXPECT_EQ(8192, f.Params(0)->pointLevels[2]);
  EXPECT_EQ(102u, f.Params(0)->pointParams[2]);
  f.Event(0, kSynthEventKeyOff);
  f.Render(1);
  EXPECT_EQ(1, f.Params(0)->pointCount);  // the one point left after the key-on part
  EXPECT_EQ(103u, f.Params(0)->pointParams[0]);
  EXPECT_EQ(12288, f.Params(0)->pointLevels[0]);
}

TEST(SynthRackTest, SourcesWaitForAKeyOnOrAnApplyEvent) {
  SynthFixture f;
  std::vector<int16_t> a(4000, 100), b(4000, 200);
  f.SetSource(0, 0, testing::PcmSource(a.data(), 4000));
  f.KeyOn(0);
  f.Render(1);
  f.SetSource(0, 0, testing::PcmSource(b.data(), 4000));
  // The new entry is already in the record, but a sounding voice keeps the chain it took over at
  // its key-on.
  EXPECT_EQ(100, f.Render(1)[100]);  // playing voice: no change yet
  f.Event(0, kSynthEventApplySources);
  std::vector<int32_t> out = f.Render(1);
  EXPECT_EQ(200, out[100]);  // the same format: the new data from the same position
  // Three blocks of 256 have been played. A restart at the apply event would read 256 here.
  EXPECT_EQ(768u, f.QueryPosition(0).position);
}

TEST(SynthRackTest, KeyOffThenKeyOnBeforeARenderRestartsWithTheNewSources) {
  SynthFixture f;
  std::vector<int16_t> a(4000, 100), b(4000, 300);
  f.SetSource(0, 0, testing::PcmSource(a.data(), 4000));
  f.KeyOn(0);
  f.Render(2);
  // Both key events fall between two renders, so the rack sees them together. They must still act
  // as a restart and not cancel out into a voice that plays on.
  f.Event(0, kSynthEventKeyOff);
  f.SetSource(0, 0, testing::PcmSource(b.data(), 4000));
  f.KeyOn(0);
  const std::vector<int32_t> out = f.Render(1);
  // Had the old window survived, the first eight samples would still carry 100 from the first
  // source.
  EXPECT_EQ(0, out[7]);  // the resampler's window starts empty again
  EXPECT_EQ(300, out[8]);
  EXPECT_EQ(kSynthRunActive | kSynthRunProducing, f.QueryPosition(0).flags);
  // One block has been played since the restart; a voice that had carried on would stand at 768.
  EXPECT_EQ(256u, f.QueryPosition(0).position);
}

}  // namespace
}  // namespace nuv

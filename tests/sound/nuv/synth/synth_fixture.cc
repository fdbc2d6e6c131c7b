/*
 * Builds the graph around one synth rack and turns test steps into calls on it: record writes,
 * events, state queries and renders. Changes go in through records and events, and results come
 * back as copied bus samples or as a decoded state. The rack has to be added before SetRacks puts
 * it into the graph.
 */
#include "tests/sound/nuv/synth/synth_fixture.h"

#include <cstdio>
#include <cstring>

#include "sound/nuv/core/as_gates.h"

namespace nuv::testing {
namespace {

std::string BussConfig(uint32_t busses) {
  char text[64];
  std::snprintf(text, sizeof(text), "numGranularities=2048 numBusses=%u ", busses);
  return text;
}

}  // namespace

// The text from BussConfig is a temporary, so its pointer is valid only while the constructor of
// `graph_` runs.
SynthFixture::SynthFixture(const char* config, uint32_t busses)
    : graph_("numGranularities=256", BussConfig(busses).c_str()) {
  synth_ = graph_.AddRack("SYNTH", config);
  graph_.SetRacks();
}

void SynthFixture::SetSource(uint32_t voice, uint32_t index, const SynthSource& source) {
  Write<SynthSourceList>(kSynthKindSources, voice, [&](SynthSourceList& list) {
    // A failed assertion leaves just this lambda: the list stays as it was and the test goes on.
    ASSERT_LT(index, list.count);
    list.sources[index] = source;
  });
}

void SynthFixture::Event(uint32_t voice, int32_t value) {
  ASSERT_EQ(kAsOk, AsSendEvent(synth_, kSynthEventId | voice, value));
}

std::vector<int32_t> SynthFixture::Render(uint32_t blocks, uint32_t bus, uint32_t channel) {
  std::vector<int32_t> out;
  for (uint32_t b = 0; b < blocks; ++b) {
    graph_.Render(kSubBlock);
    // The samples are copied out at once, since the next render reuses the bus.
    const int32_t* samples = graph_.Bus(bus, channel);
    out.insert(out.end(), samples, samples + kSubBlock);
  }
  return out;
}

SynthFixture::Position SynthFixture::QueryPosition(uint32_t voice) {
  alignas(8) uint8_t raw[24] = {};
  EXPECT_EQ(kAsOk,
            AsQueryState(synth_, kSynthStatePosition | voice, reinterpret_cast<uint32_t*>(raw)));
  Position p{};
  // The state is packed as flags at byte 0, error at 2, source at 4, position at 8 and played at
  // 16; bytes 12 to 15 are skipped.
  std::memcpy(&p.flags, raw, 2);
  std::memcpy(&p.error, raw + 2, 2);
  std::memcpy(&p.source, raw + 4, 4);
  std::memcpy(&p.position, raw + 8, 4);
  std::memcpy(&p.played, raw + 16, 8);
  return p;
}

SynthSource PcmSource(const void* data, uint32_t length, uint8_t format) {
  // `length` counts samples, not bytes. The entry holds a bare address, so the caller must keep
  // the data alive while a voice plays it.
  return SynthSource{0, format, kSynthNextEnd, 0, length, reinterpret_cast<uintptr_t>(data), 0,
                     0, 1};
}

}  // namespace nuv::testing

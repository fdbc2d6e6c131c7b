// A CORE and BUSS with one SYNTH rack and nothing after it, so that a test
// reads the voices' mix straight from the bus buffers, one sub-block of 256
// frames per render.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sound/nuv/synth/synth_rack.h"
#include "sound/nuv/synth/synth_records.h"
#include "tests/sound/nuv/nuv_test_support.h"

namespace nuv::testing {

inline constexpr char kSynthTestConfig[] =
    "numVoices=4 numVoiceSources=4 numVoiceEnvelopes=4 numVoiceFilters=2 numVoiceVolumes=2 "
    "numVoiceSends=2";
inline constexpr uint32_t kSubBlock = 256;

class SynthFixture {
 public:
  explicit SynthFixture(const char* config = kSynthTestConfig, uint32_t busses = 2);

  AsHandle* handle() const { return synth_; }
  SynthRack* rack() const { return reinterpret_cast<SynthRack*>(synth_); }
  TestGraph& graph() { return graph_; }

  // Writes source `index` of the voice's list.
  void SetSource(uint32_t voice, uint32_t index, const SynthSource& source);
  void Event(uint32_t voice, int32_t value);
  void KeyOn(uint32_t voice) { Event(voice, kSynthEventKeyOn); }

  template <typename T, typename Change>
  void Write(uint32_t kind, uint32_t voice, Change write) {
    WriteRecord<T>(synth_, (kind << 16) | voice, write);
  }

  // Renders `blocks` sub-blocks and answers bus `bus`, channel `channel` of
  // each, one after the other.
  std::vector<int32_t> Render(uint32_t blocks, uint32_t bus = 0, uint32_t channel = 0);

  // The 0x3001 state: flags, error, source, position, played.
  struct Position {
    uint16_t flags;
    int16_t error;
    uint32_t source;
    uint32_t position;
    uint64_t played;
  };
  Position QueryPosition(uint32_t voice);

  SynthVoiceParams* Params(uint32_t voice) { return SynthParamsBlock(rack(), voice); }
  SynthVoiceState* State(uint32_t voice) { return SynthStateBlock(rack(), voice); }

 private:
  TestGraph graph_;
  AsHandle* synth_ = nullptr;
};

// A source entry that plays `data` once.
SynthSource PcmSource(const void* data, uint32_t length, uint8_t format = kSynthFormatPcm16Le);

}  // namespace nuv::testing

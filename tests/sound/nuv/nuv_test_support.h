// Fixtures of the sound library's tests: module objects built in memory of
// exactly their measured size, graphs of CORE, BUSS and racks wired as a
// test needs them, and a recorder of the library's messages.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sound/nuv/core/as_handle.h"
#include "sound/nuv/port/as_port.h"

namespace nuv::testing {

// Owns the memory of the objects it builds, each block exactly the measured
// size (so AddressSanitizer sees any access past it).
class ModuleMemory {
 public:
  // Measures and builds; fails the test (and answers null) on any error.
  AsHandle* Create(AsHandle* parent, const char* class_name, const char* config);
  uint32_t SizeOf(const char* class_name, const char* config);

 private:
  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
};

// Records every message of the library while alive.
class MessageRecorder {
 public:
  struct Message {
    int32_t level;
    int32_t code;
    std::string text;
  };
  MessageRecorder();
  ~MessageRecorder();
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  std::vector<Message> Messages() const;
  void Clear();
};

// A CORE with a BUSS and racks, destroyed with the fixture.
class TestGraph {
 public:
  TestGraph(const char* core_config, const char* buss_config);
  ~TestGraph();
  TestGraph(const TestGraph&) = delete;
  TestGraph& operator=(const TestGraph&) = delete;

  AsHandle* AddRack(const char* class_name, const char* config);
  // Puts the racks added so far into the CORE's table, in order.
  void SetRacks();
  AsHandle* core() const { return core_; }
  AsHandle* buss() const { return buss_; }
  ModuleMemory& memory() { return memory_; }

  // Buffer of bus b, channel c (processor 0).
  int32_t* Bus(uint32_t bus, uint32_t channel) const;
  uint32_t BusLength() const;
  void FillBus(uint32_t bus, uint32_t channel, int32_t value);
  // Renders `frames` frames into a fresh buffer of `samples_per_frame` 16-bit
  // samples a frame, filled with `fill` first.
  std::vector<int16_t> Render(uint32_t frames, uint32_t samples_per_frame = 2, int16_t fill = 0);

 private:
  ModuleMemory memory_;
  AsHandle* core_ = nullptr;
  AsHandle* buss_ = nullptr;
  std::vector<AsHandle*> racks_;
};

// Acquires a record, lets `write` change it and releases it, expecting
// success.
template <typename T, typename Write>
void WriteRecord(AsHandle* handle, uint32_t id, Write write);

// Port records of a rack: sets the mask and the given entries.
struct PortSetting {
  uint8_t bus;
  uint8_t index;
  uint8_t flag;
  float level;
};
void SetPorts(AsHandle* rack, uint32_t record_id, uint32_t mask,
              const std::vector<PortSetting>& entries);

}  // namespace nuv::testing

#include "tests/sound/nuv/nuv_test_support_inl.h"

/*
 * Builds and runs small sound graphs for the tests and records the library's messages.
 * ModuleMemory measures an object, allocates that many bytes and creates it there. TestGraph uses
 * it for the CORE, the BUSS and the racks, hands the racks to the CORE and renders through it.
 * Message recording goes through one list shared by the whole process and guarded by a mutex.
 */
#include "tests/sound/nuv/nuv_test_support.h"

#include <algorithm>
#include <mutex>

#include "sound/nuv/core/as_message.h"
#include "sound/nuv/core/as_object.h"
#include "sound/nuv/render/buss_module.h"
#include "sound/nuv/render/core_module.h"

namespace nuv::testing {
namespace {

std::mutex& RecorderMutex() {
  static std::mutex mutex;
  return mutex;
}

// The list is shared, so a second recorder alive at the same time would clear and read the
// messages of the first.
std::vector<MessageRecorder::Message>& RecordedMessages() {
  static std::vector<MessageRecorder::Message> messages;
  return messages;
}

void Record(int32_t level, int32_t code, const char* text) {
  std::lock_guard<std::mutex> lock(RecorderMutex());
  RecordedMessages().push_back({level, code, text});
}

}  // namespace

uint32_t ModuleMemory::SizeOf(const char* class_name, const char* config) {
  uint32_t size = 0;
  EXPECT_EQ(kAsOk, AsQueryMemorySize(class_name, config, &size)) << class_name;
  return size;
}

AsHandle* ModuleMemory::Create(AsHandle* parent, const char* class_name, const char* config) {
  const uint32_t size = SizeOf(class_name, config);
  if (size == 0) return nullptr;
  // Growing the vector moves the pointers but not the blocks, so handles made earlier stay valid.
  blocks_.push_back(std::make_unique<uint8_t[]>(size));
  AsHandle* handle = nullptr;
  const int32_t result = AsCreate(parent, class_name, config, blocks_.back().get(), size, &handle);
  EXPECT_EQ(kAsOk, result) << class_name << " \"" << config << "\"";
  return result == kAsOk ? handle : nullptr;
}

MessageRecorder::MessageRecorder() {
  Clear();
  EXPECT_EQ(kAsOk, AsRegisterMessageCallback(&Record));
}

MessageRecorder::~MessageRecorder() { EXPECT_EQ(kAsOk, AsUnregisterMessageCallback(&Record)); }

std::vector<MessageRecorder::Message> MessageRecorder::Messages() const {
  std::lock_guard<std::mutex> lock(RecorderMutex());
  return RecordedMessages();
}

void MessageRecorder::Clear() {
  std::lock_guard<std::mutex> lock(RecorderMutex());
  RecordedMessages().clear();
}

TestGraph::TestGraph(const char* core_config, const char* buss_config) {
  core_ = memory_.Create(nullptr, "CORE", core_config);
  if (core_ == nullptr) return;
  buss_ = memory_.Create(core_, "BUSS", buss_config);
  if (buss_ != nullptr) {
    EXPECT_EQ(kAsOk, AsCoreSetBuss(core_, buss_));
  }
}

TestGraph::~TestGraph() {
  // The tree is destroyed here, while memory_ still holds its blocks; members are freed only after
  // this body ends.
  if (core_ != nullptr) {
    EXPECT_EQ(kAsOk, AsDestroyTree(core_));
  }
}

AsHandle* TestGraph::AddRack(const char* class_name, const char* config) {
  AsHandle* rack = memory_.Create(core_, class_name, config);
  if (rack != nullptr) racks_.push_back(rack);
  return rack;
}

void TestGraph::SetRacks() {
  EXPECT_EQ(kAsOk, AsCoreSetRacks(core_, racks_.data(), static_cast<uint32_t>(racks_.size())));
}

int32_t* TestGraph::Bus(uint32_t bus, uint32_t channel) const {
  const BussBufferRecord* record = AsBussGetRecord(buss_);
  // Buffers lie bus by bus: with stereo busses, bus 2 channel 1 is buffer 5. The indices are not
  // checked against the record.
  return record->buffers[bus * record->channels + channel];
}

uint32_t TestGraph::BusLength() const { return AsBussGetRecord(buss_)->granularities; }

void TestGraph::FillBus(uint32_t bus, uint32_t channel, int32_t value) {
  int32_t* buffer = Bus(bus, channel);
  std::fill(buffer, buffer + BusLength(), value);
}

std::vector<int16_t> TestGraph::Render(uint32_t frames, uint32_t samples_per_frame, int16_t fill) {
  std::vector<int16_t> output(static_cast<size_t>(frames) * samples_per_frame, fill);
  // Only the frame count is passed, so samples_per_frame must match what the CORE writes for each
  // frame.
  EXPECT_EQ(kAsOk, AsCoreRender(core_, output.data(), frames));
  return output;
}

void SetPorts(AsHandle* rack, uint32_t record_id, uint32_t mask,
              const std::vector<PortSetting>& entries) {
  WriteRecord<PortRecord>(rack, record_id, [&](PortRecord& record) {
    // The mask is written as given, even with bits past the capacity, while entries past it are
    // dropped. Entries not listed keep their earlier values.
    record.mask = mask;
    for (size_t i = 0; i < entries.size() && i < record.capacity; ++i) {
      record.entries[i] =
          PortEntry{entries[i].bus, entries[i].index, entries[i].flag, entries[i].level};
    }
  });
}

}  // namespace nuv::testing

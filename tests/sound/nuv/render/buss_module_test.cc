/*
 * Creates BUSS modules from configuration text and checks the sample buffers they hand out and the
 * record describing them. Modules are built in ModuleMemory, read through the record or
 * AsBussGetBuffers, and ended with AsDestroyTree. The last test follows the lock, which an acquire
 * takes and a release gives back while counting a change.
 */
#include "sound/nuv/render/buss_module.h"

#include <gtest/gtest.h>

#include "sound/nuv/core/as_gates.h"
#include "sound/nuv/core/as_object.h"
#include "sound/nuv/core/nuv_result.h"
#include "tests/sound/nuv/nuv_test_support.h"

namespace nuv {
namespace {

using testing::ModuleMemory;

TEST(BussModuleTest, BuffersPerProcessorBusAndChannel) {
  ModuleMemory memory;
  AsHandle* buss =
      memory.Create(nullptr, "BUSS", "numGranularities=100 numProcessors=2 numBusses=3");
  ASSERT_NE(nullptr, buss);
  const BussBufferRecord* record = AsBussGetRecord(buss);
  EXPECT_EQ(3, record->numBusses);
  EXPECT_EQ(2, record->numChannels);
  EXPECT_EQ(100, record->numGranularities);
  EXPECT_EQ(100u, record->granularities);
  EXPECT_EQ(2u, record->channels);
  EXPECT_EQ(3u, record->busses);
  EXPECT_EQ(2u, record->processors);
  EXPECT_EQ(record->buffers, record->table);
  uint32_t busses = 0;
  EXPECT_EQ(record->buffers, AsBussGetBuffers(buss, &busses));
  EXPECT_EQ(3u, busses);
  // 2 processors × 3 busses × 2 channels make 12 buffers, the channel count being the default.
  for (uint32_t i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    const int32_t* buffer = record->buffers[i];
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(buffer) % 16);
    for (uint32_t s = 0; s < 100; ++s) ASSERT_EQ(0, buffer[s]);
    if (i > 0) {
      // The difference counts 32-bit samples, so at least 100 means that a buffer starts no
      // earlier than its predecessor ends.
      EXPECT_GE(buffer - record->buffers[i - 1], 100);
    }
  }
  EXPECT_EQ(kAsOk, AsDestroyTree(buss));
}

TEST(BussModuleTest, AlignmentToTheBufferSize) {
  struct Case {
    const char* config;
    uint32_t alignment;
  };
  // 256 samples of 4 bytes are 1024 bytes. 100 samples are 400 bytes, for which the next power of
  // two, 512, is expected. With the option at 0 the expected alignment is 16.
  const Case cases[] = {{"numGranularities=256 bussBufferAlignSize=1", 1024},
                        {"numGranularities=100 bussBufferAlignSize=4", 512},
                        {"numGranularities=2048 bussBufferAlignSize=0", 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    ModuleMemory memory;
    AsHandle* buss = memory.Create(nullptr, "BUSS", c.config);
    ASSERT_NE(nullptr, buss);
    const BussBufferRecord* record = AsBussGetRecord(buss);
    for (uint32_t i = 0; i < 2; ++i) {
      EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(record->buffers[i]) % c.alignment);
    }
    EXPECT_EQ(kAsOk, AsDestroyTree(buss));
  }
}

TEST(BussModuleTest, BufferRecord) {
  ModuleMemory memory;
  AsHandle* buss = memory.Create(nullptr, "BUSS", "");
  void* record = nullptr;
  EXPECT_EQ(kAsErrorInvalid, AsAcquireRecord(buss, 0x81010000, &record));
  EXPECT_EQ(kAsErrorInvalid, buss->ops.ReleaseRecord(buss, 0x00000000));
  ASSERT_EQ(kAsOk, AsAcquireRecord(buss, 0x81000005, &record));
  EXPECT_EQ(AsBussGetRecord(buss), record);
  EXPECT_EQ(kBussBufferRecordId, AsRecordTagOf(record)->id);
  // AsReleaseRecord gets nothing but the record, so the owner in the tag has to lead back to the
  // module.
  EXPECT_EQ(buss, AsRecordTagOf(record)->owner);
  const BussModule* module = reinterpret_cast<const BussModule*>(buss);
  EXPECT_EQ(1u, module->lock);
  EXPECT_EQ(kAsOk, AsReleaseRecord(record));
  EXPECT_EQ(0u, module->lock);
  EXPECT_EQ(1u, module->change);
  // The lock is already back at 0, so a second release is refused rather than taking the count
  // below zero.
  EXPECT_EQ(kAsErrorNotLocked, buss->ops.ReleaseRecord(buss, kBussBufferRecordId));
  EXPECT_EQ(1u, module->mutexCreated);
  EXPECT_EQ(kAsOk, AsDestroyTree(buss));
}

}  // namespace
}  // namespace nuv

/*
 * Builds port layouts and tables from configuration text and checks how record entries travel into
 * the tables. PortBlock runs one Build routine twice, first over an arena without memory to learn
 * the size, then over a buffer of that size. Most tests then write entries and a mask into the
 * layout, call the input or output update, and read levels, buses, masks and flags from the
 * tables. The others check the limits on counts and the self-relative offsets.
 */
#include "sound/nuv/port/as_port.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "sound/nuv/config/as_config.h"
#include "sound/nuv/core/arena.h"
#include "sound/nuv/core/nuv_result.h"

namespace nuv {
namespace {

// A layout and its tables (full and compact) built from one text, in memory
// of the measured size.
struct PortBlock {
  // These point into the buffer owned by memory, so they are usable only while the block lives and
  // only after a successful build.
  PortLayout* layout = nullptr;
  PortTables* tables = nullptr;
  PortTablesCompact* compact = nullptr;
  uint8_t* tables_begin = nullptr;
  size_t tables_size = 0;
  std::unique_ptr<uint8_t[]> config_memory;
  std::unique_ptr<uint8_t[]> memory;
  // A constructor cannot return a code, so it stops at the first negative one and leaves it here
  // for the test to check.
  int32_t result = 0;

  explicit PortBlock(const char* text) {
    uint32_t config_size = 0;
    result = AsConfigMeasure(text, &config_size);
    if (result < 0) return;
    config_memory = std::make_unique<uint8_t[]>(config_size);
    ConfigList* config = nullptr;
    result = AsConfigParse(text, config_memory.get(), config_size, &config);
    if (result < 0) return;
    // Without a base address the arena only adds up sizes; the pointers set in this pass are
    // replaced by the second Build.
    Arena measure;
    AsArenaInit(&measure, nullptr);
    result = Build(&measure, config);
    if (result < 0) return;
    const uint32_t total = AsArenaTotal(&measure);
    memory = std::make_unique<uint8_t[]>(total);
    Arena build;
    AsArenaInit(&build, memory.get());
    result = Build(&build, config);
  }

  // Serves both passes. They must make the same allocations in the same order, or the measured
  // total would not fit the real build.
  int32_t Build(Arena* arena, ConfigList* config) {
    layout = static_cast<PortLayout*>(AsArenaAlloc16(arena, sizeof(PortLayout), true));
    NUV_RETURN_IF_FAILED(AsPortLayoutInit(arena, config, nullptr, layout));
    tables = static_cast<PortTables*>(AsArenaAlloc16(arena, sizeof(PortTables), true));
    NUV_RETURN_IF_FAILED(AsPortTablesInit(arena, config, tables));
    // Null while measuring. The size is taken before the compact tables are allocated, so it ends
    // with the full tables and their arrays.
    if (tables != nullptr) {
      tables_begin = reinterpret_cast<uint8_t*>(tables);
      tables_size = AsArenaOffset16(arena, tables);
    }
    compact =
        static_cast<PortTablesCompact*>(AsArenaAlloc16(arena, sizeof(PortTablesCompact), true));
    return AsPortTablesInitCompact(arena, config, compact);
  }
};

TEST(AsPortTest, LayoutFromTheConfiguration) {
  PortBlock block("numInputs=3 numOutputs=1 numChannels=2");
  ASSERT_EQ(kAsOk, block.result);
  const PortLayout& layout = *block.layout;
  EXPECT_EQ(2, layout.counts.numChannels);
  EXPECT_EQ(3, layout.counts.numInputs);
  EXPECT_EQ(1, layout.counts.numOutputs);
  EXPECT_EQ(kPortInputRecordId, layout.input.tag.id);
  EXPECT_EQ(kPortOutputRecordId, layout.output.tag.id);
  // A new layout has no active port: capacity comes from the configured count, while the mask
  // starts at 0.
  EXPECT_EQ(0u, layout.input.record.mask);
  EXPECT_EQ(3, layout.input.record.capacity);
  EXPECT_EQ(1, layout.output.record.capacity);
  EXPECT_EQ(3, block.tables->counts.numInputs);
  EXPECT_EQ(1, block.compact->counts.numOutputs);
}

TEST(AsPortTest, CountsAreBytes) {
  // One above a byte's range, one below it and one far above; 255 and 0 further down are the
  // accepted ends.
  for (const char* text : {"numInputs=256", "numOutputs=-1", "numChannels=300"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(kAsErrorConfig, PortBlock(text).result);
  }
  EXPECT_EQ(kAsOk, PortBlock("numInputs=255 numOutputs=0").result);
}

TEST(AsPortTest, LevelsConvertToSaturatedQ12) {
  struct Case {
    float level;
    int16_t q12;
  };
  // The stored value is level × 4096: 8.0 would be 32768 and is clipped to 32767, and -0.0003
  // gives -1.2288, which becomes -1 and not the floor, -2.
  const Case cases[] = {{1.0f, 4096},     {0.5f, 2048},     {0.0f, 0},       {-1.0f, -4096},
                        {8.0f, 32767},    {7.9998f, 32767}, {100.0f, 32767}, {-8.0f, -32768},
                        {-20.0f, -32768}, {0.00012f, 0},    {-0.0003f, -1}};
  PortBlock block("numInputs=1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    block.layout->input.record.mask = 1;
    block.layout->input.record.entries[0] = PortEntry{2, 1, 0, c.level};
    AsPortUpdateInputs(block.layout, block.tables);
    EXPECT_EQ(c.q12, block.tables->inLevel[0]);
    EXPECT_EQ(2, block.tables->inBus[0]);
    EXPECT_EQ(1, block.tables->inIndex[0]);
  }
}

TEST(AsPortTest, OnlyActiveEntriesAreCopiedAndOutputsCollectFlags) {
  PortBlock block("numOutputs=3");
  PortRecord& record = block.layout->output.record;
  record.entries[0] = PortEntry{1, 0, 1, 1.0f};
  record.entries[1] = PortEntry{2, 0, 1, 0.5f};
  record.entries[2] = PortEntry{3, 0, 0, 0.25f};
  // Entries 0 and 2 are active. Entry 1 has its flag set but is inactive, so only bit 0 reaches
  // outFlags.
  record.mask = 0b101;
  AsPortUpdateOutputs(block.layout, block.tables);
  EXPECT_EQ(0b101u, block.tables->outMask);
  EXPECT_EQ(0b001u, block.tables->outFlags);
  EXPECT_EQ(4096, block.tables->outLevel[0]);
  EXPECT_EQ(0, block.tables->outLevel[1]);  // inactive: keeps its old value
  EXPECT_EQ(1024, block.tables->outLevel[2]);
  // With no active entry the flags are built anew as 0, while the levels from the previous update
  // stay in place.
  record.mask = 0;
  AsPortUpdateOutputs(block.layout, block.tables);
  EXPECT_EQ(0u, block.tables->outFlags);
  EXPECT_EQ(1024, block.tables->outLevel[2]);
}

// Mask bits at or beyond the number of ports name no entry.
TEST(AsPortTest, MaskBitsBeyondTheCapacityAreIgnored) {
  PortBlock block("numInputs=2");
  block.layout->input.record.entries[0] = PortEntry{0, 0, 0, 1.0f};
  block.layout->input.record.entries[1] = PortEntry{1, 0, 0, 1.0f};
  block.layout->input.record.mask = 0xFFFFFFFF;
  AsPortUpdateInputs(block.layout, block.tables);
  EXPECT_EQ(0b11u, block.tables->inMask);
  EXPECT_EQ(3u, AsPortMaskBelow(0xFF, 2));
  // A full width of 32 has its own check because shifting a 32-bit value by 32 is undefined in
  // C++.
  EXPECT_EQ(0xFFFFFFFFu, AsPortMaskBelow(0xFFFFFFFF, 32));
  // The result is also held to 32, the number of bits in a mask, even where both arguments are
  // larger.
  EXPECT_EQ(32u, AsPortLimit(200, 100));
  EXPECT_EQ(3u, AsPortLimit(3, 100));
}

// The offsets are counted from their own fields, so a copy of the block
// reaches its own arrays.
TEST(AsPortTest, SelfRelativeOffsetsSurviveACopy) {
  PortBlock block("numInputs=2 numOutputs=2");
  block.layout->input.record.mask = 0b11;
  block.layout->input.record.entries[1] = PortEntry{7, 0, 0, 0.75f};
  AsPortUpdateInputs(block.layout, block.tables);
  std::vector<uint8_t> copy(block.tables_begin, block.tables_begin + block.tables_size);
  const PortTables* moved = reinterpret_cast<const PortTables*>(copy.data());
  const uint8_t* bus = AsSelfRelative<const uint8_t>(moved->offsets.inBus);
  const int16_t* level = AsSelfRelative<const int16_t>(moved->offsets.inLevel);
  EXPECT_GE(reinterpret_cast<const uint8_t*>(level), copy.data());
  // Two 16-bit levels take 4 bytes, so their end may equal the end of the copy but not pass it.
  EXPECT_LT(reinterpret_cast<const uint8_t*>(level) + 4, copy.data() + copy.size() + 1);
  EXPECT_EQ(7, bus[1]);
  EXPECT_EQ(3072, level[1]);
  // In the block itself, the table's own members and its offsets must lead to the same arrays.
  EXPECT_EQ(block.tables->inLevel, AsSelfRelative<int16_t>(block.tables->offsets.inLevel));
  EXPECT_EQ(block.tables->outBus, AsSelfRelative<uint8_t>(block.tables->offsets.outBus));
}

}  // namespace
}  // namespace nuv

// The sound table of containers: the process's one sound block and its
// fallback to the heap, stereo items, and the mapped table of memory
// containers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/resource/container/container_result.h"
#include "framework/resource/container/container_sound_block.h"
#include "framework/resource/container/resource_container.h"
#include "framework/resource/cxml/cxml_result.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "platform/sysmem/sysmem_testing.h"
#include "platform/sysmem/tov_sysmem.h"
#include "tests/framework/resource/container/container_fixture.h"
#include "tests/support/temp_unit.h"

namespace qel {
namespace {

using qel::testing::Bytes;
using qel::testing::ContainerFixture;
using qel::testing::Id;

// Checks where a container's sounds end up: in the one block the process has, on the heap, or in
// place inside a memory image. Most tests build a fixture, open it through FromFile, load the
// sounds with flags that choose the place, then look at the table and the block's owner. That
// owner is shared by the whole process, so a test must leave the block free, by FreeSounds or by
// destroying the container, before another can expect to get it.
class ContainerSoundsTest : public ::testing::Test {
 protected:
  // Writes the built container to the temporary unit and opens it by its device path. Two
  // containers in one test need different names, or the second write would go to the first one's
  // file.
  std::unique_ptr<ResourceContainer> FromFile(const ContainerFixture& fixture,
                                              const std::string& name = "c.rco") {
    const std::vector<uint8_t> bytes = fixture.Build();
    unit_.WriteFile("ud0/" + name, std::string(bytes.begin(), bytes.end()));
    return UniqueForTest<ResourceContainer>(("ud0:" + name).c_str(), ResourceContainerOptions{});
  }
  // One single-part sound followed by one in two parts. The sizes 5000, 100 and 30 are not
  // multiples of 64, so the padding between parts shows in the addresses, and the order matters to
  // the test that measures them.
  static ContainerFixture Sounds() {
    ContainerFixture fixture;
    fixture.AddSound("beep", Bytes(5000, 1), 48000, "sound/wav");
    fixture.AddStereoSound("music", Bytes(100, 2), Bytes(30, 3));
    return fixture;
  }

  qrt_test::TempUnit unit_;
};

TEST_F(ContainerSoundsTest, SoundsGoToTheProcessBlock) {
  // Counted before the container exists, so the checks below are relative and blocks that were
  // already live do not matter.
  const int before = platform::SysmemLiveBlocks();
  auto c = FromFile(Sounds());
  ASSERT_EQ(0, c->GetLoadError());
  ASSERT_EQ(kContainerOk, c->LoadSounds(64, nullptr, true, true));
  EXPECT_TRUE(c->SoundsInBlock());
  EXPECT_EQ(c.get(), ContainerSoundBlock::Owner());
  EXPECT_EQ(before + 1, platform::SysmemLiveBlocks());
  const uint8_t* left = nullptr;
  const uint8_t* right = nullptr;
  uint32_t left_size = 0;
  uint32_t right_size = 0;
  int32_t rate = 0;
  // Starts at a value no check expects, so the 0 below must have been written by GetSound.
  int32_t kind = -2;
  ASSERT_EQ(kContainerOk,
            c->GetSound(Id("beep"), &left, &left_size, &right, &right_size, &rate, &kind));
  EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(left) % ContainerSoundBlock::kGranule);
  EXPECT_EQ(5000u, left_size);
  EXPECT_EQ(nullptr, right);
  EXPECT_EQ(0u, right_size);
  EXPECT_EQ(48000, rate);
  EXPECT_EQ(0, kind);
  EXPECT_EQ(0, std::memcmp(left, Bytes(5000, 1).data(), 5000));
  // Kept because the next lookup overwrites left, and the distance between the two sounds is
  // checked.
  const uint8_t* beep = left;
  ASSERT_EQ(kContainerOk,
            c->GetSound(Id("music"), &left, &left_size, &right, &right_size, &rate, &kind));
  EXPECT_EQ(beep + 5056, left);  // 5000 raised to 64
  // The left part's 100 bytes are raised to 128, two steps of 64, before the right part starts.
  EXPECT_EQ(left + 128, right);
  EXPECT_EQ(30u, right_size);
  EXPECT_EQ(0, std::memcmp(right, Bytes(30, 3).data(), 30));
  EXPECT_EQ(1, kind);
  EXPECT_EQ(44100, rate);
  c->FreeSounds(nullptr, true, true);
  EXPECT_EQ(nullptr, ContainerSoundBlock::Owner());
  EXPECT_EQ(before, platform::SysmemLiveBlocks());
  // The outputs still hold the values for "music" here, so the null pointer and zero rate below
  // show that a failed lookup clears them.
  EXPECT_EQ(kContainerErrorNoEntry,
            c->GetSound(Id("beep"), &left, &left_size, &right, &right_size, &rate, &kind));
  EXPECT_EQ(nullptr, left);
  EXPECT_EQ(0, rate);
}

TEST_F(ContainerSoundsTest, BlockIsRaisedToWholePages) {
  // With a single sound, offsets from its start are also offsets into the block, which the read at
  // 8191 relies on.
  ContainerFixture fixture;
  fixture.AddSound("beep", Bytes(5000, 1));
  auto c = FromFile(fixture);
  // The block's size is 8192: the last byte of the second page is writable
  // memory of the block (the sanitizers see the mapping), the sound ends at
  // 5000.
  ASSERT_EQ(kContainerOk, c->LoadSounds(0, nullptr, true, true));
  const uint8_t* left = nullptr;
  uint32_t size = 0;
  ASSERT_EQ(kContainerOk,
            c->GetSound(Id("beep"), &left, &size, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(0, left[8191]);
}

// A second file container asking for the block while the first holds it
// loads its sounds into the heap and leaves the first one's block alone.
TEST_F(ContainerSoundsTest, SecondContainerFallsBackToTheHeap) {
  auto first = FromFile(Sounds(), "a.rco");
  auto second = FromFile(Sounds(), "b.rco");
  ASSERT_EQ(kContainerOk, first->LoadSounds(64, nullptr, true, true));
  ASSERT_EQ(kContainerOk, second->LoadSounds(64, nullptr, true, true));
  EXPECT_TRUE(first->SoundsInBlock());
  EXPECT_TRUE(second->SoundsInHeap());
  EXPECT_EQ(first.get(), ContainerSoundBlock::Owner());
  const uint8_t* left = nullptr;
  uint32_t size = 0;
  ASSERT_EQ(kContainerOk,
            second->GetSound(Id("beep"), &left, &size, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(0, std::memcmp(left, Bytes(5000, 1).data(), 5000));
  // Passes the same flags as its load although its sounds are on the heap; this must not release
  // the block the first container owns.
  second->FreeSounds(nullptr, true, true);
  EXPECT_EQ(first.get(), ContainerSoundBlock::Owner());
  // Looked up again to show that neither the second load nor its free disturbed the bytes in the
  // block.
  ASSERT_EQ(kContainerOk,
            first->GetSound(Id("beep"), &left, &size, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(0, std::memcmp(left, Bytes(5000, 1).data(), 5000));
  first.reset();  // destroying the holder gives the block back
  EXPECT_EQ(nullptr, ContainerSoundBlock::Owner());
}

TEST_F(ContainerSoundsTest, BlockFailures) {
  auto c = FromFile(Sounds());
  // The shared kind attaches a block the system made; without one, the heap.
  ASSERT_EQ(kContainerOk, c->LoadSounds(64, nullptr, false, true));
  EXPECT_TRUE(c->SoundsInHeap());
  c->FreeSounds(nullptr, false, true);
  // A block of its own that the platform refuses: its code.
  platform::SysmemFailAllocation(1);
  // A refused allocation is reported to the caller, unlike a block held by another container,
  // where loading falls back to the heap and succeeds.
  EXPECT_EQ(kTovSysmemErrorNoMemory, c->LoadSounds(64, nullptr, true, true));
  // Turns the forced failure off again before the next load.
  platform::SysmemFailAllocation(0);
  EXPECT_EQ(nullptr, ContainerSoundBlock::Owner());
  // Without the block asked for, the heap.
  ASSERT_EQ(kContainerOk, c->LoadSounds(64, nullptr, true, false));
  EXPECT_TRUE(c->SoundsInHeap());
}

// Each case adds one bad sound behind the two good ones from Sounds, so loading fails with valid
// items already in the table. The same container is then loaded again without the block and must
// give the same code, so the result does not depend on where the sounds were to go.
TEST_F(ContainerSoundsTest, FailingItemsLeaveNoTableAndNoBlock) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*add)(ContainerFixture*);
    int32_t expected;
  };
  const Case cases[] = {
      {"left without right",
       [](ContainerFixture* f) {
         // A left file makes the right one required; id, rate and type are all present, so the
         // missing part is the only reason to fail.
         f->Table("sounddatatable")
             .AddChild("sound")
             .IdIntOf("id", "x")
             .File("left", Bytes(4, 0))
             .Int("rate", 1)
             .String("type", "sound/wav");
       },
       kCxmlErrorNotFound},
      {"no rate",
       [](ContainerFixture* f) {
         f->Table("sounddatatable")
             .AddChild("sound")
             .IdIntOf("id", "x")
             .File("src", Bytes(4, 0))
             .String("type", "sound/wav");
       },
       kCxmlErrorNotFound},
      {"rate of another type",
       [](ContainerFixture* f) {
         // The rate is there but stored as a float, which gives a wrong type error and not the not
         // found error of a missing rate.
         f->Table("sounddatatable")
             .AddChild("sound")
             .IdIntOf("id", "x")
             .File("src", Bytes(4, 0))
             .Float("rate", 1)
             .String("type", "sound/wav");
       },
       kCxmlErrorWrongType},
      {"no id",
       [](ContainerFixture* f) {
         f->Table("sounddatatable")
             .AddChild("sound")
             .File("src", Bytes(4, 0))
             .Int("rate", 1)
             .String("type", "sound/wav");
       },
       kCxmlErrorNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built afresh for every case, so bad items do not pile up from one case to the next.
    ContainerFixture fixture = Sounds();
    c.add(&fixture);
    auto container = FromFile(fixture);
    EXPECT_EQ(c.expected, container->LoadSounds(64, nullptr, true, true));
    EXPECT_EQ(0, container->GetSoundCount());
    EXPECT_EQ(nullptr, ContainerSoundBlock::Owner());
    EXPECT_EQ(c.expected, container->LoadSounds(64, nullptr, true, false));
    EXPECT_FALSE(container->SoundsInHeap());
  }
}

// Items marked to be skipped take no room in the block, so filling skips
// them too: the block is never written past.
TEST_F(ContainerSoundsTest, SkippedItemsTakeNoRoom) {
  ContainerFixture fixture;
  // Put first and made far larger than the other sound: if sizing left it out but filling did not,
  // its 9000 bytes would run past the room counted for 100.
  fixture.AddSound("big", Bytes(9000, 1)).String("ignore_make_surface_first", "on");
  fixture.AddSound("small", Bytes(100, 2));
  auto c = FromFile(fixture);
  ASSERT_EQ(kContainerOk, c->LoadSounds(64, nullptr, true, false));
  ASSERT_EQ(1, c->GetSoundCount());
  // The table holds loaded sounds only, so "small" is at index 0 although it comes second in the
  // container.
  EXPECT_EQ(Id("small"), c->GetSoundTable()[0].id);
}

TEST_F(ContainerSoundsTest, MemoryContainersMapTheirSounds) {
  // Declared before the container so that it outlives it; the mapped sounds point into these
  // bytes.
  const std::vector<uint8_t> image = Sounds().Build();
  ResourceContainer c(image.data(), static_cast<uint32_t>(image.size()),
                      ResourceContainerOptions{});
  // For a container in memory this succeeds without filling the table, even with the block asked
  // for; MapSounds is the call that makes the sounds available.
  EXPECT_EQ(kContainerOk, c.LoadSounds(64, nullptr, true, true));
  EXPECT_EQ(0, c.GetSoundCount());
  ASSERT_EQ(kContainerOk, c.MapSounds(64));
  ASSERT_EQ(2, c.GetSoundCount());
  const uint8_t* left = nullptr;
  const uint8_t* right = nullptr;
  uint32_t left_size = 0;
  uint32_t right_size = 0;
  ASSERT_EQ(kContainerOk,
            c.GetSound(Id("music"), &left, &left_size, &right, &right_size, nullptr, nullptr));
  // Both pointers must fall inside the image, which shows that the sounds were mapped in place and
  // not copied.
  EXPECT_GE(left, image.data());
  EXPECT_LT(right, image.data() + image.size());
  EXPECT_EQ(0, std::memcmp(right, Bytes(30, 3).data(), 30));
  EXPECT_EQ(nullptr, ContainerSoundBlock::Owner());
}

}  // namespace
}  // namespace qel

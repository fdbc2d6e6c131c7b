/*
 * Runs GraphMem against a fake GPU device that records the calls it gets, so a block is judged by
 * the names, arguments and order of the calls it caused. Alloc is expected to take a block, ask
 * for its base and map it by the chosen kind; Free unmaps and releases it. The list of blocks is
 * static and shared by the tests, so the fixture checks after each one that it is empty. Init and
 * Term are tested last, through the two heaps they make and expire.
 */
#include "framework/graphics/arl/rvx/graph_mem.h"

#include <gtest/gtest.h>

#include "tests/framework/graphics/fake_gpu_device.h"

namespace qel {
namespace {

class GraphMemTest : public testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(0u, GraphMem::ListedBlocksForTesting()); }
  test::FakeGpuDevice gpu_;
};

TEST_F(GraphMemTest, SizesRoundByTheirMemoryType) {
  struct Case {
    const char* name;
    int32_t kind;
    uint32_t size;
    int32_t selector;
    uint32_t type, rounded;
  };
  // Sizes round up to a unit that goes with the memory type: 1 byte of kind 1 becomes 262144,
  // while 4097 bytes of kind 0 pass one unit of 4096 and become 8192. Selector 1 overrides the
  // kind: the same 1 byte of kind 1 then takes another type and only 4096.
  const Case cases[] = {{"1 video byte", 1, 1, 0, 0x09408060, 262144},
                        {"4097 system bytes", 0, 4097, 0, 0x0C208060, 8192},
                        {"selector 1", 1, 1, 1, 0x0CF08060, 4096},
                        {"selector 2", 0, 5000, 2, 0x0D808060, 8192}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gpu_.ClearCalls();
    GraphMemOptions options;
    options.type_selector = c.selector;
    void* base = GraphMem::Alloc(c.kind, c.size, "TovTestBlock", &options);
    ASSERT_NE(nullptr, base);
    const auto alloc = gpu_.CallsNamed("tovSysmemAllocBlock");
    ASSERT_EQ(1u, alloc.size());
    EXPECT_EQ(c.type, alloc[0].args[0]);
    EXPECT_EQ(c.rounded, alloc[0].args[1]);
    const auto map = gpu_.CallsNamed("tovRvxMapMemory");
    ASSERT_EQ(1u, map.size());
    EXPECT_EQ(c.rounded, map[0].args[1]);
    EXPECT_EQ(3u, map[0].args[2]);
    GraphMem::Free(c.kind, base);
  }
}

TEST_F(GraphMemTest, MappingKindsPickTheirCallsAndOffsets) {
  struct Case {
    int32_t kind;
    const char* map;
    const char* unmap;
  };
  // The suffixes cross over: what the E call maps is unmapped by the D call, and the reverse.
  // Kinds -1 and 3 still give a block, but one that is neither mapped nor unmapped.
  for (const Case& c : {Case{0, "tovRvxMapMemory", "tovRvxUnmapMemory"},
                        Case{1, "tovRvxMapMemoryE", "tovRvxUnmapMemoryD"},
                        Case{2, "tovRvxMapMemoryD", "tovRvxUnmapMemoryE"},
                        Case{-1, nullptr, nullptr}, Case{3, nullptr, nullptr}}) {
    SCOPED_TRACE(c.kind);
    gpu_.ClearCalls();
    GraphMemOptions options;
    options.mapping_kind = c.kind;
    // A marker value: reading 0 afterwards for kinds 0, -1 and 3 shows that Alloc writes the field
    // even where the mapping yields no offset.
    options.out_offset = 77;
    void* base = GraphMem::Alloc(0, 100, "TovTestBlock", &options);
    ASSERT_NE(nullptr, base);
    GraphMem::Free(0, base);
    std::vector<std::string> expected = {"tovSysmemAllocBlock", "tovSysmemGetBlockBase"};
    if (c.map != nullptr) expected.push_back(c.map);
    if (c.unmap != nullptr) expected.push_back(c.unmap);
    expected.push_back("tovSysmemFreeBlock");
    EXPECT_EQ(expected, gpu_.CallNames());
    EXPECT_EQ(c.kind == 1 || c.kind == 2, options.out_offset >= 0x10000u);
    EXPECT_EQ(c.kind != 1 && c.kind != 2, options.out_offset == 0u);
  }
}

TEST_F(GraphMemTest, EveryFailureLeavesNothingBehind) {
  EXPECT_EQ(nullptr, GraphMem::Alloc(0, 0, "TovTestBlock", nullptr));
  EXPECT_TRUE(gpu_.Calls().empty());
  for (const char* call : {"tovSysmemAllocBlock", "tovSysmemGetBlockBase", "tovRvxMapMemory"}) {
    SCOPED_TRACE(call);
    // The later the failing step, the more Alloc has to undo: when the map call fails, the block
    // already exists and must be released again.
    gpu_.FailCall(call, 1, static_cast<int32_t>(0x80020002));
    EXPECT_EQ(nullptr, GraphMem::Alloc(0, 100, "TovTestBlock", nullptr));
    EXPECT_EQ(0u, gpu_.LiveBlocks());
    EXPECT_EQ(0u, GraphMem::ListedBlocksForTesting());
  }
}

TEST_F(GraphMemTest, SameNamesAreDistinctBlocksAndASecondFreeDoesNothing) {
  void* a = GraphMem::Alloc(0, 16384, "TovQelRvxRingFragUsse", nullptr);
  void* b = GraphMem::Alloc(0, 262144, "TovQelRvxRingFragUsse", nullptr);
  ASSERT_NE(a, b);
  EXPECT_EQ(2u, GraphMem::ListedBlocksForTesting());
  // Blocks are found by their base address, as both carry the same name; freeing one must leave
  // the other listed.
  GraphMem::Free(0, a);
  gpu_.ClearCalls();
  GraphMem::Free(0, a);
  GraphMem::Free(0, nullptr);
  EXPECT_TRUE(gpu_.Calls().empty());
  GraphMem::Free(1, b);  // the kind is not used
  EXPECT_EQ(0u, gpu_.LiveBlocks());
}

TEST_F(GraphMemTest, InitBuildsTwoHeapsAndTheSystemFlagChangesSystemBlocks) {
  GraphMem::Init(65536, 262144, true);
  EXPECT_FALSE(GraphMem::GetSystemHeap().Expired());
  EXPECT_FALSE(GraphMem::GetVideoHeap().Expired());
  const auto alloc = gpu_.CallsNamed("tovSysmemAllocBlock");
  ASSERT_EQ(2u, alloc.size());
  // The true flag changes the system type from 0x0C208060, seen in the rounding test, to
  // 0x0E208050; the video type stays as it was.
  EXPECT_EQ(0x0E208050u, alloc[0].args[0]);
  EXPECT_EQ("TovQelGraphMemSystem", alloc[0].text);
  EXPECT_EQ(0x09408060u, alloc[1].args[0]);
  EXPECT_EQ("TovQelGraphMemVideo", alloc[1].text);
  void* block = GraphMem::GetSystemHeap().Lock()->Alloc(100);
  EXPECT_NE(nullptr, block);
  GraphMem::GetSystemHeap().Lock()->Free(block);
  GraphMem::Term();
  EXPECT_TRUE(GraphMem::GetSystemHeap().Expired());
  EXPECT_EQ(0u, gpu_.LiveBlocks());

  // A heap size of 0 builds no heap of that kind, and its reference stays expired.
  GraphMem::Init(0, 65536, false);
  EXPECT_TRUE(GraphMem::GetSystemHeap().Expired());
  EXPECT_FALSE(GraphMem::GetVideoHeap().Expired());
  GraphMem::Term();
}

}  // namespace
}  // namespace qel

/*
 * Starts and stops QglContext on a fake GPU device and compares the recorded calls, their
 * arguments and the blocks left over. GraphMem::Init has to come before Create, because the
 * context's own data comes from the heaps it builds, and Destroy has to come before
 * GraphMem::Term. Failures are planned on the device or in the global heap, and a failed start
 * must leave no context and no extra block behind. The matrix stacks are then tested on their own,
 * without a device, down to a stack that got no room for its entries.
 */
#include "framework/graphics/arl/rvx/qgl_context.h"

#include <gtest/gtest.h>

#include <optional>

#include "framework/graphics/arl/rvx/default_texture_makers.h"
#include "framework/graphics/arl/rvx/qgl_index_buffer.h"
#include "framework/graphics/arl/rvx/qgl_result.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/heap/heap_fault.h"
#include "platform/kernel/debug_capture.h"
#include "tests/framework/graphics/fake_gpu_device.h"

namespace qel {
namespace {

struct MakerCall {
  uint32_t colour;
  int32_t width, height;
  bool noise;
  // A bare pointer, kept for comparing only: a counted reference in the global list would keep the
  // allocator alive after its context is gone.
  QglBufferAllocator* allocator;
};
// Solid and Noise are handed over as plain function addresses and have no object to record into,
// hence a global list that SetUp empties.
std::vector<MakerCall> g_maker_calls;

SharedRef<QglTexture> Solid(SharedRef<QglBufferAllocator> allocator, uint32_t colour, int32_t w,
                            int32_t h, uint32_t) {
  g_maker_calls.push_back({colour, w, h, false, allocator.Get()});
  return SharedRef<QglTexture>::Adopt(NewForTest<QglTextureRef>(allocator));
}
SharedRef<QglTexture> Noise(SharedRef<QglBufferAllocator> allocator, int32_t w, int32_t h,
                            uint32_t) {
  g_maker_calls.push_back({0, w, h, true, allocator.Get()});
  return SharedRef<QglTexture>::Adopt(NewForTest<QglTextureRef>(allocator));
}

class QglContextTest : public testing::Test {
 protected:
  void SetUp() override { g_maker_calls.clear(); }
  void TearDown() override {
    // The makers are global too. Left installed, they would give textures to the next test's
    // context, and the test that expects no white texture would fail.
    SetDefaultTextureMakers(nullptr, nullptr);
    EXPECT_EQ(nullptr, QglContext::Get());
    EXPECT_EQ(0u, gpu_.LiveBlocks());
    EXPECT_EQ(0u, gpu_.MappedRanges());
  }
  test::FakeGpuDevice gpu_;
  QglContextParams params_{4194304, 0};
};

TEST(QglRingSizesTest, Figures) {
  const QglRingSizes sizes = QglContext::RingSizes(4194304);
  EXPECT_EQ(131072, sizes.first);
  EXPECT_EQ(2998272, sizes.second);
  EXPECT_EQ(1048576, sizes.third);
  // What the three shares leave over: 131072 + 2998272 + 1048576 is 4177920, which is 16384 short
  // of 4194304.
  EXPECT_EQ(16384, 4194304 - sizes.first - sizes.second - sizes.third);
  // A quarter that is not a multiple of 4096 loses its remainder.
  const QglRingSizes odd = QglContext::RingSizes(4194304 + 4 * 1000);
  EXPECT_EQ(0, odd.second % 4096);
  // The size here is 4198304 and its quarter 1049576, which is 1000 more than 256 x 4096; cutting
  // those 1000 bytes gives 1048576 again.
  EXPECT_EQ(1048576, odd.third);
}

TEST_F(QglContextTest, InitRunsInOrderAndTermUndoesIt) {
  EXPECT_EQ(nullptr, QglContext::Get());
  GraphMem::Init(1 << 20, 0, false);
  // Building the system heap takes a block of its own, so the record is cleared to make the
  // expected list start with Create.
  gpu_.ClearCalls();
  // Success is answered with a positive figure, not with 0, which is why the other tests only ask
  // for a result of at least 0.
  EXPECT_EQ(2048, QglContext::Create(&params_));
  QglContext* context = QglContext::Get();
  ASSERT_NE(nullptr, context);
  const std::vector<std::string> block = {"tovSysmemAllocBlock", "tovSysmemGetBlockBase"};
  std::vector<std::string> expected;
  auto add = [&](std::initializer_list<const char*> names) {
    for (const char* n : names) expected.push_back(n);
  };
  add({"tovSysmemAllocBlock", "tovSysmemGetBlockBase", "tovRvxMapMemory"});     // ring buffer
  add({"tovSysmemAllocBlock", "tovSysmemGetBlockBase", "tovRvxMapMemoryD"});    // fragment ring
  // The context is created on the two rings above and the patcher on the three memories below, so
  // each creating call has to follow its allocations.
  add({"tovRvxCreateContext"});
  add({"tovSysmemAllocBlock", "tovSysmemGetBlockBase", "tovRvxMapMemory"});     // patcher buffer
  add({"tovSysmemAllocBlock", "tovSysmemGetBlockBase", "tovRvxMapMemoryE"});    // vertex USSE
  add({"tovSysmemAllocBlock", "tovSysmemGetBlockBase", "tovRvxMapMemoryD"});    // fragment USSE
  add({"tovRvxPatcherCreate", "tovRvxGetContextSize"});
  EXPECT_EQ(expected, gpu_.CallNames());
  const auto alloc = gpu_.CallsNamed("tovSysmemAllocBlock");
  EXPECT_EQ("TovQelRvxRingBuffer", alloc[0].text);
  EXPECT_EQ(4194304u, alloc[0].args[1]);
  // The ring buffer is mapped with 1 as its last argument, where a block with default options gets
  // 3.
  EXPECT_EQ(1u, gpu_.CallsNamed("tovRvxMapMemory")[0].args[2]);
  EXPECT_EQ("TovQelRvxRingFragUsse", alloc[1].text);
  EXPECT_EQ(16384u, alloc[1].args[1]);
  // Two blocks share this name, so only their place in the creation order tells them apart: index
  // 1 is the 16384 byte ring, index 2 the 262144 byte patcher buffer.
  EXPECT_EQ("TovQelRvxRingFragUsse", alloc[2].text);
  EXPECT_EQ(262144u, alloc[2].args[1]);
  EXPECT_EQ("TovQelRvxShaderPatcherVertUsse", alloc[3].text);
  EXPECT_EQ("TovQelRvxShaderPatcherFragUsse", alloc[4].text);

  const TovRvxContextParams& p = gpu_.last_context_params_;
  EXPECT_EQ(2048u, p.host_memory_size);
  EXPECT_EQ(131072u, p.ring0_size);
  EXPECT_EQ(2998272u, p.ring1_size);
  EXPECT_EQ(1048576u, p.ring2_size);
  EXPECT_EQ(16384u, p.fragment_usse_ring_size);
  EXPECT_EQ(262144u, gpu_.last_patcher_params_.buffer_memory_size);
  EXPECT_EQ(65536u, gpu_.last_patcher_params_.vertex_usse_memory_size);
  ASSERT_NE(nullptr, gpu_.last_patcher_params_.host_alloc);

  // The sequential index buffer holds 0 .. 65535 from the "default" allocator.
  SharedRef<QglBufferAllocator> allocator;
  context->GetDefaultAllocator(&allocator);
  EXPECT_EQ("default", std::string(allocator->GetName().CStr()));
  // 65536 indices of 2 bytes each are 131072 bytes, so the index buffer accounts for everything in
  // use; without makers no default texture adds to it.
  EXPECT_EQ(131072u, allocator->GetBytesInUse());
  const auto* indices = static_cast<const uint16_t*>(
      context->SequentialIndexBuffer()->GetBuffer()->Data());
  ASSERT_NE(nullptr, indices);
  EXPECT_EQ(65535, indices[65535]);
  EXPECT_EQ(8u, context->Projection().GetCapacity());
  EXPECT_EQ(32u, context->Model().GetCapacity());
  EXPECT_EQ(1u, context->Model().GetDepth());
  EXPECT_FALSE(context->WhiteTexture());  // no makers installed
  // Dropped before Destroy, so that the test holds no reference to the allocator while the context
  // is taken down.
  allocator = nullptr;

  gpu_.ClearCalls();
  QglContext::Destroy();
  // tovRvxFinish comes first, so that the GPU is done with the memory before it is unmapped. The
  // rest runs the start backwards: patcher, its fragment, vertex and buffer memory, the context,
  // then the fragment ring and the ring buffer.
  EXPECT_EQ((std::vector<std::string>{
                "tovRvxFinish", "tovRvxPatcherDestroy", "tovRvxUnmapMemoryE", "tovSysmemFreeBlock",
                "tovRvxUnmapMemoryD", "tovSysmemFreeBlock", "tovRvxUnmapMemory",
                "tovSysmemFreeBlock", "tovRvxDestroyContext", "tovRvxUnmapMemoryE",
                "tovSysmemFreeBlock", "tovRvxUnmapMemory", "tovSysmemFreeBlock"}),
            gpu_.CallNames());
  GraphMem::Term();
}

TEST_F(QglContextTest, DefaultTexturesComeFromTheInstalledMakers) {
  GraphMem::Init(1 << 20, 0, false);
  SetDefaultTextureMakers(&Solid, &Noise);
  ASSERT_GE(QglContext::Create(&params_), 0);
  SharedRef<QglBufferAllocator> allocator;
  QglContext::Get()->GetDefaultAllocator(&allocator);
  // The makers are called in a fixed order, two solid colours and then the noise, so the indices
  // below identify the textures.
  ASSERT_EQ(3u, g_maker_calls.size());
  EXPECT_EQ(0xFFFFFFFFu, g_maker_calls[0].colour);
  EXPECT_EQ(0x000000FFu, g_maker_calls[1].colour);
  EXPECT_EQ(16, g_maker_calls[1].width);
  EXPECT_TRUE(g_maker_calls[2].noise);
  EXPECT_EQ(64, g_maker_calls[2].height);
  for (const MakerCall& call : g_maker_calls) EXPECT_EQ(allocator.Get(), call.allocator);
  EXPECT_TRUE(QglContext::Get()->NoiseTexture());
  allocator = nullptr;
  QglContext::Destroy();
  GraphMem::Term();
}

TEST_F(QglContextTest, TheDataHeapByMode) {
  // No system heap: the video heap serves except in mode 4, where nothing does.
  GraphMem::Init(0, 1 << 20, false);
  for (int32_t mode : {0, 4}) {
    SCOPED_TRACE(mode);
    QglContextParams params{4194304, mode};
    ASSERT_GE(QglContext::Create(&params), 0);
    const void* indices = QglContext::Get()->SequentialIndexBuffer()->GetBuffer()->Data();
    // Mode 4 still starts. The lack of memory shows only as a null Data(), so a caller that reads
    // the indices has to allow for that.
    EXPECT_EQ(mode != 4, indices != nullptr);
    QglContext::Destroy();
  }
  GraphMem::Term();
}

TEST_F(QglContextTest, AFailureUndoesWhatInitMadeAndAnswersANegativeCode) {
  GraphMem::Init(1 << 20, 0, false);
  // The system heap's own block is listed already, so failures are measured against this count and
  // not against 0.
  const size_t listed = GraphMem::ListedBlocksForTesting();
  struct Case {
    const char* call;
    int nth;
    int32_t expected;
  };
  // Blocks are counted in the order of the start: ring buffer 1, fragment ring 2, patcher buffer
  // 3, vertex USSE 4. A failed allocation or mapping is answered with 0x80AF0022, whereas the
  // codes of the context and patcher calls are passed on as they are.
  const Case cases[] = {{"tovSysmemAllocBlock", 1, static_cast<int32_t>(0x80AF0022)},
                        {"tovSysmemAllocBlock", 2, static_cast<int32_t>(0x80AF0022)},
                        {"tovRvxMapMemoryD", 1, static_cast<int32_t>(0x80AF0022)},
                        {"tovRvxCreateContext", 1, kTovRvxErrorDriver},
                        {"tovSysmemAllocBlock", 4, static_cast<int32_t>(0x80AF0022)},
                        {"tovRvxMapMemoryE", 1, static_cast<int32_t>(0x80AF0022)},
                        {"tovRvxPatcherCreate", 1, kTovRvxErrorInvalidArgument}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " #" + std::to_string(c.nth));
    // The fourth letter tells tovRvx calls from tovSysmem calls. A tovRvx call fails with the
    // expected code itself; tovSysmemAllocBlock fails with 0x80020002, which Create must turn into
    // 0x80AF0022.
    gpu_.FailCall(c.call, c.nth, c.expected < 0 && c.call[3] == 'R' ? c.expected
                                                                   : static_cast<int32_t>(0x80020002));
    EXPECT_EQ(c.expected, QglContext::Create(&params_));
    EXPECT_EQ(nullptr, QglContext::Get());
    EXPECT_EQ(listed, GraphMem::ListedBlocksForTesting());
  }
  // No call is made to fail here: the size of 4096 alone has to make the start fail.
  QglContextParams tiny{4096, 0};
  EXPECT_EQ(static_cast<int32_t>(0x80AF0022), QglContext::Create(&tiny));
  GraphMem::Term();
}

// A matrix stack whose entries found no room holds only its first entry, so
// every camera scene that pushes through it would draw nothing: a context
// that starts has all four stacks whole. Every heap request of the start
// fails in turn.
TEST_F(QglContextTest, AContextThatStartsHasItsMatrixStacksWhole) {
  GraphMem::Init(1 << 20, 0, false);
  // A first run that refuses nothing and only counts. The plan is cleared before Destroy, so that
  // the count covers the requests of the start alone.
  SetHeapFault(HeapFaultPlan{HeapFaultMode::kCount, 0});
  ASSERT_GE(QglContext::Create(&params_), 0);
  ClearHeapFault();
  QglContext::Destroy();
  const uint64_t requests = HeapFaultRequests();
  int refused = 0;
  for (uint64_t n = 1; n <= requests; ++n) {
    SCOPED_TRACE(n);
    SetHeapFault(HeapFaultPlan{HeapFaultMode::kOnce, n});
    const int32_t rc = QglContext::Create(&params_);
    ClearHeapFault();
    // Both outcomes are allowed for a refused request: the start fails and leaves no context, or
    // it succeeds and its stacks are whole. A start that succeeds with a cut stack is the case to
    // catch.
    if (rc < 0) {
      ++refused;
      EXPECT_EQ(kQglErrorNoMemory, rc);
      EXPECT_EQ(nullptr, QglContext::Get());
      continue;
    }
    QglContext* context = QglContext::Get();
    ASSERT_NE(nullptr, context);
    for (const MatrixStack* stack :
         {&context->Projection(), &context->Model(), &context->View(), &context->Texture()}) {
      EXPECT_TRUE(stack->IsWhole()) << stack->GetName().CStr();
    }
    QglContext::Destroy();
  }
  // Guards against a loop that proves nothing, for example because no request was counted or no
  // refusal ever reached Create.
  EXPECT_GT(refused, 0);
  GraphMem::Term();
}

TEST(MatrixStackTest, LoadIdentityResetsOnlyTheTop) {
  MatrixStack stack("Model", 32);
  EXPECT_EQ(1u, stack.GetDepth());
  // The matrix and its flag are spoiled by hand, so that the checks below can only pass if
  // LoadIdentity rewrites them.
  stack.Top().matrix.m[12] = 5.0f;
  stack.Top().identity = 0;
  stack.LoadIdentity();
  EXPECT_EQ(0.0f, stack.Top().matrix.m[12]);
  EXPECT_EQ(1.0f, stack.Top().inverse.m[15]);
  EXPECT_EQ(1, stack.Top().identity);
  EXPECT_EQ(0u, stack.Top().index);
  EXPECT_EQ("Model", std::string(stack.GetName().CStr()));
}

TEST(MatrixStackTest, PushCopiesTheTopWithoutItsInverse) {
  MatrixStack stack("Model", 3);
  MatrixStackEntry& first = stack.Top();
  Matrix4 moved = Matrix4::Identity();
  moved.m[12] = 4.0f;
  stack.LoadMatrix(moved);
  // Gives the first entry an inverse that differs from identity; the 0 found in the second entry
  // then shows that Push did not copy the -4.
  first.inverse.m[12] = -4.0f;
  ASSERT_TRUE(stack.Push());
  EXPECT_EQ(2u, stack.GetDepth());
  const MatrixStackEntry& second = stack.Top();
  EXPECT_TRUE(second.matrix == moved);
  EXPECT_EQ(0, second.identity);
  EXPECT_EQ(0, second.inverse_identity);
  EXPECT_EQ(0u, second.index);  // the entry whose inverse holds is still the first
  EXPECT_EQ(0.0f, second.inverse.m[12]);
  ASSERT_TRUE(stack.Push());
  // Depth 3 is the capacity, so the last free entry can be used.
  EXPECT_EQ(3u, stack.GetDepth());
}

// A stack whose entry array found no room still has its first entry: its
// top is always there to read and load (the matrices of a frame drawn then
// are read from it), and it is full at one entry.
TEST(MatrixStackTest, AStackWithoutRoomForItsEntriesKeepsItsFirstEntry) {
  // Held in an optional so that the stack is constructed inside the fault's scope, while the
  // checks after it run with a working heap.
  std::optional<MatrixStack> stack;
  {
    ScopedHeapFault fault(HeapFaultMode::kFromOn, 1);
    stack.emplace("Projection", 8);
  }
  ASSERT_EQ(1u, stack->GetDepth());
  // The capacity tells what the stack really holds, 1, and not the 8 that were asked for.
  EXPECT_EQ(1u, stack->GetCapacity());
  EXPECT_TRUE(stack->Top().matrix == Matrix4::Identity());
  EXPECT_EQ(1, stack->Top().identity);
  Matrix4 moved = Matrix4::Identity();
  moved.m[12] = 2.0f;
  stack->LoadMatrix(moved);
  EXPECT_TRUE(stack->Top().matrix == moved);
  platform::DebugCapture capture;
  EXPECT_FALSE(stack->Push());
  // Pop refuses at depth 1, so the first entry cannot be taken off and Top stays valid.
  EXPECT_FALSE(stack->Pop());
  EXPECT_EQ(1u, stack->GetDepth());
  // The refused push left the entry as it was.
  EXPECT_TRUE(stack->Top().matrix == moved);
  EXPECT_EQ(0, stack->Top().identity);
}

TEST(MatrixStackTest, PushOnAFullStackWritesNothingAndLogs) {
  // The first entry counts towards the capacity, so a stack of 1 is full from the start.
  MatrixStack stack("View", 1);
  platform::DebugCapture capture;
  EXPECT_FALSE(stack.Push());
  EXPECT_EQ(1u, stack.GetDepth());
  EXPECT_NE(std::string::npos, capture.Text().find("[ERROR]MatrixStack::Push"));
}

}  // namespace
}  // namespace qel

/*
 * Follows a surface through its life: creation, locking, buffer rotation, sampler and division
 * settings, resizing, colour tables and the last release. Surfaces draw their pixels from the
 * fixture's pool, and their device calls are recorded, so the tests can check both the returned
 * codes and what reached the GPU. Construction reports no code; a refused request shows as a
 * surface without buffers. Locking and resizing depend on each other, since a held lock blocks a
 * change of size.
 */
#include "framework/graphics/surface/surface.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/graphics/surface/surface_clut.h"
#include "framework/graphics/surface/surface_pool.h"
#include "framework/graphics/surface/surface_result.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/memory/ref_counted.h"
#include "tests/framework/graphics/surface/surface_fixture.h"

namespace qel {
namespace {

using SurfaceTest = test::SurfaceFixture;

TEST_F(SurfaceTest, CreationSizesTheBuffersAndSetsUpARecordPerBuffer) {
  RefPtr<Surface> surface = Make(100, 60, 4, 1, 2);
  EXPECT_EQ(1u, surface->RefCount());
  EXPECT_EQ(104, surface->GetPaddedWidth());
  EXPECT_EQ(416, surface->GetPitch());
  EXPECT_EQ(24960, surface->GetBufferSize());
  EXPECT_EQ(2, surface->GetMemoryState());
  // Texture coordinates span the padded width, so the scale is the share of it that the picture
  // covers.
  EXPECT_FLOAT_EQ(100.0f / 104.0f, surface->GetUScale());
  const auto init = gpu_.CallsNamed("tovRvxTextureInitA");
  // Each of the two buffers gets its own texture record.
  ASSERT_EQ(2u, init.size());
  EXPECT_EQ(reinterpret_cast<uintptr_t>(surface->GetBufferPixels(1)), init[1].args[1]);
  EXPECT_EQ(0x0C000000u, init[1].args[2]);
  EXPECT_EQ(104u, init[1].args[3]);
  EXPECT_EQ(104u, init[1].args[6]);  // row length in texels
}

TEST_F(SurfaceTest, BlockFormatsAreHeldSwizzledAndYuvPassesNoLevels) {
  RefPtr<Surface> dxt = Make(256, 256, 16, 1);
  // Linear was asked for, but a block format is switched to swizzled, so callers must read the
  // layout back and not assume the one they passed.
  EXPECT_EQ(2, dxt->GetLayout());
  EXPECT_EQ(32768, dxt->GetBufferSize());
  EXPECT_EQ(1u, gpu_.CallsNamed("tovRvxTextureInitB").size());
  RefPtr<Surface> yuv = Make(16, 8, 27, 1);
  // The sixth argument is the level count, passed as zero for YUV although the surface was made
  // with one level.
  EXPECT_EQ(0u, gpu_.CallsNamed("tovRvxTextureInitA").back().args[5]);
}

TEST_F(SurfaceTest, ViolationsLeaveASurfaceWithoutBuffersOrMemory) {
  struct Case {
    const char* name;
    int16_t w, h;
    int32_t format, layout, mips;
  };
  // Sides may be at most 4096. YUV surfaces must be linear and have a single level.
  for (const Case& c : {Case{"5000 wide", 5000, 10, 4, 1, 1}, Case{"14 levels", 16, 16, 4, 2, 14},
                        Case{"YUV swizzled", 16, 16, 27, 2, 1}, Case{"YUV levels", 16, 16, 28, 1, 2}}) {
    SCOPED_TRACE(c.name);
    RefPtr<Surface> s = Make(c.w, c.h, c.format, c.layout, 1, c.mips);
    EXPECT_EQ(0, s->GetBufferCount());
    EXPECT_EQ(nullptr, s->GetPixelMemory());
    EXPECT_FALSE(s->IsListed());
    // With no buffers, even index 0 is out of range, hence the invalid argument code.
    EXPECT_EQ(kSurfaceErrorInvalidArgument, s->PrepareTexture(0, 0, 0, 1, 1));
  }
}

TEST_F(SurfaceTest, LockUnlockAndTheWriteNotice) {
  RefPtr<Surface> surface = Make(8, 8, 4, 1, 2);
  void* pixels = surface->Lock(1);
  ASSERT_EQ(surface->GetBufferPixels(1), pixels);
  // A surface holds one lock at a time, and the refused call does not disturb the one in place.
  EXPECT_EQ(nullptr, surface->Lock(1));  // locked already
  surface->Unlock();
  // The notice is sent on unlocking, once the caller's writes are finished, and covers the whole
  // locked buffer.
  ASSERT_EQ(1u, gpu_.Notices().size());
  EXPECT_EQ(pixels, gpu_.Notices()[0].first);
  EXPECT_EQ(static_cast<size_t>(surface->GetBufferSize()), gpu_.Notices()[0].second);
  EXPECT_EQ(nullptr, surface->Lock(2));   // no such buffer
  EXPECT_EQ(nullptr, surface->Lock(-1));
  // The two refused calls must not have left the surface marked as locked.
  EXPECT_NE(nullptr, surface->Lock(0));
  surface->Unlock();
}

TEST_F(SurfaceTest, BuffersRotateAndClearOncePerFrame) {
  RefPtr<Surface> surface = Make(8, 8, 4, 1, 3);
  int32_t index = -1;
  EXPECT_EQ(kSurfaceOk, surface->GetBufferIndex(0, &index));
  // Buffer 0 is current, and the answer is the one behind it in the cycle of three, wrapping round
  // to 2.
  EXPECT_EQ(2, index);
  EXPECT_EQ(kSurfaceErrorBadPointer, surface->GetBufferIndex(0, nullptr));
  EXPECT_EQ(kSurfaceErrorInvalidArgument, surface->SetCurrentBuffer(3));
  const float colour[4] = {0, 0, 0, 1};
  EXPECT_EQ(kSurfaceOk, surface->Clear(colour, 5));
  // Clearing sets a flag that lasts until the next buffer change, which is what limits it to once
  // per frame.
  EXPECT_NE(0, surface->GetFlags() & Surface::kFlagCleared);
  surface->NextBuffer();
  EXPECT_EQ(0, surface->GetFlags() & Surface::kFlagCleared);
  EXPECT_EQ(1, surface->GetCurrentBuffer());
  surface->NextBuffer();
  surface->NextBuffer();
  // Two more steps go from 1 to 2 and then wrap to 0.
  EXPECT_EQ(0, surface->GetCurrentBuffer());
  EXPECT_EQ(kSurfaceErrorBadState, surface->BeginDraw());
  EXPECT_EQ(kSurfaceErrorBadState, surface->EndDraw());
  EXPECT_EQ(kSurfaceErrorNotPossible, surface->ResetTexture());
}

TEST_F(SurfaceTest, SamplerSettings) {
  RefPtr<Surface> surface = Make(8, 8, 4, 1);
  EXPECT_EQ(kSurfaceErrorInvalidArgument, surface->SetWrapModeU(3));
  // A refused mode leaves the earlier setting in place.
  EXPECT_EQ(2u, surface->GetWrapU());
  EXPECT_EQ(kSurfaceOk, surface->SetWrapModeU(0));
  EXPECT_EQ(2u, surface->GetWrapU());
  // Indexed by wrap mode, giving the GPU's value. Modes 0 and 2 share the value 2, and -1 marks
  // mode 3, which has none and is refused.
  const int32_t gpu_values[10] = {2, 0, 2, -1, 1, 3, 4, 6, 5, 7};
  for (int32_t mode = 0; mode < 10; ++mode) {
    if (gpu_values[mode] < 0) continue;
    EXPECT_EQ(kSurfaceOk, surface->SetWrapModeV(mode));
    EXPECT_EQ(static_cast<uint32_t>(gpu_values[mode]), surface->GetWrapV()) << mode;
  }
  EXPECT_EQ(kSurfaceErrorInvalidArgument, surface->SetWrapModeV(10));
  EXPECT_EQ(kSurfaceOk, surface->SetFilterMode(5));
  EXPECT_EQ(1u, surface->GetFilterA());
  EXPECT_EQ(512u, surface->GetMipFilter());
  EXPECT_EQ(kSurfaceErrorInvalidArgument, surface->SetFilterMode(6));
  EXPECT_EQ(kSurfaceErrorInvalidArgument, surface->SetFilter(2));

  // Creating the surface recorded calls of its own, which would spoil the exact comparison below.
  gpu_.ClearCalls();
  EXPECT_EQ(kSurfaceOk, surface->PrepareTexture(0, 0, 0, 1, 1));
  EXPECT_EQ((std::vector<std::string>{"tovRvxTextureSetFilterA", "tovRvxTextureSetFilterB",
                                       "tovRvxTextureSetMipMode", "tovRvxTextureSetAddrModeA",
                                       "tovRvxTextureSetAddrModeB", "tovRvxTextureSetLodBias"}),
            gpu_.CallNames());
  gpu_.ClearCalls();
  // Nothing has changed since the last call, so only the LOD bias is sent again; the other
  // settings are sent when they differ.
  EXPECT_EQ(kSurfaceOk, surface->PrepareTexture(0, 0, 0, 1, 1));
  EXPECT_EQ((std::vector<std::string>{"tovRvxTextureSetLodBias"}), gpu_.CallNames());
  RefPtr<Surface> plain = Make(8, 8, 3, 1);
  EXPECT_EQ(kSurfaceErrorBadState, plain->PrepareTexture(0, 0, 0, 1, 1));
}

TEST_F(SurfaceTest, DivisionKindsAndRecords) {
  RefPtr<Surface> surface = Make(8, 8, 4, 1);
  const float half[2] = {0.5f, 0.5f};
  const float third[2] = {0.33333334f, 0.33333334f};
  // The horizontal ratios come first. Halves give kind 3 and thirds give kind 1, and neither needs
  // a custom record.
  surface->SetDivRatio(half, third);
  EXPECT_EQ(3, surface->GetDivKindH());
  EXPECT_EQ(1, surface->GetDivKindV());
  EXPECT_FALSE(surface->HasCustomDivision());
  // A quarter and three quarters match no built-in kind, so the axis becomes kind 4 and the ratios
  // are kept in a custom record.
  const float odd[2] = {0.25f, 0.75f};
  surface->SetDivRatio(odd, half);
  EXPECT_EQ(4, surface->GetDivKindH());
  EXPECT_TRUE(surface->HasCustomDivision());
  float h[2];
  float v[2];
  surface->GetDivRatio(h, v);
  EXPECT_FLOAT_EQ(0.75f, h[1]);
  EXPECT_FLOAT_EQ(0.5f, v[0]);
  // Setting a mode replaces the kinds of both axes.
  surface->SetDivMode(2);
  EXPECT_EQ(1, surface->GetDivKindH());
  EXPECT_EQ(0, surface->GetDivKindV());
  surface->SetDivMode(9);
  // An unknown mode is stored as given, but the kinds stay as mode 2 left them.
  EXPECT_EQ(9, surface->GetDivMode());
  EXPECT_EQ(1, surface->GetDivKindH());

  RefPtr<Surface> plain = Make(8, 8, 4, 1);
  const float zero[2] = {0, 0};
  // A stretch of zero is no reason to create a record.
  plain->SetDivStretch(zero);
  EXPECT_FALSE(plain->HasCustomDivision());
  const float stretch[2] = {0.1f, 0.2f};
  plain->SetDivStretch(stretch);
  float out[2];
  plain->GetDivStretch(out);
  EXPECT_FLOAT_EQ(0.2f, out[1]);
}

TEST_F(SurfaceTest, ResizeAndTheLastRelease) {
  RefPtr<Surface> surface = Make(8, 8, 4, 1);
  ASSERT_NE(nullptr, surface->Lock(0));
  // The comparison of sizes comes before the lock check, because an unchanged size moves no
  // memory.
  EXPECT_EQ(kSurfaceOk, surface->Resize(8, 8));  // same size, even while locked
  // A real resize would replace the memory that the lock holder still points to.
  EXPECT_EQ(kSurfaceErrorNotPossible, surface->Resize(16, 16));
  surface->Unlock();
  EXPECT_EQ(kSurfaceOk, surface->Resize(16, 16));
  EXPECT_EQ(16, surface->GetPaddedWidth());
  EXPECT_NE(nullptr, surface->GetPixelMemory());
  const int32_t allocated = pool_->GetAllocationCount();
  surface->AddRef();
  // Release returns the references that remain, here the one held by the RefPtr.
  EXPECT_EQ(1, surface->Release());
  surface = nullptr;
  // Dropping the last reference returns the pixel memory to the pool.
  EXPECT_EQ(allocated - 1, pool_->GetAllocationCount());
}

TEST_F(SurfaceTest, ResizeRefusesSizesNoSurfaceCanHave) {
  struct Case {
    int16_t w, h;
  };
  // 4097 is one past the largest side. Negative sides are refused, unlike zero.
  for (const Case& c : {Case{5000, 8}, Case{8, 4097}, Case{-1, 8}, Case{8, -16}}) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    RefPtr<Surface> surface = Make(8, 8, 4, 1);
    void* pixels = surface->GetPixelMemory();
    ASSERT_NE(nullptr, pixels);
    // The size has to be checked before the old memory is released, or a refusal would cost the
    // surface its pixels.
    EXPECT_EQ(kSurfaceErrorInvalidArgument, surface->Resize(c.w, c.h));
    EXPECT_EQ(8, surface->GetWidth());
    EXPECT_EQ(8, surface->GetHeight());
    EXPECT_EQ(pixels, surface->GetPixelMemory()) << "nothing given up";
    EXPECT_TRUE(surface->IsListed());
  }
}

TEST_F(SurfaceTest, ResizeToAnEmptySizeHoldsNoPixels) {
  struct Case {
    int16_t w, h;
  };
  for (const Case& c : {Case{0, 0}, Case{0, 8}, Case{8, 0}}) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    RefPtr<Surface> surface = Make(8, 8, 4, 1);
    const int32_t allocated = pool_->GetAllocationCount();
    // One zero side is enough to make the surface empty, and that counts as success, not as an
    // error.
    EXPECT_EQ(kSurfaceOk, surface->Resize(c.w, c.h));
    EXPECT_EQ(c.w, surface->GetWidth());
    EXPECT_EQ(nullptr, surface->GetPixelMemory());
    EXPECT_EQ(allocated - 1, pool_->GetAllocationCount()) << "the old pixels went back";
    EXPECT_EQ(nullptr, surface->Lock(0));
    // No lock is held, since Lock returned null; this call must leave the surface able to be
    // resized.
    surface->Unlock();
    // And back to a real size.
    EXPECT_EQ(kSurfaceOk, surface->Resize(8, 8));
    EXPECT_NE(nullptr, surface->GetPixelMemory());
  }
}

TEST_F(SurfaceTest, ColourTablesWriteAndAttach) {
  RefPtr<Surface> surface = Make(8, 8, 22, 1, 2);
  auto* table = NewForTest<SurfaceClut>(pool_.get(), 4, 256);
  // 256 entries of four bytes each.
  EXPECT_EQ(1024u, table->GetTableSize());
  EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(table->GetMemory()) % 64);
  std::vector<uint8_t> colours(1024, 0x7E);
  EXPECT_EQ(kSurfaceOk, table->Write(colours.data()));
  EXPECT_EQ(kSurfaceErrorInvalidArgument, surface->SetClut(nullptr));
  EXPECT_EQ(kSurfaceOk, surface->SetClut(table));
  // Attaching a table sets the palette on the texture record of each buffer, and this surface has
  // two.
  EXPECT_EQ(2u, gpu_.CallsNamed("tovRvxTextureSetPalette").size());
  EXPECT_EQ(1u, SurfaceClut::ListedCountForTesting());
  surface = nullptr;
  // The test never releases the table itself. The surface held the reference, so the table goes
  // with it.
  EXPECT_EQ(0u, SurfaceClut::ListedCountForTesting());
  // Without a pool the table has no memory to write to.
  SurfaceClut empty(nullptr, 4, 16);
  EXPECT_EQ(kSurfaceErrorNoMemory, empty.Write(colours.data()));
}

}  // namespace
}  // namespace qel

// The page turn's quads, stream and falloff ramp on the recording device.
#include "framework/effects/params/objects/page_turn_resources.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "framework/graphics/arl/rvx/qgl_texture_store.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/effects/params/bindings/binding_fake_fixture.h"

namespace qel {
namespace {

using Quad = std::array<std::array<float, 4>, 4>;

Quad Read(const PageTurnVertexBuffer& buffer) {
  // The quad starts zeroed and the check is an EXPECT, because an ASSERT cannot be used in a
  // function that returns a value. An empty buffer thus gives a failure and a zero quad, not a
  // null dereference.
  Quad quad{};
  EXPECT_FALSE(buffer.IsEmpty());
  if (!buffer.IsEmpty()) std::memcpy(quad.data(), buffer.buffer->Data(), sizeof(quad));
  return quad;
}

class PageTurnResourcesTest : public test::BindingFakeFixture {};

TEST_F(PageTurnResourcesTest, QuadFiguresForEachMapping) {
  struct Case {
    const char* name;
    QuadMapping positions, texcoords;
    Quad quad, flipped;
  };
  // Each vertex is x, y, u, v. The twin differs only in v: the unit mapping turns 1 into 0 and 0
  // into 1, the clip mapping turns 1 into -1. In the mixed case the texcoord mapping decides, so v
  // flips as in the unit square.
  const Case kCases[] = {
      {"unit square in both", QuadMapping::kUnit, QuadMapping::kUnit,
       {{{0, 1, 0, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}, {1, 0, 1, 0}}},
       {{{0, 1, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 0}, {1, 0, 1, 1}}}},
      {"clip square in both: the twin mirrors v about 0", QuadMapping::kClip, QuadMapping::kClip,
       {{{-1, 1, -1, 1}, {-1, -1, -1, -1}, {1, 1, 1, 1}, {1, -1, 1, -1}}},
       {{{-1, 1, -1, -1}, {-1, -1, -1, 1}, {1, 1, 1, -1}, {1, -1, 1, 1}}}},
      {"positions only", QuadMapping::kClip, QuadMapping::kUnit,
       {{{-1, 1, 0, 1}, {-1, -1, 0, 0}, {1, 1, 1, 1}, {1, -1, 1, 0}}},
       {{{-1, 1, 0, 0}, {-1, -1, 0, 1}, {1, 1, 1, 0}, {1, -1, 1, 1}}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QuadVertexBuffers quads;
    BuildQuadVertexBuffers(&quads, c.positions, c.texcoords);
    EXPECT_EQ(c.quad, Read(quads.quad));
    EXPECT_EQ(c.flipped, Read(quads.flipped));
    EXPECT_EQ(layout_.Get(), quads.quad.layout.Get()) << "the shared layout of kind 2";
    // Four vertices of four floats make 4 * 16 = 64 bytes.
    EXPECT_EQ(64u, quads.flipped.buffer->Size());
  }
}

TEST_F(PageTurnResourcesTest, ARebuildLetsTheOldBuffersGo) {
  QuadVertexBuffers quads;
  const uint32_t before = allocator_->GetBytesInUse();
  BuildQuadVertexBuffers(&quads, QuadMapping::kUnit, QuadMapping::kUnit);
  const SharedRef<QglBufferHolder> first = quads.quad.buffer;
  // Two quads of 64 bytes each. The copy in first adds a use, not memory, so the count below is 2.
  EXPECT_EQ(before + 128, allocator_->GetBytesInUse());
  EXPECT_EQ(2u, first.UseCount());
  BuildQuadVertexBuffers(&quads, QuadMapping::kClip, QuadMapping::kClip);
  EXPECT_EQ(1u, first.UseCount()) << "the quads hold the old buffer no more";
  // The new pair takes 128 bytes and the old plain quad, held by first, another 64. The old
  // flipped buffer had no other holder and is gone.
  EXPECT_EQ(before + 192, allocator_->GetBytesInUse()) << "only our own copy is still held";
}

TEST_F(PageTurnResourcesTest, WithoutMemoryTheMembersAreEmpty) {
  auto dead = SharedForTest<QglBufferAllocator>("TovQelTestDead", WeakRef<GraphMemHeap>());
  QuadVertexBuffers quads;
  // The members are filled from the working allocator first, so the build with the dead one has to
  // clear them and not merely leave them empty.
  BuildQuadVertexBuffers(&quads, QuadMapping::kUnit, QuadMapping::kUnit);
  BuildQuadVertexBuffers(&quads, dead, QuadMapping::kUnit, QuadMapping::kUnit);
  EXPECT_TRUE(quads.quad.IsEmpty());
  EXPECT_TRUE(quads.flipped.IsEmpty());
  EXPECT_FALSE(quads.quad.layout) << "nothing to stream from";
  PageTurnVertexStream stream;
  stream.Init(dead, 40, layout_, "");
  // Being initialized does not mean having a buffer: a caller has to check GetBuffer().IsEmpty()
  // as well.
  EXPECT_TRUE(stream.IsInitialized());
  EXPECT_TRUE(stream.GetBuffer().IsEmpty());
}

TEST_F(PageTurnResourcesTest, TheStreamIsBuiltOnceForTwiceItsCapacity) {
  PageTurnVertexStream stream;
  EXPECT_FALSE(stream.IsInitialized());
  stream.Init(allocator_, 40, layout_, "strip");
  ASSERT_TRUE(stream.IsInitialized());
  EXPECT_EQ(40u, stream.GetCapacity());
  EXPECT_EQ(16u * 40 * 2, stream.GetBuffer().buffer->Size());
  EXPECT_STREQ("strip", stream.GetName().CStr());
  const QglBufferHolder* held = stream.GetBuffer().buffer.Get();
  // The second Init is ignored as a whole: capacity, buffer and name stay those of the first call,
  // even though a smaller capacity was asked for.
  stream.Init(allocator_, 10, layout_, "other");
  EXPECT_EQ(40u, stream.GetCapacity());
  EXPECT_EQ(held, stream.GetBuffer().buffer.Get());
  EXPECT_STREQ("strip", stream.GetName().CStr());
}

TEST_F(PageTurnResourcesTest, TheFalloffRampFigures) {
  PageTurnFalloffTexture falloff;
  falloff.Build(128, 5.0f);
  ASSERT_TRUE(falloff.GetTexture());
  EXPECT_EQ(5.0f, falloff.GetFactor());
  const SharedRef<QglTexture>& texture = falloff.GetTexture();
  EXPECT_EQ(128, texture->GetWidth());
  EXPECT_EQ(8, texture->GetHeight());
  const QglTextureStore& store = *texture->GetStore();
  for (int32_t row = 0; row < 8; ++row) {
    SCOPED_TRACE(row);
    // Rows are found by the store's row length, which need not equal the width of 128. The three
    // columns checked read the same in each of the eight rows, and the fall is not linear: column
    // 64 is already down to 20, where a straight ramp would be near 126.
    const uint8_t* texels = store.Data() + size_t{store.GetRowLength()} * row;
    EXPECT_EQ(255, texels[0]);
    EXPECT_EQ(20, texels[64]);
    EXPECT_EQ(1, texels[127]);
  }
  const SharedRef<QglTexture> first = falloff.GetTexture();
  falloff.Build(2, 0.0f);
  EXPECT_EQ(1u, first.UseCount()) << "a rebuild lets the old texture go";
  // A width of 1 leaves the member empty and also drops the two-column texture built just before.
  falloff.Build(1, 5.0f);
  EXPECT_FALSE(falloff.GetTexture()) << "one column has no ramp";
}

}  // namespace
}  // namespace qel

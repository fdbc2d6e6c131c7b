/*
 * Checks how effect textures are made and filled, reading texels back from the finished texture's
 * memory. The create functions write into a reference given by the caller and leave it empty when
 * there is no memory. FalloffTexture differs in that it keeps one texture and refills it when its
 * two inputs change, which its fill counter makes visible. The last test covers the vertex layout,
 * vertices and indices that particles are drawn with.
 */
#include "framework/effects/params/objects/effect_textures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "framework/graphics/arl/rvx/qgl_texture_store.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/effects/params/bindings/binding_fake_fixture.h"
#include "tests/framework/effects/params/objects/texture_texels.h"

namespace qel {
namespace {

class EffectTexturesTest : public test::BindingFakeFixture {
 protected:
  // Finds a texel by its place in the texture, so tests need not know how long a stored row is.
  static const uint8_t* Texel(const SharedRef<QglTexture>& t, int32_t x, int32_t y) {
    return test::LevelTexel(t, x, y);
  }
};

TEST_F(EffectTexturesTest, EachFormatTakesItsTexelsRowByRow) {
  struct Case {
    const char* name;
    void (*create)(SharedRef<QglTexture>*, const SharedRef<QglBufferAllocator>&, int32_t,
                   int32_t, const void*, uint32_t, uint32_t);
    int32_t format;
    uint32_t bytes;
  };
  // The three functions share one signature and differ in the format and in the bytes per texel,
  // so a single loop can drive them all.
  const Case kCases[] = {{"one byte", &CreateEffectTexture, 15, 1},
                         {"half floats", &CreateEffectTextureHalf4, 7, 8},
                         {"four bytes", &CreateEffectTextureB, 4, 4}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // 3 x 2 texels, tightly packed: the store's rows are longer.
    std::vector<uint8_t> texels(3 * 2 * c.bytes);
    // Counts up from 1, so bytes left at zero or copied from the wrong place would not match. Half
    // floats use 3 * 2 * 8 = 48 bytes, numbered 1 to 48.
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<uint8_t>(i + 1);
    SharedRef<QglTexture> t;
    c.create(&t, allocator_, 3, 2, texels.data(), 0, 0);
    ASSERT_TRUE(t);
    EXPECT_EQ(c.format, t->GetFormat());
    EXPECT_EQ(3, t->GetWidth());
    EXPECT_EQ(0, std::memcmp(Texel(t, 0, 0), &texels[0], 3 * c.bytes));
    // The second row starts right after the first in the source but further on in the store. One
    // copy of the whole block would put it in the wrong place.
    EXPECT_EQ(0, std::memcmp(Texel(t, 0, 1), &texels[3 * c.bytes], 3 * c.bytes));
    SharedRef<QglTexture> empty;
    c.create(&empty, allocator_, 3, 2, nullptr, 0, 0);
    EXPECT_TRUE(empty) << "no texels: made, not filled";
  }
}

TEST_F(EffectTexturesTest, NoMemoryGivesAnEmptyReference) {
  // An allocator whose weak heap reference is empty has nothing to allocate from, which stands for
  // running out of memory.
  auto dead = SharedForTest<QglBufferAllocator>("TovQelTestDead", WeakRef<GraphMemHeap>());
  SharedRef<QglTexture> t;
  const uint8_t texels[4] = {};
  CreateEffectTexture(&t, dead, 2, 2, texels, 0, 0);
  EXPECT_FALSE(t);
}

// Texel i holds 255 * atan(10 * i / 127) / (pi / 2) with the fraction cut off. The last one is 255
// * 0.9365 = 238.8, stored as 238, so the ramp does not reach 255.
TEST_F(EffectTexturesTest, TheArctangentRamp) {
  SharedRef<QglTexture> ramp;
  CreateAtanRampTexture(&ramp, 128);
  ASSERT_TRUE(ramp);
  EXPECT_EQ(128, ramp->GetWidth());
  EXPECT_EQ(1, ramp->GetHeight());
  EXPECT_EQ(0, *Texel(ramp, 0, 0));
  EXPECT_EQ(238, *Texel(ramp, 127, 0));
  EXPECT_EQ(static_cast<int>(255 * std::atan(10.0f * 64 / 127) / 1.5707964f), *Texel(ramp, 64, 0));
}

TEST_F(EffectTexturesTest, TheFalloffIsFilledOnlyWhenItsValuesChange) {
  FalloffTexture falloff;
  SharedRef<QglTexture> a;
  SharedRef<QglTexture> b;
  falloff.Get(&a, 2.0f, 3.0f);
  falloff.Get(&b, 2.0f, 3.0f);
  ASSERT_TRUE(a);
  EXPECT_EQ(a.Get(), b.Get());
  EXPECT_EQ(1u, falloff.GetFills());
  EXPECT_EQ(255, *Texel(a, 0, 0));
  // The last texel falls to exp(-3), about 0.0498, which is 12.69 of 255 and is stored as 12.
  EXPECT_EQ(static_cast<int>(255 * std::exp(-3.0f)), *Texel(a, 63, 0));
  falloff.Get(&b, 2.0f, 4.0f);
  EXPECT_EQ(2u, falloff.GetFills());
  const float nan = std::nanf("");
  // NaN is not equal even to itself, so the comparison with the stored values reports a change
  // each time. Two calls take the counter from 2 to 4.
  falloff.Get(&b, nan, 4.0f);
  falloff.Get(&b, nan, 4.0f);
  EXPECT_EQ(4u, falloff.GetFills()) << "a NaN always refills";
}

TEST_F(EffectTexturesTest, RotationTableTexture) {
  SharedRef<QglTexture> table;
  CreateRotationTableTexture(&table, allocator_);
  ASSERT_TRUE(table);
  EXPECT_EQ(128, table->GetWidth());
  EXPECT_EQ(kEffectFormatHalf4, table->GetFormat());
}

TEST_F(EffectTexturesTest, ParticleLayoutAndQuad) {
  SharedRef<QglVertexLayout> layout = MakeParticleLayout();
  ASSERT_EQ(1u, layout->GetAttributeCount());
  EXPECT_EQ(16u, layout->GetStride());
  EXPECT_EQ(1u, layout->GetIdMask());
  EXPECT_EQ(2u, layout->GetStreamMode());
  EXPECT_EQ(QglVertexLayout::kFloatFormat, layout->GetAttribute(0).format);
  // The offset goes in as the place for the new attribute and comes out as the place after it: 16
  // plus four halves of 2 bytes is 24.
  uint32_t offset = 16;
  AddHalf4Attribute(layout, 40, &offset);
  EXPECT_EQ(24u, offset);
  EXPECT_EQ(1u, layout->GetIdMask()) << "ids of 32 and more set no bit";

  SharedRef<QglBufferHolder> quad = MakeParticleQuadVertices(allocator_);
  ASSERT_TRUE(quad);
  EXPECT_EQ(48u, quad->Size());
  // The 48 bytes are twelve floats, so v[11] is the last one.
  const auto* v = static_cast<const float*>(quad->Data());
  EXPECT_EQ(1.0f, v[2]);
  EXPECT_EQ(1.0f, v[11]);
  SharedRef<QglIndexBuffer> indices = MakeParticleQuadIndices(allocator_);
  ASSERT_TRUE(indices);
  EXPECT_EQ(0, indices->GetIndexFormat());
  EXPECT_EQ(5, static_cast<const uint16_t*>(indices->Data())[5]);
}

}  // namespace
}  // namespace qel

// The shared particle resources on the recording device: the stream format,
// the quad, the three textures, the programs and where the iridescent
// texture is read from.
#include "framework/effects/particles/particle_render_resources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "framework/effects/params/bindings/particle_program_set.h"
#include "tests/framework/effects/params/objects/texture_texels.h"
#include "tests/framework/effects/particles/iridescent_file.h"
#include "tests/framework/effects/particles/particle_fake_fixture.h"

namespace qel {
namespace {

// Address mode 5 (clamp) reaches the GPU as 2 for a texture that is not
// swizzled; 0 repeats.
constexpr uint64_t kClampOnThisGpu = 2;
constexpr uint64_t kRepeat = 0;

// Helpers that look through the public texture objects at what creation left behind: the texel
// bytes themselves, and the sampler state as the recorded GPU calls show it. The resources, the
// context and the recording GPU come from the fixture below this class.
class ParticleRenderResourcesTest : public test::ParticleFakeFixture {
 protected:
  static const uint8_t* Texel(const SharedRef<QglTexture>& t, int32_t x, int32_t y) {
    return test::LevelTexel(t, x, y);
  }
  // The last address mode set on the texture's record by `call`.
  uint64_t LastMode(const SharedRef<QglTexture>& t, const char* call) const {
    // Starts at all ones, which is neither mode, so a texture that never had the call made on it
    // fails both the clamp and the repeat checks. The loop runs to the end on purpose: a later
    // call overrides an earlier one.
    uint64_t mode = ~0ull;
    for (const test::FakeGpuCall& c : gpu_.CallsNamed(call)) {
      if (c.args[0] == reinterpret_cast<uintptr_t>(t->GetRecord())) mode = c.args[1];
    }
    return mode;
  }
  static float FromHalf(uint16_t h) {
    // Widens a 16-bit half to float bits: the sign moves from bit 15 to bit 31, the 10 mantissa
    // bits move up by 13, and the exponent bias goes from 15 to 127, hence the 112. For example
    // 0x3C00 has exponent 15, which becomes 127, giving 1.0. A zero exponent stays zero so that
    // 0x0000 reads as 0.0.
    const uint32_t bits = (h & 0x8000u) << 16 |
                          (((h >> 10) & 0x1F) == 0 ? 0 : (((h >> 10) & 0x1Fu) + 112) << 23) |
                          (h & 0x3FFu) << 13;
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
};

TEST_F(ParticleRenderResourcesTest, DeclaresOneFourFloatStreamAndTheSixVertexQuad) {
  EXPECT_EQ(1024u, resources_->maxParticles);
  const QglVertexLayout& format = *resources_->particleLayout;
  ASSERT_EQ(1u, format.GetAttributeCount());
  EXPECT_EQ(0u, format.GetAttribute(0).id);
  EXPECT_EQ(4u, format.GetAttribute(0).components);
  EXPECT_EQ(QglVertexLayout::kFloatFormat, format.GetAttribute(0).format);
  EXPECT_EQ(0u, format.GetAttribute(0).offset);
  // Four floats of 4 bytes, tightly packed.
  EXPECT_EQ(16u, format.GetStride());
  EXPECT_EQ(1u, format.GetIdMask());

  SharedRef<QglVertexLayout> kind4;
  QglVertexLayout::Lookup(&kind4, context_->LayoutCache(), 4, 0);
  // Compares pointers, not contents: the quad must use the layout object held in the context's
  // cache, not an equal copy of it.
  EXPECT_EQ(kind4.Get(), resources_->quadLayout.Get());
  EXPECT_EQ(8u, resources_->quadLayout->GetStride());
  ASSERT_TRUE(resources_->quadVertices);
  // Two triangles over the unit square that share the diagonal from (0,0) to (1,1). The shared
  // corners are repeated instead of reused, which is why the indices below simply count from 0 to
  // 5.
  const float kCorners[12] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
  EXPECT_EQ(0, std::memcmp(kCorners, resources_->quadVertices->Data(), sizeof(kCorners)));
  const uint16_t kIndices[6] = {0, 1, 2, 3, 4, 5};
  ASSERT_NE(nullptr, resources_->quadIndices.Data());
  EXPECT_EQ(0, resources_->quadIndices.GetIndexFormat());
  EXPECT_EQ(0, std::memcmp(kIndices, resources_->quadIndices.Data(), sizeof(kIndices)));
  EXPECT_FALSE(resources_->atanRamp) << "no particle draw binds a ramp";
}

TEST_F(ParticleRenderResourcesTest, RadiusTextureGrowsFromTheCentreToTheCorners) {
  const SharedRef<QglTexture>& radius = resources_->radius;
  ASSERT_TRUE(radius);
  EXPECT_EQ(64, radius->GetWidth());
  EXPECT_EQ(64, radius->GetHeight());
  EXPECT_EQ(15, radius->GetFormat());
  EXPECT_EQ(1u, radius->GetLevelCount());
  struct Case {
    int32_t x, y;
    uint8_t texel;
  };
  // floor(255 min(1, r)), px = 2 (x / 63 - 0.5).
  const Case kCases[] = {{0, 0, 255}, {63, 63, 255}, {0, 31, 255}, {31, 31, 5}, {32, 32, 5},
                         {47, 31, 125}, {40, 20, 115}};
  // Traced for texel (47, 31): px = 2 (47/63 - 0.5) = 0.492, py = -0.016, r = 0.492, and 255 r =
  // 125.5, which floors to 125. At (0, 31) px is -1, so r passes 1 and the minimum holds the texel
  // at 255.
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(c.texel, *Texel(radius, c.x, c.y));
  }
  EXPECT_EQ(kClampOnThisGpu, LastMode(radius, "tovRvxTextureSetAddrModeA"));
  EXPECT_EQ(kClampOnThisGpu, LastMode(radius, "tovRvxTextureSetAddrModeB"));
}

TEST_F(ParticleRenderResourcesTest, RotationTableWalksAwayFromTheIdentity) {
  const SharedRef<QglTexture>& rotations = resources_->rotations.texture;
  ASSERT_TRUE(rotations);
  EXPECT_EQ(128, rotations->GetWidth());
  EXPECT_EQ(1, rotations->GetHeight());
  EXPECT_EQ(7, rotations->GetFormat());
  EXPECT_EQ(nullptr, resources_->rotations.surface);
  struct Case {
    int32_t texel;
    float q[4];
  };
  // Each row is a quaternion with its scalar part last and a length close to 1. The scalar falls
  // from 0.998 near the identity at the first texel to 0.544 at the last.
  const Case kCases[] = {{0, {0.0499f, -0.0249f, -0.0249f, 0.998f}},
                         {127, {-0.819f, 0.127f, 0.127f, 0.544f}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.texel);
    uint16_t half[4];
    std::memcpy(half, Texel(rotations, c.texel, 0), sizeof(half));
    // Rounding to a half costs less than 0.0005 for values below 1; the rest of the tolerance
    // covers the few digits written in the table.
    for (int lane = 0; lane < 4; ++lane) EXPECT_NEAR(c.q[lane], FromHalf(half[lane]), 0.002f);
  }
  EXPECT_EQ(kClampOnThisGpu, LastMode(rotations, "tovRvxTextureSetAddrModeA"));
  // The table is one row high, so repeating in this direction still lands on that row.
  EXPECT_EQ(kRepeat, LastMode(rotations, "tovRvxTextureSetAddrModeB"));
}

TEST_F(ParticleRenderResourcesTest, MakesInstancesForTheFiveProgramsThatDraw) {
  ParticleProgramSet& set = *resources_->programs;
  EXPECT_TRUE(set.particles_vp_instance.GetRecord());
  EXPECT_TRUE(set.particles_fp_instance.GetRecord());
  EXPECT_TRUE(set.glare_vp_instance.GetRecord());
  EXPECT_TRUE(set.glare_fp_instance.GetRecord());
  EXPECT_TRUE(set.front_facing_vp_instance.GetRecord());
  // The debug pair belongs to the set but must stay without records; this fails if creation starts
  // to instance it too.
  EXPECT_FALSE(set.debug_vp_instance.GetRecord());
  EXPECT_FALSE(set.debug_fp_instance.GetRecord());
}

TEST_F(ParticleRenderResourcesTest, ReadsTheIridescentFileOfTheRootOrOfTheDevelopmentFolder) {
  qrt_test::TempUnit unit;
  // Both files are written before any case runs, so a width of 0 below comes from the path that
  // was chosen and not from an empty folder.
  for (const char* relative : {"vs0/fx/particles/textures/proc_iridescent.dds",
                               "host0/fx/particles/textures/proc_iridescent.dds"}) {
    test::WriteIridescentFile(unit, relative, 8, false);
  }
  struct Case {
    const char* root;
    int32_t width;  // 0: no file there
  };
  // A root off the system volume reads the development folder (which lies
  // outside the host device here), not its own sub-path.
  const Case kCases[] = {{"vs0:fx", 8}, {"vs0:elsewhere", 0}, {"host0:fx", 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.root);
    const SharedRef<ParticleRenderResources> r =
        CreateParticleRenderResources(String(c.root), 256, allocator_);
    // A file that is not found does not make creation fail: the resources still come back, with an
    // iridescent texture of width 0.
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->iridescence) << "a texture object, with or without texels";
    EXPECT_EQ(c.width, r->iridescence->GetWidth());
  }
}

TEST_F(ParticleRenderResourcesTest, NothingWithoutMemory) {
  // The allocator is the only thing withheld, and the result is an empty reference that the caller
  // has to test.
  EXPECT_FALSE(CreateParticleRenderResources(String("vs0:fx"), 16, nullptr));
}

}  // namespace
}  // namespace qel

// The page-turn renderer on the recording GPU device: its generated
// textures, presets, programs and resources, and its two frame steps.
#include "framework/effects/page_turn/page_turn_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/effects/params/constants/effect_paths.h"
#include "framework/graphics/arl/rvx/qgl_texture_store.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/time/frame_counter.h"
#include "tests/framework/effects/params/bindings/binding_fake_fixture.h"
#include "tests/support/temp_unit.h"
#include "tools/image_writer/dds_writer.h"

namespace qel {
namespace {

// Byte (x, y) of level 0 as the store holds it.
uint8_t Texel(const SharedRef<QglTexture>& t, int32_t x, int32_t y) {
  // Held by reference, so the store is only borrowed from the texture, which has to stay alive
  // while the byte is read.
  const SharedRef<QglTextureStore>& store = t->GetStore();
  const QglTextureLevel& level = store->GetLevel(0);
  // Rows follow each other without padding, and a texel is one byte. In a 64-wide level (31, 31)
  // is byte 31 * 64 + 31 = 2015 after the level's offset. The formula does not fit formats with
  // larger texels.
  return store->Data()[level.offset + static_cast<size_t>(y) * level.width + x];
}

// Builds one renderer per test on the recording device. Most tests only look at what the
// constructor left behind; the others call Update and Frame on it.
class PageTurnRendererTest : public test::BindingFakeFixture {
 protected:
  void SetUp() override {
    BindingFakeFixture::SetUp();
    // The parameters are added before the renderer is built, so the device already knows them when
    // the programs are made. The test of Frame sets textures on both.
    gpu_.AddParameter("Tex", 4);
    gpu_.AddParameter("EmptyBackground", 11);
    renderer_ = SharedForTest<PageTurnRenderer>(EffectResourceRoot(), String());
  }
  void TearDown() override {
    // The renderer is released while the fake device of the base fixture is still in place.
    renderer_ = nullptr;
    BindingFakeFixture::TearDown();
  }

  SharedRef<PageTurnRenderer> renderer_;
};

TEST_F(PageTurnRendererTest, CornerDistanceTexelsGrowFromTheOriginCorner) {
  const SharedRef<QglTexture>& t = renderer_->CornerDistanceTexture().texture;
  ASSERT_TRUE(t);
  EXPECT_EQ(64, t->GetWidth());
  EXPECT_EQ(64, t->GetHeight());
  EXPECT_EQ(15, t->GetFormat()) << "one byte a texel";
  EXPECT_EQ(nullptr, renderer_->CornerDistanceTexture().surface);
  struct Case {
    int32_t x, y;
    uint8_t value;
  };
  // A texel is the distance to (0, 0) times 255 / 63, cut down to a whole number and held at 255.
  // (32, 0) gives 129.5 and is stored as 129; (44, 44) is 62.2 away and gives 251; (45, 45) is
  // 63.6 away and would pass 255.
  const Case kCases[] = {{0, 0, 0},     {1, 0, 4},     {21, 0, 85},   {32, 0, 129},
                         {31, 31, 177}, {44, 44, 251}, {45, 45, 255}, {63, 0, 255},
                         {0, 63, 255},  {63, 63, 255}, {0, 21, 85}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(c.value, PageTurnRenderer::CornerDistanceTexel(c.x, c.y));
    // The first check covers the formula, this one the bytes that reached the texture, including
    // their row order.
    EXPECT_EQ(c.value, Texel(t, c.x, c.y));
  }
}

TEST_F(PageTurnRendererTest, ExponentialLookupIsTheSameInEveryRow) {
  const ExpMinusLookup& lookup = renderer_->ExpMinus();
  EXPECT_EQ(5.0f, lookup.GetFactor());
  const SharedRef<QglTexture>& t = lookup.GetTexture();
  ASSERT_TRUE(t);
  EXPECT_EQ(128, t->GetWidth());
  EXPECT_EQ(8, t->GetHeight());
  struct Case {
    int32_t x;
    uint8_t value;
  };
  // The values are 255 * exp(-5x / 127), cut down to whole numbers. Texel 25 settles the divisor:
  // 127 gives 95.3 and so 95, whereas 128 would give 96. The last texel is 255 * exp(-5) = 1.7,
  // stored as 1, so the curve does not reach zero.
  const Case kCases[] = {{0, 255}, {1, 245}, {25, 95}, {64, 20}, {127, 1}};
  for (int32_t y = 0; y < 8; ++y) {
    for (const Case& c : kCases) EXPECT_EQ(c.value, Texel(t, c.x, y)) << c.x << "," << y;
  }
}

TEST_F(PageTurnRendererTest, LiveSetsHoldThePresetWithWidenedLightDistances) {
  EXPECT_EQ(0.232332f, renderer_->TurnPage().top_scale.Value());
  // The fourth component is taken from the value under test, so this compares only the first
  // three.
  EXPECT_EQ(Vector4(0.375f, 0.401785f, 0.419642f, renderer_->TurnPage().empty_shadow_color.Value().w),
            renderer_->TurnPage().empty_shadow_color.Value());
  EXPECT_EQ(2234.0393f, renderer_->Light().distance.Value()) << "not clamped to 40";
  EXPECT_EQ(770.0803f, renderer_->ShadowLight().distance.Value());
  EXPECT_EQ(Vector2(1.570796f, 0.168299f), renderer_->ShadowLight().theta_phi.Value());
  EXPECT_EQ(0.892857f, renderer_->Material().diffuse_coeff.Value());
  EXPECT_EQ(0.11439f, renderer_->Material().second_reflection.Value());
  EXPECT_STREQ("for_shadow", renderer_->GetShadowLightGroup().Suffix().CStr());
  EXPECT_STREQ("PageTurnRenderer", renderer_->GetPsets().Name().CStr());

  // Any other key writes each group's default set, which holds the same.
  renderer_->Light().SetFloat("distance", 1.0f);
  renderer_->GetPsets().ApplyPreset(String("other"));
  EXPECT_EQ(2234.0393f, renderer_->Light().distance.Value());
  EXPECT_EQ(0.232332f, renderer_->TurnPage().top_scale.Value());
}

TEST_F(PageTurnRendererTest, CornerImageComesFromTheWorldsOwnFolder) {
  EXPECT_EQ(String("/page_turn/textures/page_corner.dds"), renderer_->CornerPath())
      << "the folder argument is not used for it";
  EXPECT_EQ(String("host0:w/page_turn/textures/page_corner.dds"),
            PageTurnRenderer::CornerImagePath(String("host0:w")));
  // Loaded as a texture (not a surface), empty: the path names no device,
  // so no file is opened.
  ASSERT_TRUE(renderer_->CornerTexture().texture);
  EXPECT_EQ(0, renderer_->CornerTexture().texture->GetWidth());
  EXPECT_EQ(nullptr, renderer_->CornerTexture().surface);

  // A world with a folder of its own reads the image from there.
  qrt_test::TempUnit unit;
  // Width and height differ, so an exchange of the two would show.
  const std::vector<uint8_t> bytes = qrt::tools::WriteDds(qrt::tools::MakeDds("rgba", 16, 8, 1));
  // The directory host0 inside the unit stands for the device host0: in the path given to the
  // renderer. The file must exist before the renderer is built, because the constructor loads the
  // image.
  unit.WriteFile("host0/w/page_turn/textures/page_corner.dds",
                 std::string(bytes.begin(), bytes.end()));
  const SharedRef<PageTurnRenderer> own =
      SharedForTest<PageTurnRenderer>(String("host0:/w"), String("host0:/w"));
  ASSERT_TRUE(own->CornerTexture().texture);
  EXPECT_EQ(16, own->CornerTexture().texture->GetWidth());
  EXPECT_EQ(8, own->CornerTexture().texture->GetHeight());
}

TEST_F(PageTurnRendererTest, ProgramsQuadsAndStreamAreBuilt) {
  PageTurnProgramSet& s = *renderer_->ProgramSet();
  for (const ShaderBinding* b : std::initializer_list<const ShaderBinding*>{
           &s.bottom_vp, &s.bottom_fp, &s.top_vp, &s.top_fp, &s.bottom_round_vp,
           &s.bottom_round_fp, &s.bottom_round_empty_vp, &s.bottom_round_empty_fp,
           &s.top_round_vp, &s.top_round_fp, &s.quad_vp, &s.pure_copy_fp, &s.shadow_fp}) {
    // A record shows that the program was registered; the path in the message names the one that
    // was not.
    EXPECT_NE(nullptr, b->program_record) << b->ProgramPath();
  }
  EXPECT_FALSE(s.texture_quad.quad.IsEmpty());
  EXPECT_FALSE(s.texture_quad.flipped.IsEmpty());
  EXPECT_FALSE(s.clip_quad.quad.IsEmpty());
  EXPECT_TRUE(s.stream.IsInitialized());
  EXPECT_EQ(40u, s.stream.GetCapacity());
  // The stream uses the very same layout object as the clip quad, not an equal copy.
  EXPECT_EQ(s.clip_quad.quad.layout.Get(), s.stream.GetBuffer().layout.Get());
  EXPECT_FALSE(s.stream.GetBuffer().IsEmpty());
}

TEST_F(PageTurnRendererTest, UpdateStampsTheFrameCounter) {
  // -1 means that no update has happened yet; it cannot be mistaken for frame 0.
  EXPECT_EQ(-1, renderer_->LastUpdateFrame());
  renderer_->Update();
  const int32_t first = renderer_->LastUpdateFrame();
  EXPECT_EQ(static_cast<int32_t>(FrameCounter::Get()), first);
  renderer_->Update();
  EXPECT_EQ(first, renderer_->LastUpdateFrame()) << "two updates in one frame";
  // Only the counter moves the stamp on, so it has to be advanced before the third update.
  FrameCounter::Increment();
  renderer_->Update();
  EXPECT_EQ(first + 1, renderer_->LastUpdateFrame());
}

TEST_F(PageTurnRendererTest, FrameDropsThePageTexturesAndIsHarmlessTwice) {
  PageTurnProgramSet& s = *renderer_->ProgramSet();
  // This reference keeps the texture alive after the parameters let go of it, so its count can
  // still be read.
  const TextureSource held{Texture(), nullptr};
  for (PageTurnFragmentParams* f : std::initializer_list<PageTurnFragmentParams*>{
           &s.top_fp, &s.bottom_fp, &s.top_round_fp, &s.bottom_round_fp}) {
    f->SetTex(&held);
  }
  s.bottom_round_empty_fp.SetEmptyBackground(&held);
  // Confirms that the parameters really hold the texture; without that, finding them empty after
  // Frame would prove nothing.
  ASSERT_TRUE(s.top_fp.Param<PageTurnTopFpBinding::Row("Tex")>().source.texture);
  ASSERT_TRUE(s.bottom_round_empty_fp
                  .Param<PageTurnBottomRoundEmptyFpBinding::Row("EmptyBackground")>()
                  .source.texture);
  const uint32_t uses = held.texture.UseCount();
  EXPECT_EQ(6u, uses) << "ours and five parameters";
  // The second pass meets parameters that are already empty and must not release the texture
  // again, which would take the count below 1.
  for (int32_t pass = 0; pass < 2; ++pass) {
    renderer_->Frame();
    EXPECT_EQ(1u, held.texture.UseCount()) << "only ours is left";
  }
}

TEST_F(PageTurnRendererTest, WithoutAProgramSetNothingIsMadeOnTheGpu) {
  // SetUp has already built a complete renderer, so its calls are cleared to let the registration
  // count start at zero.
  gpu_.ClearCalls();
  const SharedRef<PageTurnRenderer> broken =
      SharedForTest<PageTurnRenderer>(EffectResourceRoot(), String(), nullptr);
  EXPECT_EQ(nullptr, broken->ProgramSet());
  EXPECT_FALSE(broken->CornerDistanceTexture().texture);
  EXPECT_FALSE(broken->CornerTexture().texture);
  EXPECT_FALSE(broken->ExpMinus().GetTexture());
  EXPECT_EQ(0u, Count("tovRvxPatcherRegisterProgram"));
  // The parameter set is still there.
  EXPECT_EQ(0.232332f, broken->TurnPage().top_scale.Value());
  // Both frame steps must cope with a missing program set; reaching the end of the test is the
  // check.
  broken->Frame();
  broken->Update();
}

}  // namespace
}  // namespace qel

// The background layers on the recording GPU device: what each one hands
// out, when it loads, and the figures of its geometry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/effects/camera/effect_camera.h"
#include "framework/effects/layer/background_image_layer.h"
#include "framework/effects/layer/cube_map_layer.h"
#include "framework/effects/layer/env_cube_map.h"
#include "framework/effects/layer/env_probe.h"
#include "framework/effects/layer/rect2env_layer.h"
#include "framework/effects/params/constants/effect_paths.h"
#include "framework/effects/texture/effect_texture_loader.h"
#include "framework/graphics/arl/rvx/default_texture_makers.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/effects/params/bindings/binding_fake_fixture.h"

namespace qel {
namespace {

// Checks the layers without looking at pixels: selection arithmetic, face geometry and file names
// are called directly, while the fixture tests watch which paths are requested, how many draws are
// issued and which texture objects come back. The fixture replaces the effect texture loader with
// one that records each path and loads an empty texture, so the order and number of loads can be
// compared exactly. Several layers do their loading on first use, so the calls before and after
// that point are checked separately. Textures are compared by address, which tells a shared one
// from an equal one.
constexpr float kTol = 1e-5f;

void ExpectVector(const Vector4& v, float x, float y, float z, float w) {
  EXPECT_NEAR(v.x, x, kTol);
  EXPECT_NEAR(v.y, y, kTol);
  EXPECT_NEAR(v.z, z, kTol);
  EXPECT_NEAR(v.w, w, kTol);
}

TEST(CubeMapSelectionTest, IndicesOfTheThreeSelections) {
  struct Case {
    int32_t current, count, draw, environment, projected;
  };
  // The current index wraps around the count: -1 of 2 becomes 1 and 10 of 10 becomes 0. Probes lie
  // in pairs, so the environment is the even member and the projected one the odd member after it:
  // 3 of 10 gives 2 and 3, and 4 of 10 gives 4 and 5.
  const Case cases[] = {
      {0, 2, 0, 0, 1}, {3, 10, 3, 2, 3}, {-1, 2, 1, 0, 1}, {4, 10, 4, 4, 5}, {9, 10, 9, 8, 9},
      {10, 10, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << " of " << c.count);
    EXPECT_EQ(CubeMapLayer::DrawIndex(c.current, c.count), c.draw);
    EXPECT_EQ(CubeMapLayer::EnvironmentIndex(c.current, c.count), c.environment);
    EXPECT_EQ(CubeMapLayer::ProjectedIndex(c.current, c.count), c.projected);
  }
}

TEST(CubeMapSelectionTest, SkyBoxSizeIsATenthOfTheDepthPastNear) {
  // The size is near + (far - near) / 10, here 0.1 + 99.99 = 100.09. Near is added back, so the
  // box always reaches past the near plane.
  EXPECT_FLOAT_EQ(CubeMapLayer::SkyBoxSize(0.1f, 1000.0f), 100.09f);
  EXPECT_FLOAT_EQ(CubeMapLayer::SkyBoxSize(100.0f, 10000.0f), 1090.0f);
}

TEST(CubeFaceMatrixTest, FacesTurnThePlusXQuadOntoTheirSides) {
  struct Case {
    int32_t face;
    Vector4 image;  // of (1, 0, 0, 1)
  };
  const Case cases[] = {{0, Vector4(1, 0, 0, 1)},  {1, Vector4(-1, 0, 0, 1)},
                        {2, Vector4(0, 1, 0, 1)},  {3, Vector4(0, -1, 0, 1)},
                        {4, Vector4(0, 0, 1, 1)},  {5, Vector4(0, 0, -1, 1)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    // The point has w = 1, so a translation in the face matrix would show up here as well as a
    // wrong turn.
    const Vector4 p = CubeFaceMatrix(c.face).Transform(Vector4(1, 0, 0, 1));
    ExpectVector(p, c.image.x, c.image.y, c.image.z, c.image.w);
  }
  // An index outside 0 to 5 is accepted and leaves the quad where it is, which is the same place
  // as face 0.
  EXPECT_TRUE(CubeFaceMatrix(6) == Matrix4::Identity());
  EXPECT_TRUE(CubeFaceMatrix(-1) == Matrix4::Identity());
}

TEST(CubeFaceMatrixTest, FaceOneVertexZeroLiesOppositeFaceZeros) {
  EnvCubeMap cube;
  // Each of the four vertices has eight floats: the position with its w in the first four, then u
  // and v at 4 and 5.
  float vertices[4][8];
  cube.FaceVertices(1, vertices);
  EXPECT_NEAR(vertices[0][0], -1.0f, kTol);
  EXPECT_NEAR(vertices[0][1], -1.0f, kTol);
  EXPECT_NEAR(vertices[0][2], 1.0f, kTol);
  EXPECT_NEAR(vertices[0][3], 1.0f, kTol);
  // Unloaded faces keep the whole image: (u, v) of vertex 1 is (0, 0).
  cube.FaceVertices(0, vertices);
  EXPECT_EQ(vertices[1][4], 0.0f);
  EXPECT_EQ(vertices[1][5], 0.0f);
  EXPECT_EQ(vertices[0][5], 1.0f);
}

TEST(ProbeNamesTest, FilesOfBothMembersOfAPair) {
  const String base("host0:../resource2/shl/ls01.tga");
  // The suffixes are appended to the whole name, so the .tga stays. The second member of a pair
  // has two different ones: .sh_proj for its angular map and .sh for its cube.
  EXPECT_STREQ(EnvProbe::AngularFileName(base, false).CStr(),
               "host0:../resource2/shl/ls01.tga.ang.dds");
  EXPECT_STREQ(EnvProbe::AngularFileName(base, true).CStr(),
               "host0:../resource2/shl/ls01.tga.sh_proj.ang.dds");
  EXPECT_STREQ(EnvProbe::CubeName(base, false).CStr(), "host0:../resource2/shl/ls01.tga");
  EXPECT_STREQ(EnvProbe::CubeName(base, true).CStr(), "host0:../resource2/shl/ls01.tga.sh");
}

// Routes effect texture loading into a list of paths. The loader is a plain function without
// access to the fixture, so it finds the list through a static pointer that SetUp aims at this
// test's own vector.
class LayersTest : public test::BindingFakeFixture {
 protected:
  void SetUp() override {
    BindingFakeFixture::SetUp();
    SetEffectTextureFileLoader(&NotingLoader);
    g_paths = &paths_;
  }
  void TearDown() override {
    SetEffectTextureFileLoader(nullptr);
    // Cleared because paths_ dies with the fixture object, and the static pointer would otherwise
    // be left dangling.
    g_paths = nullptr;
    BindingFakeFixture::TearDown();
  }
  // Notes every path asked for and loads nothing (an empty texture).
  static void NotingLoader(EffectTextureRef* target, const String& path, bool) {
    // The list is optional: without one the loader still hands out its empty texture.
    if (g_paths != nullptr) g_paths->push_back(path.CStr());
    LoadEffectTextureFile(target, String(""), false);
  }
  static std::vector<std::string>* g_paths;
  std::vector<std::string> paths_;
};

std::vector<std::string>* LayersTest::g_paths = nullptr;

TEST_F(LayersTest, ProbeSetOfTwoOrTen) {
  SharedRefArray<EnvProbe> two;
  BuildProbes(&two, false);
  ASSERT_EQ(two.Count(), 2);
  const std::string debug = std::string(EffectDevFolderShl().CStr()) + "/debug";
  // Both members of a pair carry the same probe name; only the names of their cubes and files tell
  // them apart.
  EXPECT_STREQ(two[0]->GetName().CStr(), debug.c_str());
  EXPECT_STREQ(two[1]->GetName().CStr(), debug.c_str());
  EXPECT_STREQ(two[0]->Cube().GetName().CStr(), debug.c_str());
  EXPECT_STREQ(two[1]->Cube().GetName().CStr(), (debug + ".sh").c_str());
  // 14 files for the base name: two angular maps, twelve faces.
  ASSERT_EQ(paths_.size(), 14u);
  // Entries 0 to 6 belong to the first probe, its angular map and then its six faces; entries 7 to
  // 13 repeat that order for the second. A change in load order would fail here even with the same
  // set of files.
  EXPECT_EQ(paths_[0], debug + ".ang.dds");
  EXPECT_EQ(paths_[1], debug + "x+.dds");
  EXPECT_EQ(paths_[6], debug + "z-.dds");
  EXPECT_EQ(paths_[7], debug + ".sh_proj.ang.dds");
  EXPECT_EQ(paths_[8], debug + ".shx+.dds");
  // Emptied so that the next count covers only the larger set.
  paths_.clear();
  SharedRefArray<EnvProbe> ten;
  BuildProbes(&ten, true);
  ASSERT_EQ(ten.Count(), 10);
  EXPECT_EQ(ten.Capacity(), 10);
  // Five base names with 14 files each.
  EXPECT_EQ(paths_.size(), 70u);
  EXPECT_EQ(paths_.back(), std::string(EffectDevFolderShl().CStr()) + "/ls01.tga.shz-.dds");
  // Index 4 is the first member of the third pair.
  EXPECT_STREQ(ten[4]->GetName().CStr(),
               (std::string(EffectDevFolderShl().CStr()) + "/beach_probe.float.gz").c_str());
}

TEST_F(LayersTest, CubeMapLayerLoadsOnFirstUseOnly) {
  CubeMapLayer layer(false);
  const SharedRef<EffectCamera> camera = SharedForTest<EffectCamera>(0);
  const SharedRef<RefractionTextureHolder> holder = SharedForTest<RefractionTextureHolder>();
  layer.SetContext(camera, holder);
  layer.Load(String("vs0:data/internal/effects"));
  // Load by itself builds no probes and asks for no file, even with a path given.
  EXPECT_FALSE(layer.Loaded());
  EXPECT_TRUE(paths_.empty());
  // Handing it what it holds changes no count.
  const int64_t uses = camera.UseCount();
  layer.SetContext(camera, holder);
  EXPECT_EQ(camera.UseCount(), uses);
  // The first GetTransform builds the probes and answers the initial turn.
  EXPECT_TRUE(layer.GetTransform() == CubeMapLayer::InitialOrientation());
  EXPECT_TRUE(layer.Loaded());
  EXPECT_EQ(layer.Probes().Count(), 2);
  EXPECT_EQ(paths_.size(), 14u);
  // The probes are already there, so a refresh asks for no file again.
  layer.Refresh(7);
  EXPECT_EQ(paths_.size(), 14u);
}

TEST_F(LayersTest, CubeMapLayerSetTransformFirstKeepsTheArgument) {
  CubeMapLayer layer(false);
  const Matrix4 turn = Matrix4::FromScale(Vector4(2, 2, 2, 1));
  // SetTransform also triggers the first-use step. The initial orientation that step supplies must
  // not replace the argument, whichever of the two is stored first.
  layer.SetTransform(turn);
  EXPECT_TRUE(layer.Loaded());
  EXPECT_TRUE(layer.GetTransform() == turn);
}

TEST_F(LayersTest, CubeMapLayerHandsOutThePairsAngularMaps) {
  CubeMapLayer layer(false);
  EffectTextureRef environment;
  EffectTextureRef projected;
  layer.GetEnvironmentTexture(&environment);
  layer.GetProjectedTexture(&projected);
  ASSERT_EQ(layer.Probes().Count(), 2);
  EXPECT_EQ(environment.texture.Get(), layer.Probes()[0]->Angular().texture.Get());
  EXPECT_EQ(projected.texture.Get(), layer.Probes()[1]->Angular().texture.Get());
  // Without this the two checks above could also pass with one texture shared by both probes.
  EXPECT_NE(environment.texture.Get(), projected.texture.Get());
  // The references handed out are given back here by the caller.
  ReleaseEffectTexture(&environment);
  ReleaseEffectTexture(&projected);
}

TEST_F(LayersTest, RefractionTextureIsTheDefaultUntilTheHolderHoldsOne) {
  const SharedRef<RefractionTextureHolder> holder = SharedForTest<RefractionTextureHolder>();
  CubeMapLayer cube(false);
  BackgroundImageLayer image;
  Rect2envLayer rect;
  // The calls go through the base class, so the same holder rule is tested for each layer's own
  // implementation.
  EffectLayer* layers[] = {&cube, &image, &rect};
  for (EffectLayer* layer : layers) layer->SetContext(nullptr, holder);
  for (EffectLayer* layer : layers) {
    SharedRef<QglTexture> out;
    layer->GetRefractionTexture(&out);
    EXPECT_EQ(out.Get(), context_->WhiteTexture().Get());
  }
  // The holder is filled after SetContext, and the layers must notice. A layer that remembered its
  // first answer would still return the white texture.
  holder->texture = Texture();
  for (EffectLayer* layer : layers) {
    SharedRef<QglTexture> out;
    layer->GetRefractionTexture(&out);
    EXPECT_EQ(out.Get(), holder->texture.Get());
  }
}

TEST_F(LayersTest, BackgroundImageWithoutFileHandsOutTheDefault) {
  BackgroundImageLayer layer;
  const size_t draws = Count("tovRvxDraw");
  layer.Draw();
  // The recording loader supplied an empty texture, so the layer has no image and issues no draw
  // call.
  EXPECT_EQ(Count("tovRvxDraw"), draws);
  EXPECT_EQ(paths_, (std::vector<std::string>{std::string(EffectDevFolderBackground().CStr()) +
                                               "/G_Flickmote.dds"}));
  EffectTextureRef environment;
  EffectTextureRef projected;
  layer.GetEnvironmentTexture(&environment);
  layer.GetProjectedTexture(&projected);
  EXPECT_EQ(environment.texture.Get(), context_->WhiteTexture().Get());
  EXPECT_EQ(projected.texture.Get(), environment.texture.Get());
  EXPECT_EQ(environment.surface, nullptr);
  // The first-use step does not run again.
  layer.Draw();
  EXPECT_EQ(paths_.size(), 1u);
  ReleaseEffectTexture(&environment);
  ReleaseEffectTexture(&projected);
}

TEST_F(LayersTest, BackgroundImageParametersCoverTheTarget) {
  BackgroundImageLayer layer;
  const Matrix4 mvp = layer.Mvp();
  // The matrix takes x and y from 0..1 to -1..1 by 2x - 1 and 2y - 1, so a unit quad fills the
  // target. Its z = 0 lands on -1.
  ExpectVector(mvp.Column(0), 2, 0, 0, 0);
  ExpectVector(mvp.Column(1), 0, 2, 0, 0);
  ExpectVector(mvp.Column(2), 0, 0, -2, 0);
  ExpectVector(mvp.Column(3), -1, -1, -1, 1);
  ExpectVector(layer.UvTransform(), 0, 0, 1, 1);
}

TEST_F(LayersTest, BackgroundImageDrawRestoresDepthAndLeavesBlendingOff) {
  BackgroundImageLayer layer;
  layer.SetImage(EffectTextureRef{Texture(4, 4), nullptr});
  // Both states start as the opposite of what is expected after the draw, so the checks cannot
  // pass just because Draw left them untouched.
  context_->Enable(0);
  context_->Disable(3);
  const size_t draws = Count("tovRvxDraw");
  layer.Draw();
  EXPECT_EQ(Count("tovRvxDraw"), draws + 1);
  EXPECT_TRUE(context_->IsEnabled(3));
  EXPECT_FALSE(context_->IsEnabled(0));
  EffectTextureRef environment;
  layer.GetEnvironmentTexture(&environment);
  EXPECT_NE(environment.texture.Get(), context_->WhiteTexture().Get());
  ReleaseEffectTexture(&environment);
}

TEST_F(LayersTest, Rect2envMapsAfterLoad) {
  const SharedRef<TextureOps> ops = SharedForTest<TextureOps>();
  Rect2envLayer layer;
  layer.SetTextureOps(ops);
  const int64_t uses = ops.UseCount();
  layer.SetTextureOps(ops);
  // Setting the same object again must neither add a reference nor drop one.
  EXPECT_EQ(ops.UseCount(), uses);
  layer.Load(String(""));
  ASSERT_TRUE(layer.Current());
  ASSERT_TRUE(layer.Previous());
  EXPECT_NE(layer.Current().Get(), layer.Previous().Get());
  // The first map is the current one until a capture has taken place.
  EXPECT_EQ(layer.First().Get(), layer.Current().Get());
  EXPECT_EQ(layer.Current()->GetWidth(), 64);
  EXPECT_EQ(layer.Previous()->GetHeight(), 64);
  ASSERT_TRUE(layer.Lookup());
  EXPECT_EQ(layer.Lookup()->GetWidth(), 64);
  EffectTextureRef environment;
  EffectTextureRef projected;
  layer.GetEnvironmentTexture(&environment);
  layer.GetProjectedTexture(&projected);
  // This layer has one map for both roles, unlike the cube-map layer with its pairs.
  EXPECT_EQ(environment.texture.Get(), projected.texture.Get());
  ReleaseEffectTexture(&environment);
  ReleaseEffectTexture(&projected);
  EXPECT_TRUE(layer.GetTransform() == Matrix4::Identity());
  // Without a screen bound there is nothing to capture: the maps stay.
  const QglTexture* current = layer.Current().Get();
  // The capture returns before the maps change places, so the current one is still the same
  // object.
  layer.CaptureReflections();
  EXPECT_EQ(layer.Current().Get(), current);
}

}  // namespace
}  // namespace qel

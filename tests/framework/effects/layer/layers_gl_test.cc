// The background layers drawing on the GPU stand-in (llvmpipe): the screen
// capture into the environment map, its blend with the map before, the
// refraction copy, the background image and the probe cube map.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/effects/camera/effect_camera.h"
#include "framework/effects/layer/angular_map.h"
#include "framework/effects/layer/background_image_layer.h"
#include "framework/effects/layer/env_cube_map.h"
#include "framework/effects/layer/rect2env_layer.h"
#include "framework/effects/texture/effect_texture_loader.h"
#include "framework/graphics/arl/rvx/default_texture_makers.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/graphics/texops/texops_gl_fixture.h"
#include "tools/image_writer/dds_writer.h"

namespace qel {
namespace {

using test::Near;
using test::Picture;
using test::Rgba;

// Draws known pictures onto a small target, runs a layer over it and reads the pixels back to
// compare them with colours worked out on the CPU. A Picture is uploaded and copied to the target,
// the layer captures or covers that target, and Read or Shown returns the result as colour words.
// The capture tests depend on the layer changing between two maps from one capture to the next.
// The cube test writes its own image files first, because the faces are loaded by name.
constexpr uint32_t kRed = 0xFF0000FF;  // bytes R, G, B, A
constexpr uint32_t kBlue = 0xFFFF0000;
constexpr int32_t kScreenW = 128;
constexpr int32_t kScreenH = 64;

// Each of the colour's channels scaled by f (alpha stays).
uint32_t Scaled(uint32_t word, float f) {
  // Red sits in the low byte and alpha in the top one, so this mask keeps alpha while the shifts
  // of 0, 8 and 16 fill in the colour.
  uint32_t out = word & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const auto c = static_cast<float>((word >> shift) & 0xFF);
    // Rounds to nearest: 255 at f = 0.5 gives 127.5 and becomes 128. The result is not masked, so
    // f has to stay within 0 to 1 or a channel would spill into the next.
    out |= static_cast<uint32_t>(std::lround(c * f)) << shift;
  }
  return out;
}

// Adds a shared TextureOps, the effect texture loader and a scratch folder made on demand. The
// loader is set through a free function and so outlives the fixture object; TearDown clears it so
// that the next test does not inherit it.
class LayersGlTest : public test::TexopsGlFixture {
 protected:
  void SetUp() override {
    TexopsGlFixture::SetUp();
    SetEffectTextureFileLoader(&LoadEffectTextureFile);
    ops_shared_ = SharedForTest<TextureOps>();
  }
  void TearDown() override {
    ops_shared_ = nullptr;
    SetEffectTextureFileLoader(nullptr);
    // With an error code argument remove_all reports a failure instead of throwing, so a folder
    // that cannot be removed does not keep the base teardown from running.
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    TexopsGlFixture::TearDown();
  }

  // A screen target showing the picture (drawn through the copy pass).
  SurfaceRenderTarget* Screen(const Picture& picture) {
    // The target has to come first, since neither the clear nor the copy names one.
    SurfaceRenderTarget* target = Target(kScreenW, kScreenH);
    ClearTo(0, 0, 0, 1);
    ops_->pureCopy(SharedRef<QglTexture>(), Upload(picture), 0, test::kWhole, test::kWhole);
    return target;
  }
  static Picture Halves(uint32_t left, uint32_t right) {
    Picture p{kScreenW, kScreenH, std::vector<uint32_t>(size_t{kScreenW} * kScreenH)};
    for (int32_t y = 0; y < kScreenH; ++y) {
      for (int32_t x = 0; x < kScreenW; ++x) {
        // Columns 0 to 63 take the left colour and 64 to 127 the right. The rows are all alike, so
        // this picture by itself cannot show a vertical flip.
        p.words[static_cast<size_t>(y) * kScreenW + x] = x < kScreenW / 2 ? left : right;
      }
    }
    return p;
  }
  std::filesystem::path Folder() {
    if (folder_.empty()) {
      std::string pattern =
          (std::filesystem::temp_directory_path() / "qrt_layers_XXXXXX").string();
      // mkdtemp writes the final name over the X characters in place, hence the mutable string,
      // which afterwards holds the path of the new folder.
      EXPECT_NE(nullptr, ::mkdtemp(pattern.data()));
      folder_ = pattern;
    }
    return folder_;
  }
  // A 4 x 4 DDS file of one colour (bytes R, G, B, A).
  void SolidDds(const std::filesystem::path& path, uint32_t word) {
    qrt::tools::DdsImage image = qrt::tools::MakeDds("rgba", 4, 4, 1);
    image.data.assign(4 * 4 * 4, 0);
    for (size_t i = 0; i < image.data.size(); i += 4) {
      // Byte b of a pixel is bits 8b to 8b + 7 of the word, so red, the low byte, is written first
      // whatever the byte order of the machine.
      for (int b = 0; b < 4; ++b) image.data[i + b] = static_cast<uint8_t>(word >> (8 * b));
    }
    const std::vector<uint8_t> bytes = qrt::tools::WriteDds(image);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }

  SharedRef<TextureOps> ops_shared_;
  std::filesystem::path folder_;
};

TEST_F(LayersGlTest, MapsStartClearedAndACaptureTakesEachHalfWhereTheLookupPoints) {
  Rect2envLayer layer;
  layer.SetTextureOps(ops_shared_);
  layer.Load(String(""));
  for (const SharedRef<QglTexture>& map : {layer.Current(), layer.Previous()}) {
    const Picture fresh = Read(map, 0, "effects_rect2env_fresh");
    for (uint32_t word : fresh.words) ASSERT_EQ(word, 0u);
  }
  Screen(Halves(kRed, kBlue));
  layer.CaptureReflections();
  // One capture makes the other map current, so it is no longer the one the layer began with.
  EXPECT_NE(layer.Current().Get(), layer.First().Get());
  const Picture map = Read(layer.Current(), 0, "effects_rect2env_halves");
  ASSERT_EQ(map.width, 64);
  int checked = 0;
  for (int32_t j = 0; j < 64; ++j) {
    for (int32_t i = 0; i < 64; ++i) {
      // The low byte of the lookup texel is the horizontal screen position. A byte of 64 gives u =
      // 0.251, left of the split, so that texel must have picked up red.
      const float u = static_cast<float>(AngularLookupTexel(i, j, 64, 64, 1.0f) & 0xFF) / 255.0f;
      // Clear of the split by two screen pixels; the previous map is black.
      if (std::fabs(u - 0.5f) < 2.0f / kScreenW) continue;
      // The capture is mixed half and half with the cleared previous map, which leaves half of
      // each colour channel.
      const uint32_t expected = Scaled(u < 0.5f ? kRed : kBlue, 0.5f);
      // Alpha is forced to 255 on both sides, so only the colour channels are compared.
      ASSERT_TRUE(Near(expected | 0xFF000000u, map.At(i, j) | 0xFF000000u))
          << "texel " << i << "," << j;
      ++checked;
    }
  }
  // Guards against a pass by skipping: of the 4096 texels only those near the split may be left
  // out.
  EXPECT_GT(checked, 3000);
}

TEST_F(LayersGlTest, CapturesOfOneColourApproachItByHalves) {
  Rect2envLayer layer;
  layer.SetTextureOps(ops_shared_);
  layer.Load(String(""));
  const uint32_t colour = Rgba(200, 120, 40, 255);
  Screen(test::TexopsGlFixture::Solid(kScreenW, kScreenH, colour));
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    layer.CaptureReflections();
    // After an even number of captures the first map is current again.
    EXPECT_EQ(layer.Current().Get() == layer.First().Get(), k % 2 == 0);
    const Picture map = Read(layer.Current(), 0, "effects_rect2env_blend");
    // Each capture closes half of the remaining gap, starting from black. Red 200 goes to 100,
    // 150, 175 and then 187.5, which Scaled rounds to 188.
    const uint32_t expected = Scaled(colour, 1.0f - std::pow(0.5f, static_cast<float>(k)));
    for (int32_t j : {5, 32, 58}) {
      for (int32_t i : {5, 32, 58}) {
        ASSERT_TRUE(Near(expected | 0xFF000000u, map.At(i, j) | 0xFF000000u))
            << "texel " << i << "," << j;
      }
    }
  }
}

TEST_F(LayersGlTest, RefractionCopyEqualsTheScreen) {
  Rect2envLayer layer;
  const SharedRef<RefractionTextureHolder> holder = SharedForTest<RefractionTextureHolder>();
  layer.SetContext(nullptr, holder);
  Picture screen = Halves(kRed, kBlue);
  for (int32_t x = 0; x < kScreenW; ++x) {
    screen.words[x] = Rgba(0, 255, 0, 255);  // a top row of its own
  }
  SurfaceRenderTarget* target = Screen(screen);
  // The copy is compared with what the target really shows rather than with the source picture, so
  // any rounding in the drawing of the screen does not count against the layer.
  const Picture shown = Shown(target, "effects_refraction_screen");
  layer.CopyScreenForRefractions();
  ASSERT_TRUE(holder->texture);
  EXPECT_EQ(holder->texture->GetWidth(), kScreenW);
  EXPECT_EQ(holder->texture->GetHeight(), kScreenH);
  // Holding a reference keeps the first texture alive. Its address cannot be reused, so the
  // pointer comparison at the end proves that it is the same texture.
  const SharedRef<QglTexture> first = holder->texture;
  const Picture copy = Read(holder->texture, 0, "effects_refraction_copy");
  for (int32_t y = 0; y < kScreenH; ++y) {
    for (int32_t x = 0; x < kScreenW; ++x) {
      ASSERT_TRUE(Near(shown.At(x, y), copy.At(x, y))) << x << "," << y;
    }
  }
  // Later frames reuse the texture.
  layer.CopyScreenForRefractions();
  EXPECT_EQ(holder->texture.Get(), first.Get());
}

TEST_F(LayersGlTest, BackgroundImageCoversTheTarget) {
  BackgroundImageLayer layer;
  const uint32_t green = Rgba(30, 200, 60, 255);
  layer.SetImage(EffectTextureRef{Upload(test::TexopsGlFixture::Solid(8, 8, green)), nullptr});
  SurfaceRenderTarget* target = Target(32, 16);
  // Blue is far from the green image, so a pixel the layer failed to cover would be noticed.
  ClearTo(0, 0, 1, 1);
  layer.Draw();
  const Picture shown = Shown(target, "effects_background_layer");
  for (uint32_t word : shown.words) ASSERT_TRUE(Near(green, word));
}

TEST_F(LayersGlTest, TheCentrePixelShowsTheFaceTheViewMeets) {
  const char* kSuffixes[] = {"x+", "x-", "y+", "y-", "z+", "z-"};
  const uint32_t kColours[] = {Rgba(250, 10, 10, 255), Rgba(10, 250, 250, 255),
                               Rgba(10, 250, 10, 255), Rgba(250, 10, 250, 255),
                               Rgba(10, 10, 250, 255), Rgba(250, 250, 10, 255)};
  for (int f = 0; f < 6; ++f) {
    SolidDds(Folder() / (std::string("sky") + kSuffixes[f] + ".dds"), kColours[f]);
  }
  EnvCubeMap cube;
  // The name is only a prefix: a face suffix and the extension are added to it, as in the files
  // written above.
  cube.SetName(String((Folder() / "sky").string().c_str()));
  cube.LoadTextures();
  ASSERT_TRUE(cube.Face(5).texture.texture);
  EXPECT_EQ(cube.Face(5).texture.texture->GetWidth(), 4);
  // Half a texel of a face 4 texels wide: 0.5 / 4 = 0.125.
  EXPECT_EQ(cube.Face(5).inset_low, 0.125f);
  cube.CreatePrograms();
  EffectCamera camera(0);
  camera.SetAspect(1.0f);
  // The model turn that brings each face's direction onto the view (-z).
  const float quarter = 1.5707964f;
  struct Case {
    int face;
    Matrix4 turn;
  };
  // A quaternion holds half the angle, so a quarter turn uses the sine and cosine of an eighth.
  // The axis must have unit length.
  auto about = [](float angle, const Vector4& axis) {
    Quaternion q(axis.x * std::sin(angle / 2), axis.y * std::sin(angle / 2),
                 axis.z * std::sin(angle / 2), std::cos(angle / 2));
    Matrix4 m;
    Matrix4::FromQuaternion(m, q);
    return m;
  };
  // A positive quarter turn about y takes +x to -z, and one about x takes -y to -z; the opposite
  // faces need the opposite sign. Face 4 looks along +z and needs a half turn, while face 5 is
  // already in view.
  const Case cases[] = {{0, about(quarter, Vector4(0, 1, 0, 0))},
                        {1, about(-quarter, Vector4(0, 1, 0, 0))},
                        {2, about(-quarter, Vector4(1, 0, 0, 0))},
                        {3, about(quarter, Vector4(1, 0, 0, 0))},
                        {4, about(2 * quarter, Vector4(0, 1, 0, 0))},
                        {5, Matrix4::Identity()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(kSuffixes[c.face]);
    SurfaceRenderTarget* target = Target(16, 16);
    ClearTo(0, 0, 0, 1);
    context_->Disable(3);
    const int32_t viewport[4] = {0, 0, 16, 16};
    context_->SetViewport(viewport);
    ASSERT_TRUE(camera.Push());
    // The model matrix is loaded between Push and Pop, so that Render sees this turn together with
    // the camera.
    context_->Model().LoadMatrix(c.turn);
    cube.Render(50.0f);
    camera.Pop();
    const Picture shown = Shown(target, "effects_cube_map_face");
    // Any two of the six colours differ by 240 in at least one channel, so a wrong face cannot
    // pass for the right one.
    EXPECT_TRUE(Near(kColours[c.face], shown.At(8, 8)));
  }
}

}  // namespace
}  // namespace qel

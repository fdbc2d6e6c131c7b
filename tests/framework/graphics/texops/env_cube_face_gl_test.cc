// Cube faces from files on llvmpipe: a loader over the image decoders and
// QglTexture, six face files of the simulated unit, and each face drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "framework/graphics/arl/rvx/default_texture_makers.h"
#include "framework/graphics/arl/rvx/read_file_to_array.h"
#include "framework/graphics/texops/env_cube_face.h"
#include "framework/resource/image/image.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "tests/framework/graphics/surface/image_fixtures.h"
#include "tests/framework/graphics/texops/texops_gl_fixture.h"

namespace qel {
namespace {

// What the effects' loader does: a new texture over the context's default
// allocator, every level of the decoded image uploaded at the texture's
// row length, linear filters and clamped addressing. A file that does not
// read or decode leaves the fresh texture without texels.
void DecodingLoader(TextureSource* target, const String& path, bool) {
  target->texture = nullptr;
  SharedRef<QglBufferAllocator> allocator;
  QglContext::Get()->GetDefaultAllocator(&allocator);
  target->texture = SharedForTest<QglTextureRef>(allocator);
  std::vector<uint8_t> bytes;
  if (ReadFileToArray(&bytes, path, 1, 1) == 0) return;
  SharedRef<Image> image =
      Image::CreateFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
  if (!image) return;
  int32_t width = 0;
  int32_t height = 0;
  image->GetOutputSize(&width, &height);
  uint32_t levels = 0;
  uint32_t pages = 0;
  image->GetLevelCount(&levels, &pages);
  const int32_t format = image->GetPixelFormat();
  QglTexture& texture = *target->texture;
  (void)texture.InitFromPixels(width, height, format, levels, 0);
  const uint32_t row = texture.GetStore()->GetRowLength();
  for (uint32_t level = 0; level < levels; ++level) {
    if (!image->SelectLevel(static_cast<int32_t>(level), 0)) continue;
    const ImageEntry entry = image->GetPixels(1);
    const uint64_t pitch = image->GetRowPitch(static_cast<int32_t>(level));
    const int32_t h = std::max(1, height >> level);
    const size_t texel_row = size_t{std::max(1u, row >> level)} * 4;
    std::vector<uint8_t> texels(texel_row * h, 0);
    for (int32_t y = 0; y < h && entry.data != nullptr; ++y) {
      std::memcpy(&texels[texel_row * y], entry.data + pitch * y,
                  std::min<size_t>(pitch, texel_row));
    }
    (void)texture.UploadLevel(level, width >> level, h, format, static_cast<int32_t>(levels),
                              texels.data());
  }
  texture.SetMinFilter(1, levels > 1 ? 1 : 0);
  texture.SetMagFilter(1);
  texture.SetWrapU(5);
  texture.SetWrapV(5);
}

class EnvCubeFaceGlTest : public test::TexopsGlFixture {
 protected:
  void SetUp() override {
    TexopsGlFixture::SetUp();
    SetEffectTextureFileLoader(&DecodingLoader);
  }
  void TearDown() override {
    SetEffectTextureFileLoader(nullptr);
    TexopsGlFixture::TearDown();
  }
  // A folder of the test's own, removed at the end.
  std::filesystem::path Folder() {
    if (folder_.empty()) {
      std::string pattern = (std::filesystem::temp_directory_path() / "qrt_faces_XXXXXX").string();
      EXPECT_NE(nullptr, ::mkdtemp(pattern.data()));
      folder_ = pattern;
    }
    return folder_;
  }
  ~EnvCubeFaceGlTest() override {
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }
  std::filesystem::path folder_;
};

TEST_F(EnvCubeFaceGlTest, FacesLoadFromTheirFilesAndDraw) {
  // The face files hold pictures of 16 x 16; the decoders find the format
  // by its signature, whatever the name says.
  const char* kNames[] = {"x+", "x-", "y+", "y-", "z+", "z-"};
  for (const char* name : kNames) {
    std::ofstream file(Folder() / (std::string("sky_") + name + ".dds"), std::ios::binary);
    const std::vector<uint8_t> bmp = test::PictureBmp(16, 16);
    file.write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
  }
  EnvCubeFace faces[6];
  const String map_name((Folder() / "sky_").string().c_str());
  for (int32_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(kNames[i]);
    faces[i].face = i;
    faces[i].LoadFace(map_name);
    ASSERT_TRUE(faces[i].texture.texture);
    EXPECT_EQ(16, faces[i].texture.texture->GetWidth());
    EXPECT_EQ(0.03125f, faces[i].inset_low);
    EXPECT_EQ(0.96875f, faces[i].inset_high);
  }
  const test::Picture loaded = Read(faces[0].texture.texture, 0, "texops_face_loaded");
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 16; ++x) EXPECT_EQ(test::PictureRgba(x, y), loaded.At(x, y));
  }
  // Each face through the texture operations' quad and copy program.
  SurfaceRenderTarget* target = Target(96, 16);
  context_->BeginScene(0);
  PureCopyFpBinding& copy = ops_->Programs().pure_copy.binding;
  for (int32_t i = 0; i < 6; ++i) {
    // Quad B keeps the uploaded picture upright on the surface.
    faces[i].quad = ops_->QuadB();
    const float x0 = static_cast<float>(i) / 6.0f;
    const Matrix4 mvp = RectToMatrix(CornerRect{x0, 0.0f, x0 + 1.0f / 6.0f, 1.0f});
    ops_->QuadBinding().mvp.Set(mvp.m);
    const float uv[4] = {0, 0, 1, 1};
    ops_->QuadBinding().uv_transform.Set(uv);
    ops_->VertexInstance().Bind();
    ops_->Programs().pure_copy.instance.Bind();
    faces[i].DrawFace(context_, &copy.source);
    ops_->Programs().pure_copy.instance.Unbind();
    ops_->VertexInstance().Unbind();
    const CubeFaceColor colour = GetCubeFaceColor(static_cast<uint32_t>(i));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(colour.rgba[k], context_->GetDrawColour()[k]);
    EXPECT_EQ(faces[i].texture.texture.Get(), copy.source.source.texture.Get());
  }
  const test::Picture shown = Shown(target, "texops_faces_drawn");
  for (int32_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(test::PictureRgba(0, 0), shown.At(16 * i, 0));
    EXPECT_EQ(test::PictureRgba(15, 15), shown.At(16 * i + 15, 15));
  }
}

TEST_F(EnvCubeFaceGlTest, AMissingFaceKeepsAFullInset) {
  EnvCubeFace face;
  face.LoadFace(String((Folder() / "none_").string().c_str()));
  ASSERT_TRUE(face.texture.texture);  // the fresh texture stays, without texels
  EXPECT_EQ(0, face.texture.texture->GetWidth());
  EXPECT_EQ(0.0f, face.inset_low);
  EXPECT_EQ(1.0f, face.inset_high);
}

}  // namespace
}  // namespace qel

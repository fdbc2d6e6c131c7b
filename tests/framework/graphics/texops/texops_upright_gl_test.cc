// Every path comes out upright: a picture of four coloured quarters goes
// from an uploaded texture through each operation into a rendered texture
// (quad A), from there through the operation again into another rendered
// texture (quad B), and onto a surface (quad A again), where its quarters
// must stand where they stood.
#include <gtest/gtest.h>

#include <functional>

#include "framework/graphics/texops/blur.h"
#include "framework/graphics/texops/texture_ops.h"
#include "tests/framework/graphics/texops/texops_gl_fixture.h"

namespace qel {
namespace {

using test::Channel;
using test::kRendered;
using test::kWhole;
using test::Picture;
using test::Rgba;

// Top left, top right, bottom left, bottom right.
const uint32_t kQuarters[4] = {Rgba(255, 0, 0, 255), Rgba(0, 255, 0, 255), Rgba(0, 0, 255, 255),
                               Rgba(255, 255, 255, 255)};

Picture Quarters(int32_t w, int32_t h) {
  Picture p{w, h, {}};
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      p.words.push_back(kQuarters[(y < h / 2 ? 0 : 2) + (x < w / 2 ? 0 : 1)]);
    }
  }
  return p;
}

// The dominant colour of each quarter's centre stands where it should.
void ExpectUpright(const Picture& p) {
  const int32_t xs[2] = {p.width / 4, 3 * p.width / 4};
  const int32_t ys[2] = {p.height / 4, 3 * p.height / 4};
  for (int q = 0; q < 4; ++q) {
    const uint32_t got = p.At(xs[q % 2], ys[q / 2]);
    for (int ch = 0; ch < 3; ++ch) {
      const bool on = Channel(kQuarters[q], ch) != 0;
      EXPECT_EQ(on, Channel(got, ch) > 128) << "quarter " << q << " channel " << ch;
    }
  }
}

class TexopsUprightGlTest : public test::TexopsGlFixture {
 protected:
  // Shows a rendered texture on a 128 x 64 surface and reads it back.
  Picture Show(const SharedRef<QglTexture>& texture, const char* name) {
    SurfaceRenderTarget* target = Target(128, 64);
    context_->BeginScene(0);
    ops_->pureCopy(nullptr, texture, 0, kWhole, kWhole);
    const Picture p = Shown(target, name);
    return p;
  }
};

TEST_F(TexopsUprightGlTest, EachOperationThroughQuadAAndQuadB) {
  using Step = std::function<void(TextureOps&, const SharedRef<QglTexture>& dst,
                                  const SharedRef<QglTexture>& src)>;
  struct Case {
    const char* name;
    int32_t sizes[2][2];  // the two rendered textures
    Step step;
  };
  const Case kCases[] = {
      {"copy",
       {{64, 32}, {64, 32}},
       [](TextureOps& o, auto& d, auto& s) { o.copy(d, s, 0, kWhole, kWhole, 1.0f); }},
      {"pureCopy",
       {{64, 32}, {64, 32}},
       [](TextureOps& o, auto& d, auto& s) { o.pureCopy(d, s, 0, kWhole, kWhole); }},
      {"half",
       {{32, 16}, {16, 8}},
       [](TextureOps& o, auto& d, auto& s) { o.half(d, s, 0, kWhole, kWhole); }},
      {"bicubic",
       {{64, 32}, {128, 64}},
       [](TextureOps& o, auto& d, auto& s) { o.bicubic(d, s, 0); }},
      {"bicubicSlow",
       {{64, 32}, {128, 64}},
       [](TextureOps& o, auto& d, auto& s) { o.bicubicSlow(d, s, 0); }},
      {"fliptri",
       {{64, 32}, {64, 32}},
       [](TextureOps& o, auto& d, auto& s) { o.fliptri(d, s, 0, 0.5f); }},
  };
  const SharedRef<QglTexture> picture = Upload(Quarters(64, 32));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SharedRef<QglTexture> first = Empty(c.sizes[0][0], c.sizes[0][1], kRendered);
    SharedRef<QglTexture> second = Empty(c.sizes[1][0], c.sizes[1][1], kRendered);
    c.step(*ops_, first, picture);  // quad A: stored turned over
    ASSERT_FALSE(NeedsFlippedQuad(first, picture));
    c.step(*ops_, second, first);  // quad B: kept
    ASSERT_TRUE(NeedsFlippedQuad(second, first));
    ExpectUpright(Show(second, (std::string("texops_upright_") + c.name).c_str()));
  }
}

TEST_F(TexopsUprightGlTest, BoxBlurKeepsTheOrientationOfItsImage) {
  SharedRef<QglTexture> image = Empty(64, 32, kRendered);
  ops_->pureCopy(image, Upload(Quarters(64, 32)), 0, kWhole, kWhole);
  ops_->boxBlur(image, Empty(64, 32, kRendered), 3.0f, 1.0f);
  ops_->boxBlur(image, Empty(64, 32, kRendered), 7.5f, 1.0f);
  ExpectUpright(Show(image, "texops_upright_box_blur"));
}

TEST_F(TexopsUprightGlTest, TheBlurOfAnUploadedCapture) {
  Blur blur;
  blur.BuildLevels(Upload(Quarters(256, 128)), 256, 128);
  struct Case {
    const char* name;
    float amount;
  };
  for (const Case& c : {Case{"sharp", 0.4f}, Case{"blurred", 0.7f}}) {
    SCOPED_TRACE(c.name);
    SurfaceRenderTarget* target = Target(256, 128);
    blur.Draw(c.amount);
    ExpectUpright(Shown(target, (std::string("texops_upright_blur_") + c.name).c_str()));
  }
}

}  // namespace
}  // namespace qel

// Drawing the effect programs on the GPU stand-in (llvmpipe): creating a
// binding's program with the stream layout it is drawn with, what GL finds
// in a program, textures written in code, and one strip or instanced draw
// of a program pair. Every pair drawn must form a valid pipeline.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/effects/params/objects/effect_textures.h"
#include "framework/graphics/arl/rvx/gpu_device.h"
#include "framework/graphics/arl/rvx/program_instance.h"
#include "framework/graphics/arl/rvx/qgl_texture.h"
#include "platform/gpu/program_store.h"
#include "tests/framework/effects/params/bindings/effect_binding_rows.h"
#include "tests/framework/effects/params/bindings/gl_program_interface.h"
#include "tests/framework/graphics/gl_frame_fixture.h"

namespace qel::test {

// The stream layouts the effect programs are drawn with.
inline constexpr int kLayoutQuad = 2;        // (x, y, u, v)
inline constexpr int kLayoutGrid = 23;       // two four-float attributes
inline constexpr int kLayoutUv = 0;          // (u, v)
inline constexpr int kLayoutParticles = -1;  // a particle per instance, then the quad corner

inline constexpr uint32_t kStrip = 0x0C000000;
inline constexpr uint32_t kTriangles = 0;

// A matrix from its four columns.
inline Matrix4 Columns(const Vector4& c0, const Vector4& c1, const Vector4& c2,
                       const Vector4& c3) {
  return Matrix4::FromColumns(c0, c1, c2, c3);
}

class EffectProgramsGlTest : public GlFrameTest {
 protected:
  static void SetUpTestSuite() { StartGlContext(); }
  static void TearDownTestSuite() { StopGlContext(); }
  void SetUp() override {
    GlFrameTest::SetUp();
    particle_layout_ = MakeParticleLayout();
    QglVertexLayout::Lookup(&corner_layout_, context_->LayoutCache(), 4, 0);
  }
  void TearDown() override {
    size_t count = 0;
    std::string log;
    EXPECT_TRUE(platform::ValidateProgramPipelinesForTesting(&count, &log)) << log;
    particle_layout_ = nullptr;
    corner_layout_ = nullptr;
    GlFrameTest::TearDown();
  }

  SharedRef<QglVertexLayout> Layout(int kind) {
    SharedRef<QglVertexLayout> layout;
    QglVertexLayout::Lookup(&layout, context_->LayoutCache(), static_cast<uint32_t>(kind), 0);
    return layout;
  }
  void CreateVertex(VertexProgramInstance* instance, int layout) {
    if (layout == kLayoutParticles) {
      CreateProgramPairDefault(instance, context_, particle_layout_, corner_layout_);
    } else {
      CreateProgramPairDefault(instance, context_, Layout(layout));
    }
  }
  // Creates the rows' program; its record.
  SharedRef<ShaderProgramRecord> CreateRows(BindingRows* rows, int layout) {
    if (rows->IsVertex()) {
      auto* vertex = static_cast<VertexProgramInstance*>(rows->instance.get());
      CreateVertex(vertex, layout);
      return vertex->GetRecord();
    }
    auto* fragment = static_cast<FragmentProgramInstance*>(rows->instance.get());
    fragment->CreateDefault(context_);
    return fragment->GetRecord();
  }

  // A w x h four-byte texture of `word` (RGBA bytes, R low).
  SharedRef<QglTexture> Solid(int32_t w, int32_t h, uint32_t word) {
    std::vector<uint32_t> texels(size_t{static_cast<uint32_t>(w)} * h, word);
    SharedRef<QglTexture> texture;
    CreateEffectTextureB(&texture, allocator_, w, h, texels.data(), 0, 0);
    return texture;
  }
  // A w x h one-byte texture of `byte`.
  SharedRef<QglTexture> Bytes(int32_t w, int32_t h, uint8_t byte) {
    std::vector<uint8_t> texels(size_t{static_cast<uint32_t>(w)} * h, byte);
    SharedRef<QglTexture> texture;
    CreateEffectTexture(&texture, allocator_, w, h, texels.data(), 0, 0);
    return texture;
  }

  // Binds the pair, points streams 0 and 1 at the data and draws the
  // indices (once, or `instances` times).
  void Draw(VertexProgramInstance* vertex, FragmentProgramInstance* fragment, uint32_t primitive,
            const void* stream0, const void* stream1, const std::vector<uint16_t>& indices,
            uint32_t instances = 0) {
    vertex->Bind();
    fragment->Bind();
    ASSERT_EQ(0, Gpu().SetVertexStream(context_->GetGpuContext(), 0, stream0));
    if (stream1 != nullptr) {
      ASSERT_EQ(0, Gpu().SetVertexStream(context_->GetGpuContext(), 1, stream1));
    }
    const auto count = static_cast<uint32_t>(indices.size());
    if (instances == 0) {
      EXPECT_EQ(0, Gpu().Draw(context_->GetGpuContext(), primitive, 0, indices.data(), count));
    } else {
      EXPECT_EQ(0, Gpu().DrawInstanced(context_->GetGpuContext(), primitive, 0, indices.data(),
                                       count, instances));
    }
    context_->AfterDraw();
    fragment->Unbind();
    vertex->Unbind();
  }

  SharedRef<QglVertexLayout> particle_layout_;
  SharedRef<QglVertexLayout> corner_layout_;
};

}  // namespace qel::test

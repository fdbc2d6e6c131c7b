// What the benchmarks that draw on llvmpipe share: the GPU library and a
// Qgl context started once, a screen-sized render-target surface, a test
// picture, and the plain GLES textures the reference passes read and write.
#pragma once

#include <GLES3/gl32.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/graphics/arl/rvx/graph_mem.h"
#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/surface/surface_layout.h"
#include "framework/graphics/surface/surface_render_target.h"
#include "platform/gpu/tov_rvx.h"

namespace qrt_bench {

// Red and green ramps with a blue 32-pixel checker, at the row length.
inline std::vector<uint32_t> Picture(int w, int h, int row_length) {
  std::vector<uint32_t> texels(static_cast<size_t>(row_length) * h, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      texels[static_cast<size_t>(y) * row_length + x] =
          0xFF000000u | static_cast<uint32_t>((x * 255 / w) | ((y * 255 / h) << 8) |
                                              ((((x / 32) ^ (y / 32)) & 1) * 255 << 16));
    }
  }
  return texels;
}

// The GPU library on llvmpipe and a Qgl context over `graphics_bytes` of
// graphics memory; null when either cannot be had.
inline qel::QglContext* StartLlvmpipeContext(uint32_t graphics_bytes) {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  if (tovRvxInitialize() != 0) return nullptr;
  qel::GraphMem::Init(graphics_bytes, 0, false);
  const qel::QglContextParams params{4194304, 0};
  if (qel::QglContext::Create(&params) < 0) return nullptr;
  return qel::QglContext::Get();
}

// A one-buffer w x h render-target surface over new graphics memory.
inline qel::SurfaceRenderTarget* ScreenTarget(int w, int h) {
  const int32_t bytes = qel::GetRenderTargetBufferSize(w, h, 4, 1);
  void* memory = qel::GraphMem::Alloc(0, static_cast<uint32_t>(bytes), "TovQelBenchTarget", nullptr);
  qel::SurfaceRenderTarget* target =
      qel::SurfaceRenderTarget::Create(static_cast<int16_t>(w), static_cast<int16_t>(h), 4, 1, 1,
                                       0, 0, memory, 1);
  if (target != nullptr) target->AddRef();
  return target;
}

// An RGBA8 texture of `levels` levels with linear filters and clamped
// edges, level 0 filled from `texels` when given.
inline GLuint GlesTexture(int w, int h, int levels, const std::vector<uint32_t>* texels = nullptr) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, w, h);
  if (texels != nullptr) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, texels->data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  levels > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

}  // namespace qrt_bench

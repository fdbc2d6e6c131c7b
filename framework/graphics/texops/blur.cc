/*
 * Turns a screen texture into a chain of increasingly blurred mips and draws it over the current
 * target. BuildLevels has to run before a draw: its first call records the sizes and creates the
 * parts, and IsWhole then gates both building and drawing. Each build moves the picture from the
 * source into mip 0, down through levels_ and back up into the mips, so the order of its passes
 * matters. Drawing reads destination_rect from the last build and changes the bias of the same
 * texture, which the next build sets again.
 */
#include "framework/graphics/texops/blur.h"

#include <algorithm>
#include <cstdlib>

#include "framework/graphics/arl/rvx/qgl_context.h"
#include "framework/graphics/arl/rvx/qgl_texture_store.h"
#include "framework/graphics/texops/draw_quad.h"
#include "framework/graphics/texops/pass_state.h"
#include "framework/runtime/maths/refined_reciprocal.h"
#include "framework/graphics/texops/texture_ops.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

constexpr float kBuildLodBias = -10.0f;
constexpr CornerRect kWhole{};

uint32_t StorageFlags(const SharedRef<QglTexture>& texture) {
  return texture->GetStore() ? texture->GetStore()->GetFlags() : 0;
}

}  // namespace

Blur::Blur() = default;

Blur::~Blur() = default;

// After the loop lo is the largest power of two not above size, and the strict comparison sends
// ties down: 960 gives 1024, 544 gives 512, and 768, equally far from 512 and 1024, gives 512.
int32_t Blur::NearestPowerOfTwo(int32_t size) {
  if (size <= 1) return 1;
  int32_t lo = 1;
  while (lo <= size / 2) lo *= 2;
  const int32_t hi = lo == size ? lo : lo * 2;
  return std::abs(hi - size) < std::abs(lo - size) ? hi : lo;
}

SharedRef<QglTexture> Blur::NewTexture(int32_t width, int32_t height, int32_t format,
                                       uint32_t levels, uint32_t flags) const {
  QglContext* context = QglContext::Get();
  SharedRef<QglBufferAllocator> allocator;
  if (context != nullptr) context->GetDefaultAllocator(&allocator);
  MustTest<SharedRef<QglTextureRef>> made = MakeShared<QglTextureRef>(allocator);
  if (!made) return {};
  SharedRef<QglTexture> texture = made.Take();
  (void)texture->InitFromPixels(width, height, format, levels, flags);
  // The result of the init call is ignored because this check decides: a texture that was not made
  // is dropped and the caller gets an empty reference.
  if (!texture->IsMade()) return {};
  texture->SetWrapU(kClampAddress);
  texture->SetWrapV(kClampAddress);
  return texture;
}

bool Blur::IsWhole() const {
  if (!blurred_ || !texture_ops_ || !uniform_instance_.GetRecord() ||
      !variable_instance_.GetRecord()) {
    return false;
  }
  for (const SharedRef<QglTexture>& level : levels_) {
    if (!level) return false;
  }
  return true;
}

void Blur::MakeTextures(const SharedRef<QglTexture>& source) {
  // With a 960x544 source and power-of-two sizing the work size is 1024x512, so the blurred
  // texture is 512x256 and the levels are 256x128, 128x64 and 64x32.
  const int32_t work_width = power_of_two_sizing != 0 ? power_of_two_width : source_width;
  const int32_t work_height = power_of_two_sizing != 0 ? power_of_two_height : source_height;
  const int32_t format = source->GetFormat();
  // The buffer allocators of this layer carry no storage flags of their
  // own, so the blur's textures take exactly its bits, whatever layout the
  // captured screen's memory has.
  const uint32_t flags = kStorageFlags;
  blurred_ = NewTexture(work_width >> 1, work_height >> 1, format, kBlurredMipLevels, flags);
  for (int32_t i = 0; i < kLevels; ++i) {
    levels_[i] = NewTexture(work_width >> (i + 2), work_height >> (i + 2), format,
                            source->GetLevelCount(), flags);
  }
  if (!texture_ops_) {
    // Without them the blur draws nothing (BuildLevels says so).
    if (auto made = ShareGlobal(TextureOps::Create())) texture_ops_ = made.Take();
  }
  QglContext* context = QglContext::Get();
  if (context == nullptr) return;
  uniform_instance_.Create(context, context->GetPatcherRef());
  variable_instance_.Create(context, context->GetPatcherRef());
}

void Blur::BuildLevels(const SharedRef<QglTexture>& source, int32_t width, int32_t height) {
  QglContext* context = QglContext::Get();
  if (!source || context == nullptr) {
    tovKernelPrintf("[ERROR]Blur::BuildLevels: no source texture\n");
    return;
  }
  source->SetWrapU(kClampAddress);
  source->SetWrapV(kClampAddress);
  SetLinearFilters(source, 0);
  if (built == 0) {
    // Set before the parts are made, so MakeTextures runs once per blur; later calls keep the
    // first sizes even if their source differs.
    built = 1;
    source_width = source->GetWidth();
    source_height = source->GetHeight();
    captured_width = width;
    captured_height = height;
    power_of_two_width = NearestPowerOfTwo(source_width);
    power_of_two_height = NearestPowerOfTwo(source_height);
    MakeTextures(source);
  }
  if (!IsWhole()) {
    tovKernelPrintf("[ERROR]Blur::BuildLevels: the blur's textures could not be made\n");
    return;
  }
  TextureOps& ops = *texture_ops_;
  context->Disable(kPassBlending);

  // Keep the captured picture's aspect in the blurred texture.
  const float a =
      static_cast<float>(captured_width) * RefinedReciprocal(static_cast<float>(captured_height));
  const float b = static_cast<float>(blurred_->GetWidth()) *
                  RefinedReciprocal(static_cast<float>(blurred_->GetHeight()));
  // True when the blurred texture is at least as wide in shape as the picture, which then fills
  // the height and only dx of the width. A 960x544 capture has a = 1.765 and a 512x256 texture has
  // b = 2, so dx is about 0.882 and dy is 1.
  const bool wider = !(b < a);
  const float dx = wider ? a * RefinedReciprocal(b) : 1.0f;
  const float dy = wider ? 1.0f : b * RefinedReciprocal(a);
  const float ex =
      static_cast<float>(captured_width) * RefinedReciprocal(static_cast<float>(source_width));
  const float ey =
      static_cast<float>(captured_height) * RefinedReciprocal(static_cast<float>(source_height));
  const CornerRect destination{0.0f, 0.0f, dx, dy};
  const CornerRect captured{0.0f, 0.0f, ex, ey};
  ops.half(blurred_, source, 0, destination, captured);
  if (power_of_two_sizing != 0) {
    // Stretch the source's last column (or row) over the rest of mip 0.
    if (wider) {
      // A source rectangle of zero width at u = 1 makes every covered pixel read the same column.
      // Without this fill the later blur passes would pull old pixels in from beyond the picture's
      // edge.
      ops.copy(blurred_, source, 0, CornerRect{dx, 0.0f, 1.0f, 1.0f},
               CornerRect{1.0f, 0.0f, 1.0f, 1.0f}, 1.0f);
    } else {
      ops.copy(blurred_, source, 0, CornerRect{0.0f, dy, 1.0f, 1.0f},
               CornerRect{0.0f, 1.0f, 1.0f, 1.0f}, 1.0f);
    }
  }
  destination_rect = destination;
  source_rect = captured;
  // Replaces the bias DrawBlur left on this texture. The strongly negative value holds the first
  // halving below to mip 0, the only mip this build has written so far.
  blurred_->SetLodBias(kBuildLodBias);

  for (int32_t i = 0; i < kLevels; ++i) {
    ops.half(levels_[i], i == 0 ? blurred_ : levels_[i - 1], 0, kWhole, kWhole);
  }
  // The clamp keeps both array indices below in range. Radii go by pass, not by level:
  // box_radii[0] belongs to levels_[2], the smallest.
  const int32_t passes = std::clamp(box_pass_count, 0, kLevels);
  for (int32_t p = 0; p < passes; ++p) {
    const SharedRef<QglTexture>& level = levels_[kLevels - 1 - p];
    SharedRef<QglTexture> scratch;
    GetSurfaceTexture(&scratch, level);
    if (scratch) ops.boxBlur(level, scratch, box_radii[p], box_factor);
  }
  // Mip 0 can be overwritten now, because the rebuild reads from levels_ alone.
  for (uint32_t j = 0; j < blurred_->GetLevelCount(); ++j) {
    const auto mip = static_cast<int32_t>(j);
    if (j == 0 && first_mip_from_level0 != 0) {
      ops.copy(blurred_, levels_[0], 0, kWhole, kWhole, 1.0f);
      continue;
    }
    // With level_offset 0, mips 1, 2 and 3 take levels 0, 1 and 2; a larger offset moves each mip
    // to a smaller level until the clamp stops it at the last.
    const int32_t k = std::clamp(mip + level_offset - 1, 0, kLevels - 1);
    if (use_bicubic == 0) {
      ops.copy(blurred_, levels_[k], mip, kWhole, kWhole, 1.0f);
    } else if (slow_bicubic != 0) {
      ops.bicubicSlow(blurred_, levels_[k], mip);
    } else {
      ops.bicubic(blurred_, levels_[k], mip);
    }
  }
  SetLinearFilters(blurred_, 1);
}

BlurLook Blur::LookOf(uint32_t levels, float amount) {
  const auto l = static_cast<float>(levels);
  // With 4 levels, amount 0.2 gives x = 1, t = 0.5, a bias of 0.8 and an alpha of 0.5. Alpha
  // reaches 1 at amount 0.4 while the bias goes on growing, since only x is clamped.
  const float x = std::clamp((l + 1.0f) * amount, 0.0f, 2.0f);
  const float t = x / 2.0f;
  return {l * amount, t * t * (3.0f - 2.0f * t)};
}

void Blur::Draw(float amount) {
  QglContext* context = QglContext::Get();
  if (context == nullptr) return;
  context->Enable(kPassBlending);
  context->SetBlendFactors(4, 5, 1, 0);
  context->SetBlendEquation(1, 1);
  context->BeginScene(0);
  // DrawBlur simply returns when it has nothing to draw, so the scene is still closed and blending
  // still turned off.
  DrawBlur(amount);
  context->EndScene(nullptr, 0);
  context->Disable(kPassBlending);
}

void Blur::DrawBlur(float amount) {
  QglContext* context = QglContext::Get();
  if (context == nullptr || !IsWhole()) {
    tovKernelPrintf("[ERROR]Blur::DrawBlur: no blurred texture (no first build, or no room for its parts)\n");
    return;
  }
  DisableDepth(context);
  const BlurLook look = LookOf(blurred_->GetLevelCount(), amount);
  SetLinearFilters(blurred_, 1);
  blurred_->SetLodBias(look.lod_bias);
  const float alpha = look.alpha;

  TextureOps& ops = *texture_ops_;
  const Matrix4 mvp = RectToMatrix(kWhole);
  ops.QuadBinding().mvp.Set(mvp.m);
  const CornerRect& w = destination_rect;
  // Offset and size of the picture inside mip 0, so the quad leaves out the stretched filler: with
  // dx = 0.882 the transform is 0, 0, 0.882, 1.
  const float uv[4] = {w.x0, w.y0, w.x1 - w.x0, w.y1 - w.y0};
  ops.QuadBinding().uv_transform.Set(uv);
  uniform_binding_.alpha.Set(&alpha);
  uniform_binding_.blur_levels.Set(blurred_, nullptr);
  ops.VertexInstance().Bind();
  uniform_instance_.Bind();
  DrawQuadMesh(context, ops.QuadA());
  uniform_instance_.Unbind();
  ops.VertexInstance().Unbind();
}

void Blur::GetSurfaceTexture(SharedRef<QglTexture>* out, const SharedRef<QglTexture>& source) {
  *out = nullptr;
  if (!source) return;
  // Level count and flags are not compared. Matching requests share one texture, so its content
  // lasts only until the next pass that asks for the same size and format.
  for (const SharedRef<QglTexture>& texture : scratch_) {
    if (texture && texture->GetWidth() == source->GetWidth() &&
        texture->GetHeight() == source->GetHeight() &&
        texture->GetFormat() == source->GetFormat()) {
      *out = texture;
      return;
    }
  }
  SharedRef<QglTexture> texture =
      NewTexture(source->GetWidth(), source->GetHeight(), source->GetFormat(),
                 source->GetLevelCount(), StorageFlags(source));
  // If the append fails the new texture is not handed out either, so a texture the caller receives
  // is always in the cache.
  if (!texture || !scratch_.PushBack(texture)) {
    tovKernelPrintf("[ERROR]Blur::GetSurfaceTexture: no scratch texture of %dx%d\n",
                    source->GetWidth(), source->GetHeight());
    return;
  }
  *out = texture;
}

}  // namespace qel

// The blur of the animated background: the captured screen turned into a
// chain of progressively blurred mip levels of one texture, so that one
// draw shows the screen blurred by any amount through a level-of-detail
// bias.
//
// How it works: BuildLevels, at its first call, makes the textures from
// that call's source and captured size (a half-size blurred texture with up
// to 4 mip levels, and three level textures of a quarter, an eighth and a
// sixteenth of the work size) and the texture operations; later calls
// reuse them, whatever their source. Each build draws the captured part of
// the screen at half size into mip 0 of the blurred texture (keeping its
// aspect; with power-of-two sizing the rest is filled by stretching the
// source's last column or row), halves it three times into the levels, box
// blurs the levels (smallest first) with scratch textures from a cache
// that never shrinks, and rebuilds every mip from the levels by bicubic
// upsampling, so higher mips blur more. DrawBlur then draws the blurred
// texture over the current target: the amount sets how far down the chain
// the GPU samples and how opaque the layer is.
#pragma once

#include <cstdint>

#include "framework/graphics/arl/rvx/program_instance.h"
#include "framework/graphics/arl/rvx/qgl_texture.h"
#include "framework/graphics/texops/blur_bindings.h"
#include "framework/graphics/texops/rect_to_matrix.h"
#include "framework/runtime/containers/array.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/string/string.h"

namespace qel {

class TextureOps;

// What an amount makes of a chain of L levels: the level-of-detail bias
// L x amount, and the opacity smoothstep(t) of t = (L + 1) x amount / 2
// clamped to 0..1 (amount 0 and below shows nothing).
struct BlurLook {
  float lod_bias;
  float alpha;
};

class Blur : public GlobalHeapObject {
 public:
  static constexpr int32_t kLevels = 3;
  static constexpr uint32_t kBlurredMipLevels = 4;
  // The storage flags of the blur's textures: mip levels (0x100),
  // GPU-written (0x200), the colour-surface mode and the row alignment.
  static constexpr uint32_t kStorageFlags = 0x2308;
  static constexpr uint32_t kClampAddress = 5;

  Blur();
  ~Blur();
  Blur(const Blur&) = delete;
  Blur& operator=(const Blur&) = delete;

  // Builds or refreshes the blurred mip chain from `source`; the captured
  // size (the part of the source that holds the screen) counts only at the
  // first call. Nothing for an empty source (logged).
  void BuildLevels(const SharedRef<QglTexture>& source, int32_t captured_width,
                   int32_t captured_height);
  // Blending on with factors (4, 5, 1, 0) and equation (1, 1), a scene
  // around DrawBlur, blending off.
  void Draw(float amount);
  // Draws the blurred texture over the current target inside the caller's
  // scene: bias L x amount for L mip levels, opacity smoothstep of
  // (L + 1) x amount / 2 clamped to 0..1. Nothing (logged) before the
  // first build.
  void DrawBlur(float amount);
  // A scratch texture of the source's width, height and pixel format: the
  // cache's first match, else a new one appended to it (address modes 5).
  // Leaves `out` empty, and appends nothing, when no texture can be made.
  void GetSurfaceTexture(SharedRef<QglTexture>* out, const SharedRef<QglTexture>& source);

  static BlurLook LookOf(uint32_t levels, float amount);
  // The power of two nearest to `size`; between two, the smaller.
  static int32_t NearestPowerOfTwo(int32_t size);

  // The first build made every part: the blurred texture and its levels,
  // the texture operations and both programs. A blur without one draws
  // nothing (BuildLevels and DrawBlur say so).
  bool IsWhole() const;
  const SharedRef<QglTexture>& GetBlurredTexture() const { return blurred_; }
  const SharedRef<QglTexture>& GetLevel(int32_t i) const { return levels_[i]; }
  const SharedRef<TextureOps>& GetTextureOps() const { return texture_ops_; }
  const Array<SharedRef<QglTexture>>& GetScratchTextures() const { return scratch_; }
  UniformBlurFpBinding& UniformBinding() { return uniform_binding_; }
  FragmentProgramInstance& UniformInstance() { return uniform_instance_; }
  VariableBlurFpBinding& VariableBinding() { return variable_binding_; }
  FragmentProgramInstance& VariableInstance() { return variable_instance_; }

  // Build settings (public, as the effect world tunes them).
  int32_t level_offset = 0;
  uint8_t first_mip_from_level0 = 1;
  float half_value = 1.0f;
  uint8_t slow_bicubic = 0;
  uint8_t use_bicubic = 1;
  int32_t box_pass_count = kLevels;  // at most kLevels, one pass per level
  float box_radii[kLevels] = {2.0f, 2.0f, 2.0f};
  float box_factor = 1.0f;
  uint8_t power_of_two_sizing = 1;

  // What the first build recorded.
  uint8_t built = 0;
  int32_t source_width = 0;
  int32_t source_height = 0;
  int32_t captured_width = 0;
  int32_t captured_height = 0;
  int32_t power_of_two_width = 0;
  int32_t power_of_two_height = 0;
  // Where the captured picture lies in mip 0 of the blurred texture, and
  // the part of the source it came from.
  CornerRect destination_rect;
  CornerRect source_rect;

 private:
  void MakeTextures(const SharedRef<QglTexture>& source);
  SharedRef<QglTexture> NewTexture(int32_t width, int32_t height, int32_t format, uint32_t levels,
                                   uint32_t flags) const;

  SharedRef<QglTexture> blurred_;
  SharedRef<TextureOps> texture_ops_;
  String build_buffer_;
  SharedRef<QglTexture> levels_[kLevels];
  Array<SharedRef<QglTexture>> scratch_;
  UniformBlurFpBinding uniform_binding_;
  FragmentProgramInstance uniform_instance_{&uniform_binding_};
  VariableBlurFpBinding variable_binding_;
  FragmentProgramInstance variable_instance_{&variable_binding_};
};

}  // namespace qel

// The progress bar's moving signal: the pair of programs its drawer renders
// a textured quad with ("qel/cg/drawobj/progress_signal.vp" and ".fp"), and
// the drawer itself.
//
// The vertex program takes MVP (16 floats), UVOffset and UVScale (two
// floats each: the signal's texture coordinates are scaled, then moved);
// the fragment program takes Color (a multiplier) and Texture0 (the signal
// image). The programs are made at the drawer's first draw, against the
// vertex layout of that draw's stream, and torn down with the drawer.
#pragma once

#include <cstdint>

#include "framework/graphics/arl/rvx/embedded_shader_binding.h"
#include "framework/graphics/arl/rvx/program_instance.h"
#include "framework/graphics/drawer/drawer.h"
#include "framework/runtime/heap/global_heap.h"

namespace qel {

class QglContext;
class QglVertexLayout;

class ProgressSignalVpBinding final : public EmbeddedShaderBinding {
 public:
  ProgressSignalVpBinding();
  void ResolveParams() override;
  void BindAll() override;

  UniformParam<16> mvp;
  UniformParam<2> uv_offset;
  UniformParam<2> uv_scale;
};

class ProgressSignalFpBinding final : public EmbeddedShaderBinding {
 public:
  ProgressSignalFpBinding();
  void ResolveParams() override;
  void BindAll() override;

  UniformParam<4> color;
  // Holds one texture reference and one surface reference at most; the
  // texture wins when both are held.
  SamplerParam texture0;
};

// The pair and their instances, in one heap object. Destroyed in reverse:
// the fragment instance, the fragment binding (its surface, then its
// texture reference), the vertex instance, then the vertex binding.
class ProgressSignalPrograms : public GlobalHeapObject {
 public:
  ProgressSignalPrograms() = default;
  ProgressSignalPrograms(const ProgressSignalPrograms&) = delete;
  ProgressSignalPrograms& operator=(const ProgressSignalPrograms&) = delete;

  // Creates both instances against the context's patcher, the vertex one
  // with `layout` in stream slot 0.
  void Create(QglContext* context, const SharedRef<QglVertexLayout>& layout);

  ProgressSignalVpBinding vertex_binding;
  VertexProgramInstance vertex{&vertex_binding};
  ProgressSignalFpBinding fragment_binding;
  FragmentProgramInstance fragment{&fragment_binding};
};

// The signal's drawer. A request gives the quad's streams (strips of
// indexCount vertices from the sequential indices), the signal image in
// textures[0], and in region the texture-coordinate offset (region[0],
// region[1]) and scale (region[2], region[3]) the bar computed, in the
// image's own terms (the drawer takes them onto the padded texture through
// its u/v scale); MVP comes from the context's stacks and Color from its
// draw colour, as for every draw object.
class ProgressSignalDrawer : public Drawer {
 public:
  ProgressSignalDrawer() = default;
  ~ProgressSignalDrawer() override;

  // 0 when drawn; kDrawerErrorBadRequest without an image or a region, or
  // without a stream at the first draw; kDrawerErrorNoMemory when the programs cannot
  // be allocated; kSurfaceErrorNoContext without a GPU context.
  [[nodiscard]] int32_t Draw(const QglDrawRecord& request) override;

  ProgressSignalPrograms* GetPrograms() const { return programs_; }

 private:
  ProgressSignalPrograms* programs_ = nullptr;  // owned; made by the first draw
};

}  // namespace qel

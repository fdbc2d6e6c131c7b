// The graphics layer's full-screen texture passes. Each operation draws one
// quad with the quad vertex program and one texture-operation fragment
// program, reading a source texture and writing a level of a destination
// texture, or the current render target when no destination is given.
//
// How it works: everything is made once in the constructor (programs and
// their instances, the two quads, the target record, the bicubic table and
// the 8 x 8 flip texture). An operation turns blending, depth writes and
// the depth test off (and leaves them so), pushes the destination level as
// slot 0 of its target record (which sets viewport and scissor to the
// level's size), opens the scene, sets its program's values and the quad's
// MVP and UVtransform, binds both instances, draws and pops again. Values
// stay cached in the bindings between passes.
//
// Orientation: a GPU-written texture (flag 0x200) holds its picture turned
// over, as rendering stores it. Quad A, whose v runs with y, turns the
// picture over once; quad B, used when source and destination both carry
// 0x200, keeps it. So a picture copied from an uploaded texture into a
// rendered one and back onto the display comes out upright.
//
// Every operation needs a source: one given none draws nothing and logs.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/graphics/arl/rvx/framebuffer_object.h"
#include "framework/graphics/arl/rvx/program_instance.h"
#include "framework/graphics/arl/rvx/qgl_texture.h"
#include "framework/graphics/texops/draw_quad.h"
#include "framework/graphics/texops/rect_to_matrix.h"
#include "framework/graphics/texops/texture_ops_bindings.h"
#include "framework/graphics/texops/texture_ops_program_set.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class QglContext;

// Texture flag of GPU-written textures, whose pictures are stored turned
// over.
inline constexpr uint32_t kTextureRenderedFlag = 0x200;

// True when `first` holds a texture and both textures' flag words carry
// 0x200: the pass between them keeps the picture's orientation (quad B).
// `second` must hold a texture.
bool NeedsFlippedQuad(const SharedRef<QglTexture>& first, const SharedRef<QglTexture>& second);

class TextureOps : public GlobalHeapObject {
 public:
  static constexpr uint32_t kBicubicTableWidth = 128;
  static constexpr int32_t kFlipTextureSize = 8;

  // A TextureOps with all its parts (programs, target record, tables), or
  // nothing when the context (QglContext::Get) is missing or the heap has no
  // room for one of them. A line says which.
  [[nodiscard]] static GlobalPtr<TextureOps> Create();
  ~TextureOps();
  TextureOps(const TextureOps&) = delete;
  TextureOps& operator=(const TextureOps&) = delete;

  // `rect` is the part of the destination drawn, `source` (su0, sv0, su1,
  // sv1) the part of the source it shows.
  void copy(const SharedRef<QglTexture>& dst, const SharedRef<QglTexture>& src, int32_t level,
            const CornerRect& rect, const CornerRect& source, float alpha);
  void pureCopy(const SharedRef<QglTexture>& dst, const SharedRef<QglTexture>& src, int32_t level,
                const CornerRect& rect, const CornerRect& source);
  // Sets linear filters without mipmapping on the source (they stay set).
  void half(const SharedRef<QglTexture>& dst, const SharedRef<QglTexture>& src, int32_t level,
            const CornerRect& rect, const CornerRect& source);
  void bicubic(const SharedRef<QglTexture>& dst, const SharedRef<QglTexture>& src, int32_t level);
  void bicubicSlow(const SharedRef<QglTexture>& dst, const SharedRef<QglTexture>& src,
                   int32_t level);
  // Blurs `image` horizontally into `scratch`, then vertically back into
  // `image`; nothing at all for a radius below 1 (it is truncated).
  void boxBlur(const SharedRef<QglTexture>& image, const SharedRef<QglTexture>& scratch,
               float radius, float scale);
  void gridNormal8(const SharedRef<QglTexture>& dst, const SharedRef<QglTexture>& src,
                   int32_t level, uint32_t scene_flags);
  void fliptri(const SharedRef<QglTexture>& dst, const SharedRef<QglTexture>& src, int32_t level,
               float t);

  // What the blur draws its result with.
  const QuadMesh& QuadA() const { return quads_.a; }
  const QuadMesh& QuadB() const { return quads_.b; }
  QuadVpBinding& QuadBinding() { return quad_binding_; }
  VertexProgramInstance& VertexInstance() { return vertex_; }

  TextureOpsProgramSet& Programs() { return *programs_; }
  const SharedRef<QglTexture>& BicubicTable() const { return bicubic_table_; }
  const SharedRef<QglTexture>& FlipTexture() const { return flip_texture_; }
  const SharedRef<FramebufferObject>& TargetRecord() const { return target_; }

 private:
  friend class GlobalHeapAccess;
  // Makes what it can: the parts that find no room stay empty (Create
  // refuses such an object).
  TextureOps();
  // Every part made: the programs with their records, the target record,
  // and both tables with their texels.
  bool IsWhole() const;

  // The frame every single-pass operation shares; `set_values` stores the
  // fragment program's values and learns whether quad B was chosen.
  template <typename SetValues>
  void Pass(const char* name, const SharedRef<QglTexture>& dst, const SharedRef<QglTexture>& src,
            int32_t level, const CornerRect& rect, const CornerRect& source,
            FragmentProgramInstance* fragment, uint32_t scene_flags, SetValues&& set_values);
  void SetQuadValues(const CornerRect& rect, const CornerRect& source);
  void MakeFlipTexture();

  SharedRef<FramebufferObject> target_;
  SharedRef<QglTexture> bicubic_table_;
  SharedRef<QglTexture> flip_texture_;
  QuadPair quads_;
  QuadVpBinding quad_binding_;
  VertexProgramInstance vertex_{&quad_binding_};
  std::unique_ptr<TextureOpsProgramSet> programs_;
};

}  // namespace qel

// The drawer through which draw objects reach the GPU.
//
// How it works: a draw object applies its render state, puts its colour in
// the context's draw colour and its world matrix on top of the model stack,
// and hands Draw a request. The drawer picks a routine by the request's kind
// and images:
//
//   kind 0, two images (textureCount >= 2)  image vertex + dual-image programs
//   kind 0, one image                       image vertex + image programs
//   kind 0, no image                        rectangle programs
//   kind 1                                  line vertex + rectangle programs, as lines
//   kind 2, image and shadow colour         image vertex; shadow pass, then image pass
//   kind 3, image                           image vertex + emboss programs
//   kind 4, image and shadow colour         image vertex; shadow pass, then emboss pass
//
// It makes the programs a routine needs at its first use (each a binding
// and its program instance in one allocation, kept until the drawer goes),
// sets MVP = projection x view x model from the stack tops, Region0, Color
// and the textures, binds, and draws each stream: kind 0 with its index
// buffer when the request has them, else (and for the other kinds) the
// first indexCount vertices in order from the context's sequential indices,
// as a strip (lines for kind 1). A vertex program keeps the vertex format of
// the request that made it.
//
// Render state is the caller's; only the two-sided value is set around
// lines (0x28000, back to 0 afterwards). It must not be called from two
// threads at once.
#pragma once

#include <cstdint>
#include <type_traits>

#include "framework/graphics/arl/rvx/program_instance.h"
#include "framework/graphics/drawer/basic_program_bindings.h"
#include "framework/graphics/drawer/drawer.h"

namespace qel {

class QglContext;
class QglDrawRecord;

class BasicDrawer final : public Drawer {
 public:
  // The program slots, in the order they are kept and destroyed.
  enum Slot : uint32_t {
    kRectVp,
    kLineVp,
    kImageVp,
    kRectFp,
    kImageFp,
    kDualImageFp,
    kShadowFp,
    kEmbossFp,
    kSlotCount
  };

  BasicDrawer() = default;
  ~BasicDrawer() override;

  // 0 when drawn; kDrawerErrorBadRequest (nothing drawn, no GPU call) for a
  // request the kinds above cannot serve or one without a stream whose
  // routine has no programs yet; kDrawerErrorNoMemory when a program object
  // cannot be allocated (those made before stay; the next call retries);
  // kSurfaceErrorNoContext without a GPU context.
  [[nodiscard]] int32_t Draw(const QglDrawRecord& request) override;

  // Tests: whether the slot's program exists, and its binding.
  bool HasProgram(Slot slot) const { return programs_[slot] != nullptr; }
  ShaderBinding* BindingOf(Slot slot) const;

 private:
  // One allocation: a binding and, right after it, its program instance.
  struct ProgramObject : GlobalHeapObject {
    virtual ~ProgramObject() = default;
    virtual ShaderBinding* Binding() = 0;
    virtual VertexProgramInstance* Vertex() { return nullptr; }
    virtual FragmentProgramInstance* Fragment() { return nullptr; }
  };
  template <typename B, typename Instance>
  struct Program final : ProgramObject {
    ShaderBinding* Binding() override { return &binding; }
    VertexProgramInstance* Vertex() override {
      if constexpr (std::is_same_v<Instance, VertexProgramInstance>) return &instance;
      return nullptr;
    }
    FragmentProgramInstance* Fragment() override {
      if constexpr (std::is_same_v<Instance, FragmentProgramInstance>) return &instance;
      return nullptr;
    }
    B binding;
    Instance instance{&binding};
  };

  // The slot's binding as its class (or a base of it).
  template <typename B>
  B* BindingAs(Slot slot) const {
    return static_cast<B*>(programs_[slot]->Binding());
  }
  // Makes the slot's program when it is missing; false when it cannot be
  // allocated.
  template <typename B>
  bool EnsureVertex(Slot slot, QglContext* context, const QglDrawRecord& request);
  template <typename B>
  bool EnsureFragment(Slot slot, QglContext* context);

  // A vertex program is made from the layout of the first stream: a request
  // without one cannot make it.
  bool MissingStream(Slot vertex_slot, const QglDrawRecord& request) const;
  void SetImageVertex(QglContext* context, const QglDrawRecord& request);
  int32_t DrawRect(QglContext* context, const QglDrawRecord& request, bool lines);
  int32_t DrawImage(QglContext* context, const QglDrawRecord& request);
  int32_t DrawDualImage(QglContext* context, const QglDrawRecord& request);
  // Kinds 2 to 4: emboss picks the emboss program over the image one,
  // shadowed adds the shadow pass before it.
  int32_t DrawImageKind(QglContext* context, const QglDrawRecord& request, bool emboss,
                        bool shadowed);

  ProgramObject* programs_[kSlotCount] = {};
};

}  // namespace qel

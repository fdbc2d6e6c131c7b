// DrawObj: the base of everything a widget puts on the screen.
//
// A draw object keeps its own position, size, optional rotation, colour and
// GPU render-state word. Once a frame the widget core calls Validate (before
// layout), StepRedraw (after layout and animation) and, while a page renders
// its scene, Update with the widget's world matrix, colour word, DrawPass and
// alpha. Drawing subclasses queue a FunctionRenderCall into the current
// render pass from Update (QueueRenderCall); when the pass runs, the call
// reaches Draw, which applies the render state and draws through the global
// draw context that every draw object holds a reference to.
//
// Type identity: each class has one type-name string; TypeName answers its
// address and IsKindOf compares addresses, never text, asking the base class
// when its own does not match.
//
// Redraw countdown: setters that change geometry or visibility set a two-bit
// countdown to the process-wide redraw count (unless redraw suppression is
// on), and StepRedraw lowers it once a frame, so the owner sees a non-zero
// countdown for the frame after a change.
//
// Everything runs on the main-loop thread; nothing is locked.
#pragma once

#include <cstdint>
#include <utility>

#include "framework/drawobj/base/draw_pass.h"
#include "framework/graphics/drawer/drawer.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/maths/matrix4.h"
#include "framework/runtime/maths/vector4.h"
#include "framework/runtime/memory/ref_counted.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class Surface;

// RGBA8 colour word: red in bits 0-7, green 8-15, blue 16-23, alpha 24-31.
inline constexpr uint32_t kDrawObjNoColor = 0xFFFFFFFF;

// Render-state word fields.
inline constexpr uint32_t kRenderStateBlendMask = 0x0000000F;
inline constexpr uint32_t kRenderStateDepthShift = 4;
inline constexpr uint32_t kRenderStateFaceShift = 12;

// Each byte of an RGBA8 word (red lowest) multiplied by 1/255.
Vector4 UnpackDrawObjColor(uint32_t colour);

class DrawObj : public GlobalHeapObject {
 public:
  static const char kTypeName[];

  // Flags word.
  static constexpr uint32_t kSelectorMask = 0x03;  // 0 primary, 1 secondary, 2-3 none
  static constexpr uint32_t kCountdownShift = 2;
  static constexpr uint32_t kCountdownMask = 0x0C;
  static constexpr uint32_t kBusy = 0x10;
  static constexpr uint32_t kVisible = 0x20;

  using DestroyListener = void (*)(DrawObj* object, uintptr_t argument);

  explicit DrawObj(uint32_t render_state);
  DrawObj(const DrawObj&) = delete;
  DrawObj& operator=(const DrawObj&) = delete;

  // ---- Virtual operations ---------------------------------------------------------
  virtual bool IsKindOf(const char* type_name) const;
  virtual const char* TypeName() const { return kTypeName; }
  // Calls the two destruction listeners, then frees the rotation record and
  // releases the draw context.
  virtual ~DrawObj();
  virtual void Update(const Matrix4* world, uint32_t colour, DrawPass* pass, float alpha) {}
  virtual void Draw(const Matrix4* world, uint32_t colour, float alpha) {}
  virtual void ReleaseResources() {}
  // Position -/+ size * 0.5, all four components.
  virtual void GetBounds(Vector4* minimum, Vector4* maximum) const;
  virtual void SetTexture(const RefPtr<Surface>& texture, int32_t index) {}
  virtual void GetTexture(RefPtr<Surface>* texture, int32_t index) const {}
  virtual void SetPos(const Vector4& position);
  virtual void SetSize(const Vector4& size);
  // Components are limited to 1.0, times 255, truncated; below 0 gives 0.
  virtual void SetColor(const Vector4& colour);
  // Angles about x, y and z, each wrapped into (-2 pi, 2 pi); the fourth is
  // ignored. When the record cannot be allocated the object stays as it was.
  virtual void SetRotation(const Vector4& angles);
  virtual void Validate() {}
  virtual void StepRedraw(const Matrix4* world);
  // out = parent x T x R x S (S left out when without_size).
  virtual void UpdateTransform(Matrix4* out, const Matrix4* parent, bool without_size) const;

  // ---- Non-virtual operations -------------------------------------------------------
  void SetRenderState(uint32_t word) { render_state_ = word; }
  uint32_t GetRenderState() const { return render_state_; }
  // Modulates a widget colour word and alpha by this object's colour (an
  // object without a colour leaves both).
  void ApplyColor(uint32_t* colour, float* alpha) const {
    if (colour_ != kDrawObjNoColor) ModulateColor(colour, alpha);
  }
  // Sends the render-state word to the GPU context.
  void ApplyRenderState() const;
  void SetVisible(bool visible);
  // Sets the visible flag without restarting the redraw countdown.
  void SetVisibleWithoutRedraw(bool visible) {
    flags_ = visible ? (flags_ | kVisible) : (flags_ & ~kVisible);
  }
  bool IsVisible() const { return (flags_ & kVisible) != 0; }
  void SetBusy(bool busy);
  bool IsBusy() const { return (flags_ & kBusy) != 0; }
  // 0 primary pass, 1 secondary pass, 2 or 3 none.
  void SetPassSelector(uint32_t selector) { flags_ = (flags_ & ~kSelectorMask) | (selector & 3); }
  uint32_t GetPassSelector() const { return flags_ & kSelectorMask; }
  uint32_t GetRedrawCountdown() const { return (flags_ & kCountdownMask) >> kCountdownShift; }
  uint32_t GetFlags() const { return flags_; }
  const Vector4& GetPos() const { return position_; }
  const Vector4& GetSize() const { return size_; }
  // The rotation record, or null when the object was never rotated.
  const Vector4* GetRotation() const { return rotation_; }
  uint32_t GetColor() const { return colour_; }
  // The colour word as four floats, each byte times 1/255.
  Vector4 GetColorVector() const { return UnpackDrawObjColor(colour_); }
  const SharedRef<Drawer>& GetDrawContext() const { return draw_context_; }

  // Takes the first empty listener; false when both are taken.
  bool AddDestroyListener(DestroyListener listener, uintptr_t argument);
  // Empties every listener that holds `listener`.
  void RemoveDestroyListener(DestroyListener listener);
  // Empties the listeners that hold `listener` with `argument`, so that one
  // owner of a listener function leaves the others' in place.
  void RemoveDestroyListener(DestroyListener listener, uintptr_t argument);

  // The process-wide redraw suppression flag and redraw count.
  static void BeginSuppressRedraw();
  static void EndSuppressRedraw();
  static bool IsRedrawSuppressed();
  static void SetRedrawCount(int32_t count);
  static int32_t GetRedrawCount();

  // The render call's function: Draw of the object in args[0] with the
  // matrix in args[1], the colour in args[2] and the alpha's bits in args[3].
  static void RenderCallFunction(const uintptr_t* args);

 protected:
  // Sets the countdown to the redraw count, unless redraw is suppressed.
  void MarkRedraw();
  // Queues a draw of this object into the pass its selector names, when a
  // pass is current; the sequence of `pass` advances either way. Defined in
  // draw_obj_queue.h, which its callers include.
  inline void QueueRenderCall(const Matrix4* world, uint32_t colour, DrawPass* pass, float alpha);
  void StoreSize(const Vector4& size);
  void StorePos(const Vector4& position) { position_ = position; }
  // Subclasses drawn by a drawer of their own put it in place of the global
  // draw context.
  void SetDrawContext(SharedRef<Drawer> drawer) { draw_context_ = std::move(drawer); }

 private:
  // ApplyColor for an object with a colour.
  void ModulateColor(uint32_t* colour, float* alpha) const;

  struct Listener {
    DestroyListener function = nullptr;
    uintptr_t argument = 0;
  };

  Vector4 position_;
  Vector4 size_;
  Vector4* rotation_ = nullptr;  // owned; from DrawObjAlloc
  uint32_t colour_ = kDrawObjNoColor;
  uint32_t render_state_;
  uint32_t flags_ = (1u << kCountdownShift) | kVisible;
  SharedRef<Drawer> draw_context_;
  Listener listeners_[2];
};

// Packs four float components into an RGBA8 word as SetColor does.
uint32_t PackDrawObjColor(const Vector4& colour);
// The rotation of (angle x, y, z) as draw objects build it: q = qy qx qz,
// converted with epsilon 0.0001.
Matrix4 DrawObjRotationMatrix(const Vector4& angles);
// An angle wrapped as SetRotation does: angle - trunc(angle / 2 pi) * 2 pi.
float WrapDrawObjAngle(float angle);

}  // namespace qel

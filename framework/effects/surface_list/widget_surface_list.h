// WidgetSurfaceList: a program-wide list of entries, each asking for one
// image to be drawn over the whole of a widget's surface, every frame or
// once. The environment draws the list once a frame after the effects.
//
// The image is the previous buffer or buffer 0 of the GPU context's current
// target (kinds 0 and 3), the display's current image (kind 1) or the
// entry's own source surface (kind 2). Entry states: 0 idle, 1 every frame,
// 2 once at the next drawing (then 0), 3 one frame later (it becomes 2
// without being drawn); any other value draws every frame.
//
// Nothing in the system makes the list, its program pair or its quad; the
// list draws nothing until all three are given. Main-loop thread only.
#pragma once

#include <cstdint>
#include <list>

#include "framework/graphics/surface/surface.h"
#include "framework/graphics/texops/draw_quad.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/maths/matrix4.h"
#include "framework/runtime/maths/vector4.h"
#include "framework/runtime/memory/ref_counted.h"

namespace qel {

struct WidgetSurfaceEntry : GlobalHeapObject {
  static constexpr uint32_t kPreviousBuffer = 0;
  static constexpr uint32_t kDisplay = 1;
  static constexpr uint32_t kSource = 2;
  static constexpr uint32_t kBufferZero = 3;

  static constexpr uint32_t kIdle = 0;
  static constexpr uint32_t kEveryFrame = 1;
  static constexpr uint32_t kOnce = 2;
  static constexpr uint32_t kNextFrame = 3;

  RefPtr<Surface> target;  // the widget's surface that receives the image
  RefPtr<Surface> source;  // kind 2 only; released before the target
  uint32_t source_kind = kPreviousBuffer;
  uint32_t state = kIdle;
};

// The program pair that draws an entry: a vertex program with a matrix
// parameter and a fragment program with a colour parameter that shows
// texture unit 0.
class WidgetSurfaceProgram {
 public:
  virtual ~WidgetSurfaceProgram() = default;
  virtual void SetMatrix(const Matrix4& matrix) = 0;
  virtual void SetColour(const Vector4& colour) = 0;
  // Binds (unbinds) the vertex and then the fragment program instance.
  virtual void Bind() = 0;
  virtual void Unbind() = 0;
};

class WidgetSurfaceList : public GlobalHeapObject {
 public:
  WidgetSurfaceList() = default;
  // Frees every entry (releasing its surfaces).
  ~WidgetSurfaceList();
  WidgetSurfaceList(const WidgetSurfaceList&) = delete;
  WidgetSurfaceList& operator=(const WidgetSurfaceList&) = delete;

  // The program-wide list, null at start.
  static WidgetSurfaceList*& Global();
  // What draws the entries (borrowed; null removes it).
  static void SetProgram(WidgetSurfaceProgram* program);
  static void SetQuad(const QuadMesh& quad);
  // The display surface whose current image kind 1 shows (borrowed).
  static void SetDisplaySurface(Surface* display);

  // Takes over `entry` (null is ignored).
  void Add(WidgetSurfaceEntry* entry);
  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }

  // Draws the global list when there is one.
  static void DrawAll();
  void Draw();
  // Unlinks and frees the first node holding `entry`, releasing its source
  // and then its target; an entry that is not in the global list (or null)
  // is left alone.
  static void Remove(WidgetSurfaceEntry* entry);

 private:
  std::list<WidgetSurfaceEntry*> entries_;
};

}  // namespace qel

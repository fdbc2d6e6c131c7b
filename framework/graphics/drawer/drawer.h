// The interface of the objects that draw a QglDrawRecord (and of custom
// drawing objects): the basic drawer that graphics start-up installs as the
// global draw context, and drawers of their own such as the progress bar's
// signal.
#pragma once

#include <cstdint>

#include "framework/runtime/heap/global_heap.h"

namespace qel {

class QglDrawRecord;

class Drawer : public GlobalHeapObject {
 public:
  Drawer() = default;
  virtual ~Drawer() = default;
  Drawer(const Drawer&) = delete;
  Drawer& operator=(const Drawer&) = delete;

  // Draws the request on the thread that draws the frame, into the scene
  // open on the bound target; 0, or a negative code (nothing drawn).
  [[nodiscard]] virtual int32_t Draw(const QglDrawRecord& request) = 0;
};

}  // namespace qel

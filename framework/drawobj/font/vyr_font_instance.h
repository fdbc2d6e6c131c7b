// One opened font of a font slot, shared between rasterizers and styles
// through the font system's instance cache. An instance whose open failed
// has no handle; characters of its slot are then left out.
#pragma once

#include <cstdint>

#include "framework/drawobj/font/sys_font.h"
#include "framework/runtime/heap/global_heap.h"

namespace qel {

class VyrFontInstance : public GlobalHeapObject {
 public:
  VyrFontInstance(SysFontHandle* handle, uint8_t owns_handle)
      : handle(handle), owns_handle(owns_handle) {}
  // Closes the handle when the instance opened it.
  virtual ~VyrFontInstance() {
    if (handle != nullptr && owns_handle != 0) (void)SysFontClose(handle);
  }
  VyrFontInstance(const VyrFontInstance&) = delete;
  VyrFontInstance& operator=(const VyrFontInstance&) = delete;

  SysFontHandle* handle;
  uint8_t owns_handle;
};

}  // namespace qel

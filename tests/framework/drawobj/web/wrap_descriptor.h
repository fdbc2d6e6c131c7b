// A source or frame descriptor of four bytes a pixel, for the ring tests.
#pragma once

#include "framework/drawobj/web/ring_wrap_list.h"

namespace qel::test {

inline WrapDescriptor Desc(Bounds4 rect, int32_t w, int32_t h) {
  WrapDescriptor d;
  d.rect = rect;
  d.width = w;
  d.height = h;
  d.bytes_per_pixel = 4;
  return d;
}

}  // namespace qel::test

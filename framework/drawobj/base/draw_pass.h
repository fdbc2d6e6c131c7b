// DrawPass: what the widget core hands down a widget tree while one camera's
// scene is drawn. A camera starts each scene with four zero words; every
// draw object that asks to queue a draw advances the sequence, so draws of
// one layer and sub-layer keep the order in which the widgets made them.
#pragma once

#include <cstdint>

namespace qel {

struct DrawPass {
  uint32_t layer = 0;
  uint32_t reserved = 0;  // not read by draw objects
  uint32_t sequence = 0;
  uint32_t sub_layer = 0;
};

}  // namespace qel

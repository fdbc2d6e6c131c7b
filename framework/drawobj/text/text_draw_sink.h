// Where TextGraphics::Draw sends its quads: each is the unit quad scaled
// into place (model matrix), with a draw colour, a draw kind and, for glyph
// runs, the run's surface with the visible part of its image and the shadow
// colour. The drawer-backed sink hands each to the basic drawer.
#pragma once

#include <cstdint>

#include "framework/drawobj/text/text_graphics_entry.h"

namespace qel {

class QglVertexBuffer;
class Surface;

struct TextQuad {
  // The basic drawer's kinds.
  static constexpr uint32_t kPlain = 0;
  static constexpr uint32_t kShadowed = 2;
  static constexpr uint32_t kEmbossed = 3;
  static constexpr uint32_t kEmbossedShadowed = 4;

  uint32_t kind = kPlain;
  const QglVertexBuffer* mesh = nullptr;  // the unit quad; null without a GPU context
  TextRect rect;                          // in text coordinates
  float model[16] = {};  // column-major: the text matrix x T(x, -y, 0) x S(w, h, 1)
  float colour[4] = {};
  Surface* texture = nullptr;
  bool has_region = false;
  float region[4] = {};  // u, v, width, height of the image part shown
  bool has_shadow = false;
  float shadow[4] = {};
};

class TextDrawSink {
 public:
  virtual ~TextDrawSink() = default;
  // 0, or the drawer's failure (the draw goes on with the next quad).
  [[nodiscard]] virtual int32_t DrawQuad(const TextQuad& quad) = 0;
};

}  // namespace qel

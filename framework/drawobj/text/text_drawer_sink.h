// TextDrawerSink: hands each quad of TextGraphics::Draw to a drawer (the
// draw object's draw context, the basic drawer): the quad's model matrix
// goes on top of the GPU context's model stack and its colour into the
// context's draw colour, then the unit quad is drawn as one strip of four
// vertices with the run's surface, image region and shadow colour.
#pragma once

#include <cstdint>

#include "framework/drawobj/text/text_draw_sink.h"

namespace qel {

class Drawer;

class TextDrawerSink final : public TextDrawSink {
 public:
  explicit TextDrawerSink(Drawer* drawer) : drawer_(drawer) {}

  // The drawer's answer; kTextErrorUnavailable without a drawer, a GPU
  // context or the unit quad.
  [[nodiscard]] int32_t DrawQuad(const TextQuad& quad) override;

 private:
  Drawer* drawer_;  // not owned
};

}  // namespace qel

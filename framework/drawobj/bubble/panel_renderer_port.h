// What the bubble objects ask of the effect world's panel and bubble
// renderer: registration of an instance (kind 0, 1 or 2), its removal, the
// drawing of a registered instance, and the drawing of one bubble record of
// kind 0 or 1 into a render pass (the renderer's own pass when none is
// given). The effect world installs it; until then bubbles draw nothing.
// Installed once and read afterwards on the main-loop thread.
#pragma once

#include <cstdint>

namespace qel {

class BubbleObj;
class RenderState;
struct PanelInstanceRecord;

struct PanelRendererPort {
  void (*register_instance)(BubbleObj* instance, int32_t kind) = nullptr;
  void (*unregister_instance)(BubbleObj* instance) = nullptr;
  void (*draw_instance)(BubbleObj* instance, int32_t kind) = nullptr;
  void (*draw_bubble)(PanelInstanceRecord* record, int32_t kind, RenderState* pass) = nullptr;
};

// Replaces the whole port; a default port removes every entry.
void InstallPanelRendererPort(const PanelRendererPort& port);
const PanelRendererPort& GetPanelRendererPort();

}  // namespace qel

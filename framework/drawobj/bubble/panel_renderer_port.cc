/*
 * Holds the one process-wide port by value, so the installer's own copy need not outlive the call.
 */
#include "framework/drawobj/bubble/panel_renderer_port.h"

namespace qel {
namespace {

PanelRendererPort g_port;

}  // namespace

void InstallPanelRendererPort(const PanelRendererPort& port) { g_port = port; }

const PanelRendererPort& GetPanelRendererPort() { return g_port; }

}  // namespace qel

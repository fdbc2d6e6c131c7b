/*
 * Turns a look number into the programs to draw it with, each as an interface pointer for setting
 * values beside the instance that binds them. Every pointer refers to a member of the set, so a
 * result is usable only while the set lives.
 */
#include "framework/effects/params/bindings/panel_program_set.h"

namespace qel {

namespace {

// The binding pointer converts to its base interface Params, while the instance type is read from
// the pair, so one helper serves both stages.
template <typename Params, typename Pair>
auto Of(Pair& pair) {
  return ParamsOf<Params, decltype(pair.instance)>{&pair.binding, &pair.instance};
}

}  // namespace

PanelLook PanelProgramSet::PanelLookAt(int32_t look) {
  switch (look) {
    case kGlassPanel:
      return {Of<PanelVertexParams>(panel_glass_border), Of<PanelVertexParams>(panel_glass_top),
              Of<PanelFragmentParams>(panel_glass)};
    // Shares its top pair with look 0; only border and fragment differ.
    case kGlowingGlassPanel:
      return {Of<PanelVertexParams>(panel_glass_border_glowing),
              Of<PanelVertexParams>(panel_glass_top), Of<PanelFragmentParams>(panel_glass_glowing)};
    case kOpaquePanel:
      return {Of<PanelVertexParams>(panel_opaque_border), Of<PanelVertexParams>(panel_opaque_top),
              Of<PanelFragmentParams>(panel_opaque)};
    case kOpaqueWavePanel:
      return {Of<PanelVertexParams>(panel_opaque_wave_border),
              Of<PanelVertexParams>(panel_opaque_wave_top),
              Of<PanelFragmentParams>(panel_opaque_wave)};
    // Bubble looks land here too: look 4 gives three null pairs.
    default:
      return {};
  }
}

BubbleLook PanelProgramSet::BubbleLookAt(int32_t look) {
  switch (look) {
    case kGlassBubble:
      return {Of<BubbleVertexParams>(bubble_glass_vp), Of<BubbleFragmentParams>(bubble_glass_fp)};
    case kOpaqueBubble:
      return {Of<BubbleVertexParams>(bubble_opaque_vp), Of<BubbleFragmentParams>(bubble_opaque_fp)};
    case kOpaqueSimpleBubble:
      return {Of<BubbleVertexParams>(bubble_opaque_simple_vp),
              Of<BubbleFragmentParams>(bubble_opaque_simple_fp)};
    default:
      return {};
  }
}

}  // namespace qel

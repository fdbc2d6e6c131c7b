// PanelProgramSet: the 21 program pairs of the panel renderer, each a
// binding followed by its program instance, in this order: the eleven panel
// pairs (glass border, glass top, glass fragment, opaque border, opaque
// top, opaque fragment, glowing border, glowing fragment, wave border, wave
// top, wave fragment), then the ten bubble pairs (glass, image, opaque,
// opaque-simple, shadow; vertex before fragment). Members are destroyed in
// reverse: pair 21 first, and in each pair the instance before its binding.
//
// The set creates no program: the renderer creates the programs after
// constructing the set. Until then every binding has null handles and its
// setters do nothing. The renderer takes the programs of what it draws by
// look number:
//   0 glass panel        panel_glass_border / panel_glass_top, panel_glass
//   1 glowing glass      panel_glass_border_glowing / panel_glass_top,
//                        panel_glass_glowing
//   2 opaque panel       panel_opaque_border / panel_opaque_top, panel_opaque
//   3 opaque wave panel  panel_opaque_wave_border / _top, panel_opaque_wave
//   4 glass bubble       bubble_glass
//   5 opaque bubble      bubble_opaque
//   6 opaque-simple      bubble_opaque_simple
// Any other look gives null pointers. The image and shadow pairs are not
// looks; the renderer reaches them directly.
#pragma once

#include <cstdint>

#include "framework/effects/params/bindings/bubble_bindings.h"
#include "framework/effects/params/bindings/panel_fragment_bindings.h"
#include "framework/effects/params/bindings/panel_vertex_bindings.h"
#include "framework/graphics/arl/rvx/program_instance.h"
#include "framework/runtime/heap/global_heap.h"

namespace qel {

template <typename Binding, typename Instance>
struct ProgramPair {
  ProgramPair() = default;
  ProgramPair(const ProgramPair&) = delete;
  ProgramPair& operator=(const ProgramPair&) = delete;

  Binding binding;
  Instance instance{&binding};
};
template <typename Binding>
using PanelVertexPair = ProgramPair<Binding, VertexProgramInstance>;
template <typename Binding>
using PanelFragmentPair = ProgramPair<Binding, FragmentProgramInstance>;

// An interface of a binding and the instance that binds it.
template <typename Params, typename Instance>
struct ParamsOf {
  Params* params = nullptr;
  Instance* instance = nullptr;
};

struct PanelLook {
  ParamsOf<PanelVertexParams, VertexProgramInstance> border;
  ParamsOf<PanelVertexParams, VertexProgramInstance> top;
  ParamsOf<PanelFragmentParams, FragmentProgramInstance> fragment;
};

struct BubbleLook {
  ParamsOf<BubbleVertexParams, VertexProgramInstance> vertex;
  ParamsOf<BubbleFragmentParams, FragmentProgramInstance> fragment;
};

class PanelProgramSet : public GlobalHeapObject {
 public:
  static constexpr int32_t kGlassPanel = 0;
  static constexpr int32_t kGlowingGlassPanel = 1;
  static constexpr int32_t kOpaquePanel = 2;
  static constexpr int32_t kOpaqueWavePanel = 3;
  static constexpr int32_t kGlassBubble = 4;
  static constexpr int32_t kOpaqueBubble = 5;
  static constexpr int32_t kOpaqueSimpleBubble = 6;

  PanelProgramSet() = default;
  PanelProgramSet(const PanelProgramSet&) = delete;
  PanelProgramSet& operator=(const PanelProgramSet&) = delete;

  // Looks 0 to 3; nulls for any other.
  PanelLook PanelLookAt(int32_t look);
  // Looks 4 to 6; nulls for any other.
  BubbleLook BubbleLookAt(int32_t look);

  PanelVertexPair<PanelGlassBorderVpBinding> panel_glass_border;
  PanelVertexPair<PanelGlassTopVpBinding> panel_glass_top;
  PanelFragmentPair<PanelGlassFpBinding> panel_glass;
  PanelVertexPair<PanelOpaqueBorderVpBinding> panel_opaque_border;
  PanelVertexPair<PanelOpaqueTopVpBinding> panel_opaque_top;
  PanelFragmentPair<PanelOpaqueFpBinding> panel_opaque;
  PanelVertexPair<PanelGlassBorderGlowingVpBinding> panel_glass_border_glowing;
  PanelFragmentPair<PanelGlassGlowingFpBinding> panel_glass_glowing;
  PanelVertexPair<PanelOpaqueWaveBorderVpBinding> panel_opaque_wave_border;
  PanelVertexPair<PanelOpaqueWaveTopVpBinding> panel_opaque_wave_top;
  PanelFragmentPair<PanelOpaqueWaveFpBinding> panel_opaque_wave;
  PanelVertexPair<BubbleGlassVpBinding> bubble_glass_vp;
  PanelFragmentPair<BubbleGlassFpBinding> bubble_glass_fp;
  PanelVertexPair<BubbleImageVpBinding> bubble_image_vp;
  PanelFragmentPair<BubbleImageFpBinding> bubble_image_fp;
  PanelVertexPair<BubbleOpaqueVpBinding> bubble_opaque_vp;
  PanelFragmentPair<BubbleOpaqueFpBinding> bubble_opaque_fp;
  PanelVertexPair<BubbleOpaqueSimpleVpBinding> bubble_opaque_simple_vp;
  PanelFragmentPair<BubbleOpaqueSimpleFpBinding> bubble_opaque_simple_fp;
  PanelVertexPair<BubbleShadowVpBinding> bubble_shadow_vp;
  PanelFragmentPair<BubbleShadowFpBinding> bubble_shadow_fp;
};

}  // namespace qel

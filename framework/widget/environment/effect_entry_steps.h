// The effects' per-frame steps as the environment calls them: each one the
// entry point of the effects library it stands for. The earth and page-turn
// steps belong to the effect world's renderers and stay empty here.
#pragma once

#include "framework/widget/environment/environment_hooks.h"

namespace qel::widget {

class EffectEntrySteps final : public EffectFrameSteps {
 public:
  // Installs the one instance (from the registration place).
  static void Install();

  void SetWaveMode() override;
  void UpdateWorld() override;
  void PrepareParticles() override;
  void UpdatePanelModes() override;
  void BeginSceneListsFrame() override;
  void RenderPanelWorld() override;
  void RenderPanels() override;
  void SubmitParticles() override;
  void DrawWidgetSurfaces() override;
  void RenderWaveSecond() override;
  void UpdateWave() override;
  void UpdateParticles() override;
  void RenderWaveFirst() override;
  void AdvanceSceneLists() override;
  uint8_t IsWaveEnabled() override;
};

}  // namespace qel::widget

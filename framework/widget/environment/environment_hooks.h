// What the environment asks of the libraries above the widget core: the
// widget classes build its top screen, camera and highlight planes, and the
// effects run their per-frame steps. Each library installs its part at
// start-up; until then the environment goes without: no top screen, camera
// or highlights, and effect steps that do nothing. Installed once on the
// main-loop thread (tests install fakes).
#pragma once

#include <cstdint>

#include "framework/widget/widget_forward.h"

namespace qel::widget {

struct WidgetClassHooks {
  // A new page of the environment (not yet attached to a screen).
  PageInterface* (*create_page)(Environment* environment) = nullptr;
  CameraInterface* (*create_camera)(WidgetBase* parent) = nullptr;
  // A textured rectangle widget (its slot 61 takes a surface).
  WidgetBase* (*create_plane)(WidgetBase* parent) = nullptr;
};

// The effects' part of each frame, called by the environment in this order
// (only on frames that are drawn, except the scene lists' frame counter
// which the preparation advances): frame start (SetWaveMode, UpdateWorld,
// SetEarthMode, PageTurnFrame, PrepareParticles, UpdatePanelModes,
// BeginSceneListsFrame), the background scenes, RenderEarthPasses,
// RenderPanelWorld, the scenes, RenderPanels, the flush, SubmitParticles,
// DrawWidgetSurfaces; after the flip RenderWaveSecond, UpdateWave,
// UpdateParticles; in the preparation RenderWaveFirst and
// AdvanceSceneLists.
class EffectFrameSteps {
 public:
  virtual ~EffectFrameSteps() = default;
  // The installed steps (never null: doing nothing until installed).
  static EffectFrameSteps& Get();
  static void Install(EffectFrameSteps* steps);

  virtual void SetWaveMode() {}
  virtual void UpdateWorld() {}
  virtual void SetEarthMode() {}
  virtual void PageTurnFrame() {}
  virtual void PrepareParticles() {}
  virtual void UpdatePanelModes() {}
  virtual void BeginSceneListsFrame() {}
  virtual void RenderEarthPasses() {}
  virtual void RenderPanelWorld() {}
  virtual void RenderPanels() {}
  virtual void SubmitParticles() {}
  virtual void DrawWidgetSurfaces() {}
  virtual void RenderWaveSecond() {}
  virtual void UpdateWave() {}
  virtual void UpdateParticles() {}
  virtual void RenderWaveFirst() {}
  virtual void AdvanceSceneLists() {}
  virtual uint8_t IsWaveEnabled() { return 0; }
};

class EnvironmentHooks {
 public:
  static const WidgetClassHooks& WidgetClasses();
  static void InstallWidgetClasses(const WidgetClassHooks& hooks);
};

}  // namespace qel::widget

// What the per-frame entry points of the effects ask of the effect world:
// its renderers, looked up without creating them (only the first panel
// registration creates the panel renderer), and the passes they steer. The
// world module implements it; the entry points reach it through
// GetEffectEntryWorld() and do nothing while it or a renderer is missing.
#pragma once

#include <cstdint>

#include "framework/runtime/maths/vector4.h"

namespace qel {

class RenderState;
struct PanelInstanceRecord;

class WaveEntryRenderer {
 public:
  virtual ~WaveEntryRenderer() = default;
  virtual RenderState* WaveState() = 0;       // "m_rs_wave"
  virtual RenderState* WaveDebugState() = 0;  // "m_rs_wave_debug"
  virtual void Update() = 0;
};

class PanelEntryRenderer {
 public:
  virtual ~PanelEntryRenderer() = default;
  // Queues one bubble of variant 0 or 1 into `pass`, or into the renderer's
  // own pass when that is null.
  virtual void DrawBubble(PanelInstanceRecord* record, uint32_t variant, RenderState* pass) = 0;
  // Queues one panel.
  virtual void DrawPanel(PanelInstanceRecord* record, bool lit, int32_t pass_flags) = 0;
  virtual RenderState* GlassState() = 0;   // "m_rs_bubble_glass"
  virtual RenderState* OpaqueState() = 0;  // "m_rs_bubble_opaque"
  virtual RenderState* PanelState() = 0;   // "m_rs_solid_3x3_panel"
};

class ParticlesEntry {
 public:
  virtual ~ParticlesEntry() = default;
  // The newest entry of the second pattern's emitter history.
  virtual Vector4 NewestEmitter() = 0;
  virtual void SetSecondHold(uint8_t hold) = 0;
  // Appends to the second pattern's emitter history ring.
  virtual void AppendEmitter(const Vector4& position) = 0;
  virtual void SetFirstActive(uint8_t active) = 0;
  virtual void SetSecondActive(uint8_t active) = 0;
  // The particles camera's scale.
  virtual float CameraScale() = 0;
  virtual void Update(float seconds) = 0;
  virtual RenderState* FirstState() = 0;   // "m_rs_particles_pattern1"
  virtual RenderState* SecondState() = 0;  // "m_rs_particles_pattern2"
};

class EffectEntryWorld {
 public:
  virtual ~EffectEntryWorld() = default;
  virtual WaveEntryRenderer* GetWaveRenderer() = 0;
  // Creates the panel renderer when `create` is set and it does not exist.
  virtual PanelEntryRenderer* GetPanelRenderer(bool create) = 0;
  virtual ParticlesEntry* GetParticles() = 0;
  virtual RenderState* CaptureReflectionsState() = 0;        // "m_rs_capture_reflections"
  virtual RenderState* CopyScreenForRefractionsState() = 0;  // "m_rs_copy_screen_for_refractions"
  // The world's per-frame update.
  virtual void Update() = 0;
};

}  // namespace qel

// A stand-in for the effect world as the entry points see it: fake wave,
// panel and particle renderers whose passes live in the global schedule and
// whose every call is noted in order. Installed through the world hooks, so
// CreateEffectWorld and DestroyEffectWorld make and free it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/effects/entry/effect_entry_world.h"
#include "framework/effects/entry/emitter_motion.h"
#include "framework/effects/scene/effect_world_access.h"
#include "tests/framework/effects/scene/scene_test_passes.h"

namespace qel::test {

// Creates a pass in the global schedule and leaves it resting in mode 2, so it draws nothing until
// the code under test sets it to 1. A pass whose flags hold kRenderStateKeepCalls also gets one
// call at once, which logs the pass's own name: that is how "m_rs_wave", made with flags 2,
// appears in a log without any draw. The schedule must already exist, since CreateState is called
// on it.
inline RenderState* Pass(const char* name, uint32_t order, uint32_t flags, CallLog* log) {
  RenderState* state = GetEffectSceneLists()->CreateState(String(name), order, flags, 16384);
  state->mode = 2;
  if ((flags & kRenderStateKeepCalls) != 0) Queue(state, log, name);
  return state;
}

// Keeps plain pointers to passes that the schedule owns, so the getters are of use only while the
// schedule lives.
class FakeWave : public WaveEntryRenderer {
 public:
  explicit FakeWave(CallLog* log)
      : wave_(Pass("m_rs_wave", 100, 2, log)), debug_(Pass("m_rs_wave_debug", 900, 2, log)) {}
  RenderState* WaveState() override { return wave_; }
  RenderState* WaveDebugState() override { return debug_; }
  void Update() override { ++updates; }
  int updates = 0;

 private:
  RenderState* wave_;
  RenderState* debug_;
};

class FakePanel : public PanelEntryRenderer {
 public:
  explicit FakePanel(CallLog* log)
      : log_(log),
        glass_(Pass("m_rs_bubble_glass", 225, 1, log)),
        opaque_(Pass("m_rs_bubble_opaque", 230, 1, log)),
        panel_(Pass("m_rs_solid_3x3_panel", 232, 1, log)) {}
  void DrawBubble(PanelInstanceRecord*, uint32_t variant, RenderState* pass) override {
    // A null pass falls back to the opaque one. The label is logged when the pass runs, not here
    // when the call is queued; variant 0 gives "bubble0".
    Queue(pass != nullptr ? pass : opaque_, log_, "bubble" + std::to_string(variant));
  }
  void DrawPanel(PanelInstanceRecord*, bool lit, int32_t flags) override {
    // The sign tells lit from unlit and the flags follow it, so a lit panel with flags 4 logs
    // "panel+4".
    Queue(panel_, log_, std::string("panel") + (lit ? "+" : "-") + std::to_string(flags));
  }
  RenderState* GlassState() override { return glass_; }
  RenderState* OpaqueState() override { return opaque_; }
  RenderState* PanelState() override { return panel_; }

 private:
  CallLog* log_;
  RenderState* glass_;
  RenderState* opaque_;
  RenderState* panel_;
};

class FakeParticles : public ParticlesEntry {
 public:
  explicit FakeParticles(CallLog* log)
      : first_(Pass("m_rs_particles_pattern1", 650, 2, log)),
        second_(Pass("m_rs_particles_pattern2", 650, 2, log)) {
    // The history writes into this object's own ring, so a fake must stay where it was built: a
    // copy would still point at the first one's ring.
    history.entries = ring;
    history.size = 4;
  }
  Vector4 NewestEmitter() override { return ring[history.newest]; }
  void SetSecondHold(uint8_t hold) override { second_hold = hold; }
  void AppendEmitter(const Vector4& p) override { AppendEmitterHistory(&history, p); }
  void SetFirstActive(uint8_t active) override { first_active = active; }
  void SetSecondActive(uint8_t active) override { second_active = active; }
  float CameraScale() override { return scale; }
  void Update(float seconds) override { updates.push_back(seconds); }
  RenderState* FirstState() override { return first_; }
  RenderState* SecondState() override { return second_; }

  Vector4 ring[4];
  EmitterHistory history;
  // 9 is neither 0 nor 1, so a test can tell a setter that was not called from one that passed 0.
  uint8_t second_hold = 9;
  uint8_t first_active = 9;
  uint8_t second_active = 9;
  float scale = 2.0f;
  std::vector<float> updates;

 private:
  RenderState* first_;
  RenderState* second_;
};

// The wave and particles start out null and a test fills them in when it needs them, so the entry
// points can also be run without a renderer. The panel is instead made by the first request with
// create set, and panels_created shows whether later requests reuse it.
class FakeEntryWorld : public EffectEntryWorld {
 public:
  explicit FakeEntryWorld(CallLog* log)
      : log_(log),
        capture_(Pass("m_rs_capture_reflections", 200, 2, log)),
        copy_(Pass("m_rs_copy_screen_for_refractions", 202, 2, log)) {}

  WaveEntryRenderer* GetWaveRenderer() override { return wave.get(); }
  PanelEntryRenderer* GetPanelRenderer(bool create) override {
    if (create && panel == nullptr) {
      panel = std::make_unique<FakePanel>(log_);
      ++panels_created;
    }
    return panel.get();
  }
  ParticlesEntry* GetParticles() override { return particles.get(); }
  RenderState* CaptureReflectionsState() override { return capture_; }
  RenderState* CopyScreenForRefractionsState() override { return copy_; }
  void Update() override { ++world_updates; }

  std::unique_ptr<FakeWave> wave;
  std::unique_ptr<FakePanel> panel;
  std::unique_ptr<FakeParticles> particles;
  int panels_created = 0;
  int world_updates = 0;

 private:
  CallLog* log_;
  RenderState* capture_;
  RenderState* copy_;
};

// Installs the fake world's hooks and creates it; removes both at the end.
class FakeWorldFixture : public testing::Test {
 protected:
  void SetUp() override {
    // The create hook captures nothing, so the log reaches it through this static. It must be set
    // before CreateEffectWorld, which runs the hook.
    log_instance() = &log_;
    EffectWorldHooks hooks;
    hooks.create = [](const SharedRef<EffectSceneLists>&) -> EffectWorld* {
      // The schedule only keeps the pointer; the world's own type is not
      // known below the world module.
      return reinterpret_cast<EffectWorld*>(new FakeEntryWorld(log_instance()));
    };
    hooks.destroy = [](EffectWorld* world) { delete reinterpret_cast<FakeEntryWorld*>(world); };
    // The pointer goes back to the exact type the create hook stored, and the compiler then
    // converts it to the base class.
    hooks.entry = [](EffectWorld* world) -> EffectEntryWorld* {
      return reinterpret_cast<FakeEntryWorld*>(world);
    };
    SetEffectWorldHooks(hooks);
    CreateEffectWorld();
    world_ = reinterpret_cast<FakeEntryWorld*>(GetEffectWorld());
    ASSERT_NE(nullptr, world_);
  }
  void TearDown() override {
    // The world goes while its hooks are still installed, because the destroy hook is what deletes
    // the fake. world_ must not be used after this.
    DestroyEffectWorld();
    SetEffectWorldHooks(EffectWorldHooks());
  }
  static CallLog*& log_instance() {
    static CallLog* log = nullptr;
    return log;
  }
  EffectSceneLists& Lists() { return *GetEffectSceneLists(); }

  CallLog log_;
  FakeEntryWorld* world_ = nullptr;
};

}  // namespace qel::test

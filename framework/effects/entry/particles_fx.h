// The particles' entry points. They act only while the particles enable flag
// is set and the world has its particles; nothing in the system sets the
// flag or the second-pattern flag, so they stay idle unless a test or a
// setting sets them.
#pragma once

#include <cstdint>

#include "framework/effects/entry/emitter_motion.h"
#include "framework/runtime/maths/vector4.h"

namespace qel {

class ParticlesFx {
 public:
  static void SetEnabled(uint8_t enabled);
  static void SetSecondPattern(uint8_t enabled);

  // Before the frame start: steps the emitter motion, appends the second
  // pattern's emitter position and sets both pattern passes' modes.
  static void Prepare();
  // After the pages' scenes: render requests for both pattern passes.
  static void Submit();
  // After the draw pass: the particles' update with the frame time.
  static void Update();
  // One step of the emitter motion (see EmitterMotionQueue::Step).
  static int32_t StepEmitterMotion(Vector4* position);

  static EmitterMotionQueue& MotionQueue();
  // Back to the process-start state.
  static void ResetForTesting();
};

}  // namespace qel

// The moves of the wizard from one screen to the next: where the incoming
// page starts and how it is turned, where the outgoing page goes and how it
// turns, and how long it takes. The records are built once, when the program
// starts, into one table indexed by kind; kinds 0 and 1 share a record and
// differ only in duration (0 is at once).
#pragma once

#include <cstdint>

#include "framework/runtime/maths/vector4.h"

namespace updater::gui {

inline constexpr int32_t kWizardTransitionKinds = 8;
// Every animation of a transition eases with this curve.
inline constexpr uint32_t kWizardTransitionCurve = 21;
inline constexpr float kWizardTransitionMs = 400.0f;

struct WizardTransitionRecord {
  qel::Vector4 incomingOffset;
  qel::Vector4 outgoingOffset;
  float incomingTurn;  // radians about the y axis
  float outgoingTurn;
};

// The record of a kind (0..7), or null for any other.
const WizardTransitionRecord* GetWizardTransition(int32_t kind);
// 0 for kind 0, else kWizardTransitionMs.
float WizardTransitionDuration(int32_t kind);
// The x alignment the kind gives the outgoing (incoming) page, or -1 when it
// keeps its own.
int32_t WizardOutgoingAlignX(int32_t kind);
int32_t WizardIncomingAlignX(int32_t kind);
// Kind 3 brings the incoming page to (-width / 2, 0, 0), the others to the
// origin.
bool WizardTargetsHalfWidth(int32_t kind);

}  // namespace updater::gui

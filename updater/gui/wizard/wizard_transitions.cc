#include "updater/gui/wizard/wizard_transitions.h"

namespace updater::gui {
namespace {

constexpr float kSmallTurn = 0.15707963f;  // pi / 20
constexpr float kLargeTurn = 0.78539816f;  // pi / 4

constexpr WizardTransitionRecord kRecords[] = {
    // Kinds 0 and 1: a fade in place.
    {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f},
    // 2: the next page swings in from the right, the current one turns away.
    {{440.0f, 0.0f, 200.0f, 0.0f}, {-60.0f, 0.0f, 0.0f, 0.0f}, kSmallTurn, kLargeTurn},
    // 3: the way back.
    {{-60.0f, 0.0f, 0.0f, 0.0f}, {440.0f, 0.0f, 200.0f, 0.0f}, kLargeTurn, kSmallTurn},
    // 4 and 5: slides across the screen.
    {{-960.0f, 0.0f, 0.0f, 0.0f}, {960.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f},
    {{960.0f, 0.0f, 0.0f, 0.0f}, {-960.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f},
    // 6 and 7: through the depth.
    {{0.0f, 0.0f, 400.0f, 0.0f}, {0.0f, 0.0f, -400.0f, 0.0f}, 0.0f, 0.0f},
    {{0.0f, 0.0f, -400.0f, 0.0f}, {0.0f, 0.0f, 400.0f, 0.0f}, 0.0f, 0.0f},
};

constexpr const WizardTransitionRecord* kTable[kWizardTransitionKinds] = {
    &kRecords[0], &kRecords[0], &kRecords[1], &kRecords[2],
    &kRecords[3], &kRecords[4], &kRecords[5], &kRecords[6],
};

}  // namespace

const WizardTransitionRecord* GetWizardTransition(int32_t kind) {
  if (kind < 0 || kind >= kWizardTransitionKinds) return nullptr;
  return kTable[kind];
}

float WizardTransitionDuration(int32_t kind) { return kind == 0 ? 0.0f : kWizardTransitionMs; }

int32_t WizardOutgoingAlignX(int32_t kind) { return kind == 2 ? 1 : -1; }

int32_t WizardIncomingAlignX(int32_t kind) { return kind == 3 ? 1 : -1; }

bool WizardTargetsHalfWidth(int32_t kind) { return kind == 3; }

}  // namespace updater::gui

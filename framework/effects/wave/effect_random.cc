/*
 * Advances one shared linear congruential state; unsigned arithmetic supplies the wrap, and the
 * first result from state 1 is 16838.
 */
#include "framework/effects/wave/effect_random.h"

namespace qel {
namespace {

uint32_t g_state = 1;

}  // namespace

int32_t EffectRandom::Next() {
  g_state = g_state * 1103515245u + 12345u;
  // The low 16 bits are dropped because in such a generator they repeat with short periods.
  return static_cast<int32_t>((g_state >> 16) & kMax);
}

void EffectRandom::Reset() { g_state = 1; }

uint32_t EffectRandom::State() { return g_state; }

}  // namespace qel

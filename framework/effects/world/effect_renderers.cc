/*
 * Keeps one process-wide set of factories, which each install replaces whole and the getter
 * returns by reference.
 */
#include "framework/effects/world/effect_renderers.h"

namespace qel {

namespace {
EffectRendererFactories g_factories;
}  // namespace

void SetEffectRendererFactories(const EffectRendererFactories& factories) {
  g_factories = factories;
}

const EffectRendererFactories& GetEffectRendererFactories() { return g_factories; }

}  // namespace qel

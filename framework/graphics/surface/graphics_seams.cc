/*
 * Keeps one global copy of each seam, which its setter replaces whole.
 */
#include "framework/graphics/surface/graphics_seams.h"

namespace qel {
namespace {

EffectWorldSeam g_effect_world;
TextSeam g_text;

}  // namespace

void SetEffectWorldSeam(const EffectWorldSeam& seam) { g_effect_world = seam; }
void SetTextSeam(const TextSeam& seam) { g_text = seam; }
// A reference kept by the caller sees later installs too.
const EffectWorldSeam& GetEffectWorldSeam() { return g_effect_world; }
const TextSeam& GetTextSeam() { return g_text; }

}  // namespace qel

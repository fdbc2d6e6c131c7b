// The kinds of texture and sound items of a container, from their "type"
// texts, and the codes of the twenty locales.
#pragma once

#include <cstdint>

namespace qel {

// "texture/png" 0, "texture/jpg" 1, "texture/tif" 2, "texture/gif" 3,
// "texture/bmp" 4, "texture/pik" 5, "texture/dds" 6, "texture/rvt" 7; any
// other text (letter case counts) or null: -1.
int32_t TextureTypeFromName(const char* name);
// "sound/zub" 1, "sound/wav" 0, "sound/mp3" 2, "sound/kx3" 3, "sound/aac" 4;
// any other text or null: -1.
int32_t SoundTypeFromName(const char* name);

inline constexpr int32_t kLocaleCount = 20;
// The code of locale index 0 to 19 (ja, en, fr, es, de, it, nl, pt, ru, ko,
// zh-t, zh-s, fi, sv, da, no, pl, pt-br, en-gb, tr); the empty code, which
// no locale item carries, for any other index.
const char* LocaleCode(int32_t index);

}  // namespace qel

/*
 * Translates item type texts into kind numbers by a linear search of constant tables, and locale
 * indices into codes by direct indexing.
 */
#include "framework/resource/container/container_item_kinds.h"

#include <cstring>

namespace qel {
namespace {

struct Kind {
  const char* name;
  int32_t value;
};

constexpr Kind kTextureKinds[] = {
    {"texture/png", 0}, {"texture/jpg", 1}, {"texture/tif", 2}, {"texture/gif", 3},
    {"texture/bmp", 4}, {"texture/pik", 5}, {"texture/dds", 6}, {"texture/rvt", 7},
};

// The values are explicit because they do not follow the order of the rows: "sound/zub" stands
// first but is 1.
constexpr Kind kSoundKinds[] = {
    {"sound/zub", 1}, {"sound/wav", 0}, {"sound/mp3", 2}, {"sound/kx3", 3}, {"sound/aac", 4},
};

// Position is the locale index, so index 10 gives "zh-t"; inserting a code in the middle renumbers
// those after it.
constexpr const char* kLocaleCodes[kLocaleCount] = {
    "ja",   "en",   "fr", "es", "de", "it", "nl", "pt",    "ru",    "ko",
    "zh-t", "zh-s", "fi", "sv", "da", "no", "pl", "pt-br", "en-gb", "tr",
};

template <size_t N>
int32_t Lookup(const Kind (&kinds)[N], const char* name) {
  // strcmp must not be given a null pointer.
  if (name == nullptr) return -1;
  for (const Kind& kind : kinds) {
    if (std::strcmp(kind.name, name) == 0) return kind.value;
  }
  return -1;
}

}  // namespace

int32_t TextureTypeFromName(const char* name) { return Lookup(kTextureKinds, name); }

int32_t SoundTypeFromName(const char* name) { return Lookup(kSoundKinds, name); }

const char* LocaleCode(int32_t index) {
  return index >= 0 && index < kLocaleCount ? kLocaleCodes[index] : "";
}

}  // namespace qel

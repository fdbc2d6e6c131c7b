/*
 * Looks up a slot's name in a table of strings spelled out once, on the first call, so returned
 * pointers stay good for the program's life.
 */
#include "framework/app/framework/common_sounds.h"

#include <array>
#include <cstddef>

namespace qel::app {
namespace {

// Slots count from 0, so the 4 here withholds "_common_snd05".
constexpr bool IsUnnamed(int slot) {
  constexpr int kUnnamed[] = {4, 5, 8, 9, 10, 13, 24, 25, 28, 51, 52};
  for (int unnamed : kUnnamed) {
    if (unnamed == slot) return true;
  }
  return false;
}

// "_common_sndNN" for every slot, built once.
struct NameTable {
  NameTable() {
    for (int i = 0; i < kCommonSoundSlots; ++i) {
      char* name = names[i].data();
      const char prefix[] = "_common_snd";
      int at = 0;
      for (; prefix[at] != '\0'; ++at) name[at] = prefix[at];
      // Slot 6 ends in "07"; the 11 prefix characters, two digits and terminator fill the 14 bytes
      // exactly.
      name[at++] = static_cast<char>('0' + (i + 1) / 10);
      name[at++] = static_cast<char>('0' + (i + 1) % 10);
      name[at] = '\0';
    }
  }
  std::array<std::array<char, 14>, kCommonSoundSlots> names{};
};

}  // namespace

const char* CommonSoundName(int slot) {
  static const NameTable table;
  if (slot < 0 || slot >= kCommonSoundSlots || IsUnnamed(slot)) return nullptr;
  return table.names[static_cast<size_t>(slot)].data();
}

}  // namespace qel::app

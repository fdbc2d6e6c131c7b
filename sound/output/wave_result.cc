/*
 * Turns a result code into its constant's name by expanding the header's code list into switch
 * cases.
 */
#include "sound/output/wave_result.h"

namespace sound {

const char* WaveResultName(int32_t code) {
  switch (static_cast<uint32_t>(code)) {
#define SOUND_WAVE_RESULT_CASE(name, value) \
  case (value):                             \
    return #name;
    SOUND_WAVE_RESULTS(SOUND_WAVE_RESULT_CASE)
#undef SOUND_WAVE_RESULT_CASE
  }
  return "unknown";
}

}  // namespace sound

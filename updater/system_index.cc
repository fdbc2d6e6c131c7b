#include "updater/system_index.h"

namespace updater {

// FIXME: the encrypted index file reader arrives with the installed-system
// data; until then the unit has no readable index and nothing is published.
int32_t ReadSystemIndex(SystemIndexRecords* records) {
  records->records.clear();
  records->count = 0;
  return -1;
}

}  // namespace updater

/*
 * Derives a string id by hashing its container name on the first call and reuses it afterwards.
 */
#include "updater/gui/pages/updater_ids.h"

#include "framework/runtime/hash/sha1.h"

namespace updater::gui {

uint32_t PleaseWaitStringId() {
  static const uint32_t id = qel::HashIdFromString("msg_please_wait");
  return id;
}

}  // namespace updater::gui

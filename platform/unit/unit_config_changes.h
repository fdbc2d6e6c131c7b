// A count of the writes of unit.conf that the calls keeping the file's last
// reading must know of (unit_calls.cc): the platform's own saves and the
// writes a test reports. Internal to platform/unit.
#pragma once

namespace platform {

void NoteUnitConfigChanged();
unsigned UnitConfigChangeCount();

}  // namespace platform

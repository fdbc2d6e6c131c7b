// The simulated unit: one folder that stands for a console.
//
// Layout: unit.conf (what the unit's platform answers), the device folders
// ud0/ os0/ vs0/ pd0/ sa0/ app0/ host0/, raw storage devices under sdstor0/,
// what the update service installed under installed/, and service.log.
// The folder comes from QRT_UNIT_ROOT (default "./unit").
#pragma once

#include <string>

namespace platform {

// Absolute path of the unit folder.
std::string UnitRoot();
// A path inside the unit folder: UnitPath("unit.conf").
std::string UnitPath(const std::string& relative);
// Incremented whenever the unit root changes, so stand-ins that cache
// per-unit state know when to start afresh.
unsigned UnitGeneration();

}  // namespace platform

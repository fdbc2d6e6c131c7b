// Test controls of the simulated unit's folder (unit.h).
#pragma once

#include <string>

namespace platform {

// Use this folder instead of QRT_UNIT_ROOT ("" goes back to it). Every
// stand-in starts afresh on the new unit: call counts, buffers, requests.
void SetUnitRootForTesting(const std::string& root);

// Tells the unit that a test rewrote (or removed) unit.conf itself, so that
// the file and input calls read their fault lines again. The calls of the
// service side read the file afresh every time and need no telling.
void NoteUnitConfigWrittenForTesting();

}  // namespace platform

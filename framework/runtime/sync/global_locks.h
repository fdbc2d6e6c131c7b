// The framework's named global locks. Each is created by a static
// initialiser (or on first use, should anything ask earlier) and deleted by
// an exit action registered when it is created. After that exit action a
// lock call reaches no platform object and does nothing.
#pragma once

#include "framework/runtime/sync/mutex.h"

namespace qel {

// "TovQelMainThread": held by the main thread while the framework runs;
// other threads take it before they touch widgets.
RecursiveMutex& MainThreadLock();

// "TovQelCallListListenerMutex": guards the application's list of
// power-tick listeners.
RecursiveMutex& CallListListenerMutex();

}  // namespace qel

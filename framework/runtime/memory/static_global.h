// A process-wide object in static storage: built on first use (which a
// static initialiser of its owner makes happen at load time) and ended by an
// exit action registered when it is built.
//
// The exit action ends the object, not its memory, so a thread that still
// reaches it during exit finds an ended object instead of freed memory. An
// object ends before everything it was built after (such as the global heap),
// since exit actions run in reverse order.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>

namespace qel {

// An exit action that takes an argument.
using ExitHandler = void (*)(void* argument);

// Registers handler(argument) to run when the process exits. Exit actions,
// these and the destructors of static objects alike, run in the reverse
// order of their registration, so an object ends before what it was built
// after. Answers 0, or -1 (logged) for a null handler or when the process
// has no room for another exit action.
[[nodiscard]] int32_t RegisterExitHandler(ExitHandler handler, void* argument);

template <typename T>
T& StaticGlobal() {
  alignas(T) static unsigned char storage[sizeof(T)];
  static T* const object = [] {
    T* made = new (storage) T();
    std::atexit([] { std::launder(reinterpret_cast<T*>(storage))->~T(); });
    return made;
  }();
  return *object;
}

}  // namespace qel

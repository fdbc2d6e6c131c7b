#include "framework/runtime/memory/static_global.h"

#include "platform/kernel/tov_kernel.h"

// The C++ runtime's own registration of exit actions with an argument (the
// one the destructors of static objects use), so that these handlers keep
// their place among the other exit actions.
extern "C" int __cxa_atexit(void (*function)(void*), void* argument, void* dso_handle);
extern "C" void* __dso_handle;

namespace qel {

int32_t RegisterExitHandler(ExitHandler handler, void* argument) {
  if (handler == nullptr) {
    tovKernelPrintf("[ERROR]RegisterExitHandler: no handler\n");
    return -1;
  }
  if (__cxa_atexit(handler, argument, &__dso_handle) != 0) {
    tovKernelPrintf("[ERROR]RegisterExitHandler: no room for another exit action\n");
    return -1;
  }
  return 0;
}

}  // namespace qel

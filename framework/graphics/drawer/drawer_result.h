// Result codes of the drawers.
#pragma once

#include <cstdint>

namespace qel {

#define QEL_DRAWER_RESULTS(X)                                                  \
  X(kDrawerOk, 0x0)                                                            \
  /* The framework's general out-of-memory code: a program object could not */ \
  /* be allocated. */                                                          \
  X(kDrawerErrorNoMemory, 0x80AF0022)                                          \
  /* A request the drawer cannot serve: a kind above 4, no image for a kind */ \
  /* that draws one, no shadow colour for a shadowed kind, no stream for a */  \
  /* routine whose programs are still to be made. */                           \
  X(kDrawerErrorBadRequest, 0x80AF008F)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
QEL_DRAWER_RESULTS(X)
#undef X

// The constant's name, or "unknown".
const char* DrawerResultName(int32_t code);

}  // namespace qel

// Result codes of the system-font library (facility 0x8046).
#pragma once

#include <cstdint>

namespace qel {

#define QEL_SYS_FONT_RESULTS(X)                                                 \
  X(kSysFontOk, 0x0)                                                            \
  /* Out of memory, or a font file that cannot be read whole. */                \
  X(kSysFontErrorNoMemory, 0x80460001)                                          \
  X(kSysFontErrorNoLibrary, 0x80460002)                                         \
  X(kSysFontErrorInvalidArgument, 0x80460003)                                   \
  /* The font folder and a file name make more than 63 characters. */           \
  X(kSysFontErrorPathTooLong, 0x80460004)                                       \
  /* A font file or block cannot be opened, or the engine cannot open it. */    \
  X(kSysFontErrorOpen, 0x80460005)                                              \
  /* A font file cannot be closed, or an engine slot is invalid. */             \
  X(kSysFontErrorClose, 0x80460006)                                             \
  /* The font data is unreadable or of an unknown format. */                    \
  X(kSysFontErrorUnreadable, 0x80460007)                                        \
  /* A stream seek or skip failed in the engine. */                             \
  X(kSysFontErrorSeek, 0x80460008)                                              \
  /* No free handle or face record. */                                          \
  X(kSysFontErrorNoRecord, 0x80460009)                                          \
  X(kSysFontErrorVersion, 0x8046000A)                                           \
  /* Corrupt font data (tables, offsets, hinting, glyphs), or a handle that */  \
  /* has no face. */                                                            \
  X(kSysFontErrorCorrupt, 0x8046000B)                                           \
  /* The character is not in the font and the default character is 0. */        \
  X(kSysFontErrorNoChar, 0x8046000D)                                            \
  /* An engine feature or size is not supported, the rasteriser failed, or a */ \
  /* unit conversion had no resolution or no finite result. */                  \
  X(kSysFontErrorUnsupported, 0x8046000E)                                       \
  /* Any engine error that the mapping does not know. */                        \
  X(kSysFontErrorEngine, 0x8046FFFF)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
QEL_SYS_FONT_RESULTS(X)
#undef X

// The constant's name ("kSysFontErrorOpen"), or "unknown".
const char* SysFontResultName(int32_t code);

}  // namespace qel

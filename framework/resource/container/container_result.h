// Result codes of the resource container (0x80AF06xx). The reader's own codes
// (cxml_result.h) pass through the container unchanged: a missing "id",
// "src", "rate" or "type" is kCxmlErrorNotFound, a wrong type
// kCxmlErrorWrongType.
#pragma once

#include <cstdint>

#define QEL_CONTAINER_RESULTS(X)                                                          \
  X(kContainerOk, 0x00000000)                                                             \
  /* The container file cannot be opened or reopened; the name file of a development-host \
     path is missing or reads short; a memory container's string file is not in the       \
     image. */                                                                            \
  X(kContainerErrorFile, 0x80af0600)                                                      \
  /* A table, page, locale or string id is missing. */                                    \
  X(kContainerErrorNotFound, 0x80af0601)                                                  \
  /* No texture or sound table, or no entry for the id. */                                \
  X(kContainerErrorNoEntry, 0x80af0602)                                                   \
  /* No memory for a buffer, block or table; a compressed string set cannot be read. */   \
  X(kContainerErrorNoMemory, 0x80af0604)                                                  \
  /* Inflating a string set failed. */                                                    \
  X(kContainerErrorInflate, 0x80af0605)                                                   \
  /* The process's sound block cannot be had; the loader then uses the heap. */           \
  X(kContainerErrorSoundBlock, 0x80af0606)

namespace qel {

#define QEL_CONTAINER_RESULT_CONSTANT(name, value) \
  inline constexpr int32_t name = static_cast<int32_t>(value);
QEL_CONTAINER_RESULTS(QEL_CONTAINER_RESULT_CONSTANT)
#undef QEL_CONTAINER_RESULT_CONSTANT

// The constant's name ("kContainerErrorNotFound"), or null for a code the
// list does not hold.
const char* ContainerResultName(int32_t code);

}  // namespace qel

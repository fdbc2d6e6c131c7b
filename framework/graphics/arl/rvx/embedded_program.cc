/*
 * Looks a program up by a linear, case-sensitive scan; the first match wins and the result points
 * into the table.
 */
#include "framework/graphics/arl/rvx/embedded_program.h"

#include <cstring>

namespace qel {

const EmbeddedProgram* FindEmbeddedProgram(const EmbeddedProgramTable& table, const char* path) {
  if (path == nullptr) return nullptr;
  for (uint32_t i = 0; i < table.count; ++i) {
    if (std::strcmp(table.entries[i].path, path) == 0) return &table.entries[i];
  }
  return nullptr;
}

}  // namespace qel

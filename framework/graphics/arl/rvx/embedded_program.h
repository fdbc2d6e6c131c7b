// The GPU programs embedded in the program image, as the build wraps them
// from the GLSL ES sources under qel/cg/ (cmake/wrap_gpu_programs.cmake).
#pragma once

#include <cstdint>

namespace qel {

struct EmbeddedProgram {
  const char* path;     // "qel/cg/arl/clear.vp"
  const uint8_t* data;  // the blob, on a 4-byte boundary, zero-padded to one
  uint32_t size;        // the blob's total size, as its header says
};

struct EmbeddedProgramTable {
  const EmbeddedProgram* entries;
  uint32_t count;
};

// The table entry of a path, or null.
const EmbeddedProgram* FindEmbeddedProgram(const EmbeddedProgramTable& table, const char* path);

// The graphics library's own programs.
extern const EmbeddedProgramTable kGraphicsPrograms;

}  // namespace qel

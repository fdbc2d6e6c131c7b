// The index lists of a grid of c x R vertices, numbered row by row (vertex
// (i, j) is j * c + i).
//
// Strip: for each band r = 0 .. R - 2 the pairs (r + 1) * c + i, r * c + i
// for i = 0 .. c - 1; with joints, after every band but the last, the
// band's last index once and the next band's first index three times. Four
// joint indices keep every band starting at an even strip position, so all
// bands are wound the same way and a culled face mode keeps them all (a
// joint of three would turn every other band over). Count
// (R - 1) * 2c + 4 * (R - 2) with joints, (R - 1) * 2c without; fewer than
// two rows or columns give none.
//
// Lines: every horizontal edge row by row, then every vertical edge column
// by column; count 2 * (R * (c - 1) + c * (R - 1)).
#pragma once

#include <cstdint>

#include "framework/runtime/containers/array.h"

namespace qel {

enum class StripJoints : uint8_t { kNone, kJoined };

// The number of strip indices, and through `per_row` the count of the first
// band with its joint (2c + 4 with joints and R > 2, else 2c).
uint64_t StripIndexCount(uint32_t columns, uint32_t rows, StripJoints joints,
                         uint32_t* per_row = nullptr);
uint64_t LineIndexCount(uint32_t columns, uint32_t rows);

// Write the lists to `out`, which holds the count above.
void WriteStripIndices16(uint16_t* out, uint32_t columns, uint32_t rows, StripJoints joints);
void WriteStripIndices32(uint32_t* out, uint32_t columns, uint32_t rows, StripJoints joints);
void WriteLineIndices16(uint16_t* out, uint32_t columns, uint32_t rows);
void WriteLineIndices32(uint32_t* out, uint32_t columns, uint32_t rows);

// The same into a growable array (emptied first); answer the first band's
// count, or false through `ok` when the array cannot hold the list.
uint32_t BuildStripIndices16(Array<uint16_t>* out, uint32_t columns, uint32_t rows,
                             StripJoints joints, uint32_t* count);
uint32_t BuildStripIndices32(Array<uint32_t>* out, uint32_t columns, uint32_t rows,
                             StripJoints joints, uint32_t* count);
[[nodiscard]] bool BuildLineIndices16(Array<uint16_t>* out, uint32_t columns, uint32_t rows);
[[nodiscard]] bool BuildLineIndices32(Array<uint32_t>* out, uint32_t columns, uint32_t rows);

}  // namespace qel

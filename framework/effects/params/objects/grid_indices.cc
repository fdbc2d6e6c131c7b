/*
 * Generates the index lists that draw a grid of vertices as a triangle strip or as separate lines.
 * The counting functions give the exact length, the write templates fill that many elements, and
 * the build templates size an array with the one before calling the other. Counts and write loops
 * must therefore change together. The public functions only select 16-bit or 32-bit elements.
 */
#include "framework/effects/params/objects/grid_indices.h"

namespace qel {
namespace {

// Shared by the count and the writer, so a grid without a full cell counts 0 and writes nothing.
bool IsGrid(uint32_t columns, uint32_t rows) { return columns >= 2 && rows >= 2; }

template <typename T>
void WriteStrip(T* out, uint32_t columns, uint32_t rows, StripJoints joints) {
  if (!IsGrid(columns, rows)) return;
  // Products are formed in 64 bits and narrowed only when stored. A 16-bit list can number at most
  // 65536 vertices.
  const uint64_t c = columns;
  for (uint64_t r = 0; r + 1 < rows; ++r) {
    for (uint64_t i = 0; i < c; ++i) {
      *out++ = static_cast<T>((r + 1) * c + i);
      *out++ = static_cast<T>(r * c + i);
    }
    // For 3 x 3 vertices, band 0 is 3 0 4 1 5 2, the joint is 2 6 6 6 and band 1 is 6 3 7 4 8 5,
    // 16 indices in all. The repeated indices form triangles without area.
    if (joints == StripJoints::kJoined && r + 2 < rows) {
      const T next = static_cast<T>((r + 2) * c);
      *out++ = static_cast<T>(r * c + c - 1);
      *out++ = next;
      *out++ = next;
      *out++ = next;
    }
  }
}

template <typename T>
void WriteLines(T* out, uint32_t columns, uint32_t rows) {
  // Unlike a strip, a single row or column still has edges and is accepted.
  if (columns == 0 || rows == 0) return;
  const uint64_t c = columns;
  for (uint64_t r = 0; r < rows; ++r) {
    for (uint64_t i = 0; i + 1 < c; ++i) {
      *out++ = static_cast<T>(r * c + i);
      *out++ = static_cast<T>(r * c + i + 1);
    }
  }
  for (uint64_t i = 0; i < c; ++i) {
    for (uint64_t k = 0; k + 1 < rows; ++k) {
      *out++ = static_cast<T>(i + k * c);
      *out++ = static_cast<T>(i + (k + 1) * c);
    }
  }
}

template <typename T>
uint32_t BuildStrip(Array<T>* out, uint32_t columns, uint32_t rows, StripJoints joints,
                    uint32_t* count) {
  uint32_t per_row = 0;
  const uint64_t n = StripIndexCount(columns, rows, joints, &per_row);
  // Cleared before the checks that can fail, so a caller never reads a stale count.
  if (count != nullptr) *count = 0;
  if (out == nullptr) return 0;
  (void)out->Resize(0);
  // The array counts in int32_t, so the limit must be tested before the cast.
  if (n > INT32_MAX || !out->Resize(static_cast<int32_t>(n), T{})) return 0;
  WriteStrip(out->Data(), columns, rows, joints);
  if (count != nullptr) *count = static_cast<uint32_t>(n);
  return per_row;
}

template <typename T>
bool BuildLines(Array<T>* out, uint32_t columns, uint32_t rows) {
  const uint64_t n = LineIndexCount(columns, rows);
  (void)out->Resize(0);
  if (n > INT32_MAX || !out->Resize(static_cast<int32_t>(n), T{})) return false;
  WriteLines(out->Data(), columns, rows);
  return true;
}

}  // namespace

uint64_t StripIndexCount(uint32_t columns, uint32_t rows, StripJoints joints,
                         uint32_t* per_row) {
  if (per_row != nullptr) *per_row = 0;
  if (!IsGrid(columns, rows)) return 0;
  const uint64_t band = 2 * uint64_t{columns};
  const bool joined = joints == StripJoints::kJoined;
  if (per_row != nullptr) *per_row = static_cast<uint32_t>(band + (joined && rows > 2 ? 4 : 0));
  // IsGrid has ensured at least 2 rows, so rows - 2 cannot wrap; at exactly 2 the joint term is 0.
  return (rows - 1) * band + (joined ? 4 * uint64_t{rows - 2} : 0);
}

uint64_t LineIndexCount(uint32_t columns, uint32_t rows) {
  if (columns == 0 || rows == 0) return 0;
  // For 3 columns and 2 rows this is 2 * (2 * 2 + 3 * 1) = 14. The zero test above keeps both
  // subtractions from wrapping.
  return 2 * (uint64_t{rows} * (columns - 1) + uint64_t{columns} * (rows - 1));
}

void WriteStripIndices16(uint16_t* out, uint32_t columns, uint32_t rows, StripJoints joints) {
  WriteStrip(out, columns, rows, joints);
}
void WriteStripIndices32(uint32_t* out, uint32_t columns, uint32_t rows, StripJoints joints) {
  WriteStrip(out, columns, rows, joints);
}
void WriteLineIndices16(uint16_t* out, uint32_t columns, uint32_t rows) {
  WriteLines(out, columns, rows);
}
void WriteLineIndices32(uint32_t* out, uint32_t columns, uint32_t rows) {
  WriteLines(out, columns, rows);
}

// A result of 0 can mean a grid with no cells as well as a failure.
uint32_t BuildStripIndices16(Array<uint16_t>* out, uint32_t columns, uint32_t rows,
                             StripJoints joints, uint32_t* count) {
  return BuildStrip(out, columns, rows, joints, count);
}
uint32_t BuildStripIndices32(Array<uint32_t>* out, uint32_t columns, uint32_t rows,
                             StripJoints joints, uint32_t* count) {
  return BuildStrip(out, columns, rows, joints, count);
}
// A single vertex or an empty grid has no edges, and still succeeds with an empty array.
bool BuildLineIndices16(Array<uint16_t>* out, uint32_t columns, uint32_t rows) {
  return BuildLines(out, columns, rows);
}
bool BuildLineIndices32(Array<uint32_t>* out, uint32_t columns, uint32_t rows) {
  return BuildLines(out, columns, rows);
}

}  // namespace qel

// Arbitrary rectangles (NaN and infinities included), pixel matrices, ring
// and source sizes through WrapPieceList::Build, the page fitting and the
// copy, alpha and clear loops, into a ring and from a source of exactly
// their sizes, so that any write or read past either is caught.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/drawobj/web/ring_pixels.h"
#include "framework/drawobj/web/ring_wrap_list.h"
#include "fuzz/drawobj/fuzz_reader.h"

namespace {

using qel_fuzz::Reader;

qel::Bounds4 Rect(Reader& in) {
  const float x0 = in.Float();
  const float y0 = in.Float();
  const float x1 = in.Float();
  const float y1 = in.Float();
  return qel::MakeBounds(x0, y0, x1, y1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  qel::WrapDescriptor source;
  source.rect = Rect(in);
  source.width = in.Small(256);
  source.height = in.Small(256);
  source.bytes_per_pixel = qel::kRingBytesPerPixel;
  qel::WrapDescriptor frame;
  frame.rect = Rect(in);
  frame.width = in.Small(256);
  frame.height = in.Small(256);
  frame.bytes_per_pixel = qel::kRingBytesPerPixel;
  qel::PageMatrix matrix;
  for (int r = 0; r < 3; ++r) {
    matrix.rows[r][0] = in.Float();
    matrix.rows[r][1] = in.Float();
  }
  const auto page_width = static_cast<uint32_t>(in.Small(300));
  const auto page_height = static_cast<uint32_t>(in.Small(300));
  const uint8_t mode = in.Byte();

  std::vector<uint8_t> pixels(size_t(source.width) * size_t(source.height) * 4, 0x5A);
  std::vector<uint8_t> ring(size_t(frame.width) * size_t(frame.height) * 4);
  qel::RingTarget target;
  target.pixels = ring.data();
  target.bytes = ring.size();
  target.width = frame.width;
  target.page_width = page_width;
  target.page_height = page_height;
  target.move_back = (mode & 1) == 0;

  qel::WrapPieceList list;
  const bool with_source = (mode & 2) == 0;
  if (list.Build(source, frame, matrix, with_source ? pixels.data() : nullptr) < 0) return 0;
  switch ((mode >> 2) % 3) {
    case 0: qel::CopyRingPieces(&list, target); break;
    case 1: qel::SetRingPieceAlpha(&list, target, 0); break;
    default: qel::ClearRingPieces(&list, target); break;
  }
  return 0;
}

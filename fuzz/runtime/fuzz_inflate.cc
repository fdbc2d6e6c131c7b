// Inflate on any input: the first two bytes give the output capacity (little
// endian), the rest is the stream. Every result must be a byte count within
// the capacity or one of the inflater's codes. Where zlib also accepts the
// stream, both must give the same bytes: zlib's uncompress for whole streams,
// and zlib's raw inflate of the deflate data, which, like ours, does not
// check the trailing checksum (so mutated streams are compared too).
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/runtime/compress/inflate.h"
#include "platform/kernel/debug_capture.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// zlib's decoding of raw deflate data into out[0, capacity): true with the
// byte count when the final block ends within the input and the capacity.
bool ZlibRawInflate(const uint8_t* data, size_t size, uint8_t* out, size_t capacity,
                    size_t* written) {
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  z.next_out = out;
  z.avail_out = static_cast<uInt>(capacity);
  const int rc = inflate(&z, Z_FINISH);
  *written = z.total_out;
  inflateEnd(&z);
  return rc == Z_STREAM_END;
}

// What both decoders agree on when zlib accepted: we may be stricter about
// code completeness, but never short of room and never "unsupported".
void CheckAgreement(int32_t rc, const std::vector<uint8_t>& ours, const uint8_t* theirs,
                    size_t theirs_size) {
  Check(rc != qel::kInflateErrorOutputFull && rc != qel::kInflateErrorUnsupported);
  if (rc >= 0) {
    Check(static_cast<size_t>(rc) == theirs_size);
    Check(theirs_size == 0 || std::memcmp(ours.data(), theirs, theirs_size) == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // Failures are logged; keep the log lines out of the fuzzer's output.
  static platform::DebugCapture* const capture = new platform::DebugCapture;
  const size_t capacity = data[0] | size_t{data[1]} << 8;
  // The stream ends where the fuzzer's own buffer ends, so a read past the
  // input is a read past a heap block.
  const uint8_t* const stream = data + 2;
  const size_t stream_size = size - 2;

  std::vector<uint8_t> ours(capacity);
  const int32_t rc = qel::Inflate(ours.data(), capacity, stream, stream_size);
  capture->Clear();
  Check(rc >= 0 ? static_cast<size_t>(rc) <= capacity
                : rc == qel::kInflateErrorData || rc == qel::kInflateErrorOutputFull ||
                      rc == qel::kInflateErrorUnsupported);

  std::vector<uint8_t> theirs(capacity + 1);
  uLongf theirs_size = capacity;
  if (uncompress(theirs.data(), &theirs_size, stream, stream_size) == Z_OK) {
    CheckAgreement(rc, ours, theirs.data(), theirs_size);
  }
  const uint8_t* deflate_data = qel::ZlibDataStart(stream, stream_size);
  if (deflate_data != nullptr && (stream[0] & 0x0F) == 8 && (stream[1] & 0x20) == 0) {
    size_t raw_size = 0;
    if (ZlibRawInflate(deflate_data, stream_size - (deflate_data - stream), theirs.data(), capacity,
                       &raw_size)) {
      CheckAgreement(rc, ours, theirs.data(), raw_size);
    }
  }
  return 0;
}

// The framing of a response as the HTTP stand-in reads it from a server:
// the head's "Content-Length" and "Transfer-Encoding" lines, then a chunked
// body, which arrives in pieces cut anywhere.
//
//   byte 0     where the body is cut in two (a fraction of its length)
//   the rest   a head up to its empty line, then the body
//
// Nothing may crash or overrun; the decoded data is never longer than the
// body; and the body cut in two, or fed byte by byte, decodes to what it
// decodes to in one piece.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/http/http_chunk_decoder.h"
#include "platform/http/http_response_head.h"
#include "platform/http/tov_http.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

using platform::HttpChunkDecoder;

struct Decoded {
  HttpChunkDecoder::Status status;
  std::vector<uint8_t> data;
};

Decoded Decode(const uint8_t* body, size_t size, size_t piece) {
  HttpChunkDecoder decoder;
  Decoded decoded{HttpChunkDecoder::Status::kMore, {}};
  for (size_t at = 0; at < size; at += piece) {
    const size_t n = size - at < piece ? size - at : piece;
    decoded.status = decoder.Feed(body + at, n, &decoded.data);
    Check(decoded.status == decoder.status());
  }
  return decoded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t head_end = input.find("\r\n\r\n");
  const size_t body_start = head_end == std::string::npos ? 0 : head_end + 4;
  if (head_end != std::string::npos) {
    platform::HttpBodyFraming framing;
    const int32_t rc = platform::ReadBodyFraming(input.substr(0, body_start), &framing);
    Check(rc == kTovHttpOk || rc == kTovHttpErrorProtocol);
    if (rc == kTovHttpOk) Check(framing.length >= -1 && (!framing.chunked || framing.length == -1));
    (void)platform::ResponseStatusCode(input);
  }

  const auto* body = reinterpret_cast<const uint8_t*>(input.data()) + body_start;
  const size_t body_size = input.size() - body_start;
  const Decoded whole = Decode(body, body_size, body_size == 0 ? 1 : body_size);
  Check(whole.data.size() <= body_size);

  const size_t cut = body_size * data[0] / 255;
  HttpChunkDecoder decoder;
  std::vector<uint8_t> halves;
  (void)decoder.Feed(body, cut, &halves);
  const HttpChunkDecoder::Status status = decoder.Feed(body + cut, body_size - cut, &halves);
  Check(status == whole.status && halves == whole.data);

  const Decoded bytes = Decode(body, body_size, 1);
  Check(bytes.status == whole.status && bytes.data == whole.data);
  return 0;
}

// Reading the head of a response as the transfer collected it: the status
// line, then header lines, each ending in CR LF (or LF).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The status code of the head's first line, or 0 when it has none.
int32_t ResponseStatusCode(const std::string& head);

// Whether a header of that name (without regard to case) is there.
bool HasResponseHeader(const std::string& head, const char* name);

// What the head says of its body's framing.
struct HttpBodyFraming {
  // A "chunked" transfer coding: the body comes in chunks.
  bool chunked = false;
  // "Content-Length", or -1: none, or a transfer coding (which decides).
  int64_t length = -1;
};

// kTovHttpOk and the framing; kTovHttpErrorProtocol when the framing cannot
// be trusted: a "Content-Length" whose value is not a decimal number that
// fits a signed 64-bit count (a list of the same number, "5, 5", counts as
// that number), or two that give different numbers. Either would make a
// cut body look whole, or a body end where the server did not end it.
[[nodiscard]] int32_t ReadBodyFraming(const std::string& head, HttpBodyFraming* framing);

}  // namespace platform

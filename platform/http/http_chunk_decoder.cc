#include "platform/http/http_chunk_decoder.h"

#include <algorithm>
#include <charconv>
#include <system_error>
#include <limits>

namespace platform {
namespace {

constexpr uint8_t kCr = '\r';
constexpr uint8_t kLf = '\n';
// As many hex digits as a 64-bit count has; libcurl takes no more.
constexpr int kMostDigits = 16;

// The value of a hex digit, or -1.
int HexValue(uint8_t c) {
  const char digit = static_cast<char>(c);
  unsigned value = 0;
  const std::from_chars_result read = std::from_chars(&digit, &digit + 1, value, 16);
  return read.ec == std::errc() ? static_cast<int>(value) : -1;
}

}  // namespace

bool HttpChunkDecoder::TakeSize() {
  // The chunk needs at least the size line's LF, its data and the LF after
  // the data on top of what came before.
  constexpr uint64_t kMost = std::numeric_limits<int64_t>::max();
  return consumed_ <= kMost - 2 && size_ <= kMost - 2 - consumed_;
}

HttpChunkDecoder::Status HttpChunkDecoder::Feed(const uint8_t* data, size_t n,
                                                std::vector<uint8_t>* out) {
  size_t at = 0;
  // Each state either takes the byte at `at` (++at) or hands it to the next
  // state untaken.
  while (at < n && status_ == Status::kMore) {
    const uint8_t c = data[at];
    const size_t before = at;
    switch (state_) {
      case State::kSize:
        if (const int value = HexValue(c); value >= 0) {
          if (digits_ == kMostDigits) {
            status_ = Status::kBroken;
            break;
          }
          size_ = size_ * 16 + static_cast<uint64_t>(value);
          ++digits_;
          ++at;
        } else if (digits_ == 0 || !TakeSize()) {
          status_ = Status::kBroken;
        } else {
          state_ = State::kSizeLine;
        }
        break;
      case State::kSizeLine:
        if (c == kLf) {
          left_ = size_;
          state_ = size_ == 0 ? State::kTrailer : State::kData;
          in_trailer_ = false;
        }
        ++at;
        break;
      case State::kData: {
        const size_t take = static_cast<size_t>(std::min<uint64_t>(left_, n - at));
        out->insert(out->end(), data + at, data + at + take);
        left_ -= take;
        at += take;
        if (left_ == 0) state_ = State::kDataEnd;
        break;
      }
      case State::kDataEnd:
        if (c == kLf) {
          size_ = 0;
          digits_ = 0;
          state_ = State::kSize;
        } else if (c != kCr) {
          status_ = Status::kBroken;
          break;
        }
        ++at;
        break;
      case State::kTrailer:
        if (c != kCr && c != kLf) {
          in_trailer_ = true;
          ++at;
        } else if (!in_trailer_) {
          state_ = State::kTrailerStart;  // the empty line: its CR or LF is judged there
        } else {
          state_ = c == kCr ? State::kTrailerLf : State::kTrailerStart;
          ++at;
        }
        break;
      case State::kTrailerLf:
        if (c != kLf) {
          status_ = Status::kBroken;
          break;
        }
        state_ = State::kTrailerStart;
        ++at;
        break;
      case State::kTrailerStart:
        if (c == kCr) {
          ++at;
          state_ = State::kEnd;
        } else if (c == kLf) {
          state_ = State::kEnd;
        } else {
          in_trailer_ = false;
          state_ = State::kTrailer;
        }
        break;
      case State::kEnd:
        if (c != kLf) {
          status_ = Status::kBroken;
          break;
        }
        ++at;
        status_ = Status::kDone;
        break;
    }
    consumed_ += at - before;
  }
  return status_;
}

}  // namespace platform

// Decodes a body sent in the chunked transfer coding, as it arrives.
//
// Libcurl decodes chunks too, but it takes any chunk size that fits its
// signed 64-bit count and hands the bytes after it on as body until the
// connection ends: a size of 7FFFFFFFFFFFFFFF makes the framing that follows
// (the next size line, the last chunk) read as data. So the transfer takes
// the body as it travels and decodes it here, where a size is judged before
// any byte of its chunk is handed on.
//
// What is taken is what libcurl takes: a size line of 1 to 16 hex digits,
// then anything (extensions, white space, a CR) up to its LF; the data; CRs
// and an LF; after the last chunk (size 0), trailer lines up to an empty
// line, each ended by LF or CR LF. One thing more is refused: a chunk whose
// bytes would carry the body's count as it travels (size lines, data and
// line ends) past the largest signed 64-bit value, which no transfer can
// count, let alone receive. Bytes after the body's end are dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class HttpChunkDecoder {
 public:
  enum class Status {
    kMore,   // the body goes on
    kDone,   // the last chunk and the trailers are in
    kBroken, // the framing does not hold; nothing more is decoded
  };

  // Appends the data bytes among the `n` bytes at `data` to `out`, as they
  // arrive. No byte of a chunk whose size line is wrong is appended. A
  // chunk's data goes out before its line end is seen, so a chunk whose
  // data is not ended by a line end has been appended (as many bytes as its
  // size said, "3\r\nabcd" gives "abc") when the framing breaks after
  // it: holding every chunk back until its line end would keep a whole
  // chunk, of whatever size the sender chose, in memory. The break is
  // answered after those bytes (kBroken), as a body cut short is.
  Status Feed(const uint8_t* data, size_t n, std::vector<uint8_t>* out);

  Status status() const { return status_; }

 private:
  enum class State {
    kSize,          // the size's hex digits
    kSizeLine,      // the rest of the size line, up to its LF
    kData,          // `left_` bytes of data
    kDataEnd,       // the CRs and the LF after the data
    kTrailer,       // a trailer line (or the empty line)
    kTrailerLf,     // the LF after a trailer line's CR
    kTrailerStart,  // the start of a line after the last chunk
    kEnd,           // the LF of the empty line
  };

  // Judges a complete size; false when its chunk cannot be counted.
  bool TakeSize();

  State state_ = State::kSize;
  Status status_ = Status::kMore;
  uint64_t size_ = 0;       // the size being read
  int digits_ = 0;          // its hex digits so far
  uint64_t left_ = 0;       // data bytes left of the current chunk
  bool in_trailer_ = false; // the current trailer line has bytes
  uint64_t consumed_ = 0;   // bytes of the body taken so far
};

}  // namespace platform

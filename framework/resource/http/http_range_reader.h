// HttpRangeReader: reads an HTTP resource piece by piece with range
// requests, so that a reader can move back and forth in a large resource
// without downloading it from the start each time.
//
// How it works: Send probes the server with a HEAD request. When the server
// answers 200 over HTTP/1.1, the reader works in range mode: each read that
// leaves the range of the current response replaces it with a request whose
// "Range" header starts at the read's position (bounded by the read's size,
// or open-ended, as the range options say). Otherwise, and as soon as a
// ranged request is answered with the whole resource (200), it falls back to
// one plain request read as a stream. One inner HttpReader does each
// request. One thread drives the reader; Abort may come from another, so the
// inner reader is exchanged under a small lock, and an abort that finds no
// inner reader (between two requests) stops the next one.
//
// Positions and sizes are 64-bit throughout.
#pragma once

#include <atomic>
#include <cstdint>

#include "framework/resource/http/http_reader.h"
#include "framework/resource/http/http_reader_base.h"
#include "framework/runtime/sync/mutex.h"

namespace qel {

class HttpRangeReader final : public HttpReaderBase {
 public:
  explicit HttpRangeReader(const HttpRequestDescription& description);
  ~HttpRangeReader() override;

  [[nodiscard]] int32_t Send() override;
  // Closes and deletes the inner reader (its close result; 0 without one).
  [[nodiscard]] int32_t Close() override;
  // A read at the end of a known length answers 0; a 416 answer too.
  // Unexpected status codes and positions outside the answered range give
  // kFileInconsistent, a missing or malformed "Content-Range"
  // kFileInvalidArgument.
  [[nodiscard]] int32_t Read(void* buffer, uint32_t count) override;
  // In range mode: kFileSeekSet and kFileSeekCur only (kFileSeekEnd answers
  // kFileNotSupported). A target inside the current response skips to it;
  // any other target is requested by the next read.
  [[nodiscard]] int64_t Seek(int64_t offset, int32_t origin) override;
  [[nodiscard]] int32_t Abort() override;
  // In range mode the probe's length; else the inner reader's, or -1 while
  // there is none.
  [[nodiscard]] int64_t GetContentLength() override;

  // The inner reader's, while there is one; else the range reader's own.
  const HttpStatusLine& GetStatusLine() override;
  HttpHeaderMap& GetRequestHeaders() override;
  const HttpHeaderMap& GetResponseHeaders() override;
  // Non-zero options switch range mode on; clearing them all switches it off.
  void SetRangeOptions(uint32_t bits) override;
  void ClearRangeOptions(uint32_t bits) override;

  // The "Range" value for `count` bytes at the current position into
  // `buffer` (at least 64 bytes): false without a buffer or option.
  virtual bool BuildRangeHeader(char* buffer, uint32_t size, uint32_t count);

  bool InRangeMode() const { return range_mode_ != 0; }
  uint64_t Position() const { return position_; }

 private:
  // A new inner reader of this reader's request with `headers`, `method` and
  // body, installed as inner_ (and aborted at once when an abort is
  // pending); false when out of memory, also for a part of its copy.
  [[nodiscard]] bool InstallInner(const HttpHeaderMap& headers, const char* method,
                                  const void* body, uint32_t body_length);
  // Closes and deletes the inner reader; its close result (0 without one).
  [[nodiscard]] int32_t DropInner();
  // The request headers of an inner request, without "Range"; false (with a
  // log line) when they could not be copied.
  [[nodiscard]] bool CopyHeaders(HttpHeaderMap* headers) const;
  // Sends a request for the range at the position and reads from its answer.
  [[nodiscard]] int32_t ReadNewRange(void* buffer, uint32_t count);

  // Changed by the file's option calls while a worker may read them.
  std::atomic<uint8_t> range_mode_{1};
  std::atomic<uint32_t> range_options_{0};
  // Owned. Written by the driving thread under inner_lock_; Abort reads it
  // under the lock.
  HttpReader* inner_ = nullptr;
  Mutex inner_lock_;
  uint8_t abort_pending_ = 0;  // guarded by inner_lock_
  uint64_t position_ = 0;
  int64_t range_start_ = -1;
  int64_t range_end_ = -1;
  int64_t content_length_;
};

}  // namespace qel

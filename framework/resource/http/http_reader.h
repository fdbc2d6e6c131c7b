// HttpReader: one request of the platform's HTTP library, its response body
// read as a stream. Seeking forward reads and discards; seeking backward
// sends the request again and skips to the target.
//
// The reader's lock guards the request id and the connection against an
// abort or close from another thread: sending and closing take it as
// writers, a read takes it only to fetch the request id, so a read blocked in
// the library can still be aborted.
#pragma once

#include <cstdint>

#include "framework/resource/http/http_connection_cache.h"
#include "framework/resource/http/http_reader_base.h"
#include "framework/runtime/sync/rw_lock.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/string/string.h"

namespace qel {

// The library's method code of a method name: an exact, case-sensitive
// match of "GET", "POST", "HEAD", "OPTIONS", "PUT", "DELETE", "TRACE" or
// "CONNECT"; anything else is GET.
int32_t HttpMethodCode(const char* method);

class HttpReader final : public HttpReaderBase {
 public:
  explicit HttpReader(const HttpRequestDescription& description);
  // Deletes the request and releases the connection.
  ~HttpReader() override;

  // The "UserAgent" value of the request headers names the connection's user
  // agent and is not sent as a header; neither is "Referer". Both leave the
  // request headers at the first send; the user agent is kept for later
  // sends. After an Abort that came while no send was running, the next send
  // answers kFileNotOpen once.
  [[nodiscard]] int32_t Send() override;
  [[nodiscard]] int32_t Close() override;
  [[nodiscard]] int32_t Read(void* buffer, uint32_t count) override;
  [[nodiscard]] int64_t Seek(int64_t offset, int32_t origin) override;
  [[nodiscard]] int32_t Abort() override;
  [[nodiscard]] int64_t GetContentLength() override;

  // Body bytes read since the request was sent.
  uint64_t Position() const { return position_; }

 private:
  // Deletes the request and releases the connection; the caller holds the
  // lock as a writer.
  void DropRequestLocked();

  SharedRef<HttpConnectionEntry> connection_entry_;
  int32_t request_ = 0;  // the library's request id; 0: none
  uint64_t position_ = 0;
  int64_t content_length_;
  RwLock lock_;
  uint8_t aborted_ = 0;
  String user_agent_;
};

}  // namespace qel

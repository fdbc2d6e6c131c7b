// HttpReaderBase: one HTTP request whose response body is read as a stream.
// Send creates and sends the request and collects the status line and the
// response headers; Read reads body bytes; Seek moves within the body. Two
// implementations: HttpReader (one request of the platform's HTTP library)
// and HttpRangeReader (range requests through inner HttpReaders).
//
// A reader is driven by one thread at a time; Abort may come from another
// thread while that one is blocked in Send or Read.
#pragma once

#include <cstdint>

#include "framework/resource/http/http_connection_cache.h"
#include "framework/resource/http/http_header_map.h"
#include "framework/resource/http/http_status_line.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/memory/shared_ref.h"
#include "framework/runtime/string/string.h"

namespace qel {

// What a reader is built from. Texts are zero-terminated and copied, and so
// are the headers and the body: a reader whose copies did not all find room
// is not whole, and sends nothing.
struct HttpRequestDescription {
  const char* connection = nullptr;  // the scheme the library connects with
  const char* server = nullptr;
  uint16_t port = 0;
  const char* method = nullptr;  // "GET", "HEAD", ...
  const char* path = nullptr;    // the request target
  const char* extra1 = nullptr;  // kept, not sent
  const char* extra2 = nullptr;  // kept, not sent
  const HttpHeaderMap* headers = nullptr;
  const void* body = nullptr;
  uint32_t body_length = 0;
  // 1 follow redirections, 0 do not, any other value: the library's default.
  int32_t redirect = -1;
};

// Request flag bits as the HTTP open record carries them; the reader passes
// them to the library as its flag bits 1, 2 and 4.
inline constexpr uint32_t kHttpRequestFlag1 = 0x40000000;
inline constexpr uint32_t kHttpRequestFlag2 = 0x20000000;
inline constexpr uint32_t kHttpRequestFlag4 = 0x10000000;
inline constexpr uint32_t kHttpRequestFlagMask = 0x70000000;

// Range options of the range reader: bounded ranges ("bytes=a-b") or
// open-ended ones ("bytes=a-").
inline constexpr uint32_t kHttpRangeBounded = 0x1000000;
inline constexpr uint32_t kHttpRangeOpenEnded = 0x2000000;
inline constexpr uint32_t kHttpRangeMask = 0x3000000;

class HttpReaderBase : public GlobalHeapObject {
 public:
  explicit HttpReaderBase(const HttpRequestDescription& description);
  virtual ~HttpReaderBase();
  HttpReaderBase(const HttpReaderBase&) = delete;
  HttpReaderBase& operator=(const HttpReaderBase&) = delete;

  // False when a text, a header or the body of the description could not
  // be copied. Such a reader's Send answers kFileNoMemory and sends
  // nothing: a request with a part of it missing (a POST without its body,
  // a path cut to "/", "https" lost to the default scheme) would reach the
  // server as another request.
  bool IsWhole() const { return whole_; }

  // 0, or the failure; a failed send leaves the reader ready to send again.
  [[nodiscard]] virtual int32_t Send() = 0;
  // Ends the request; the reader may send again. 0 or a failure.
  [[nodiscard]] virtual int32_t Close() = 0;
  // Body bytes: a count (0 at the end) or a failure.
  [[nodiscard]] virtual int32_t Read(void* buffer, uint32_t count) = 0;
  // The new position in the body, or a failure (kFileHttpNoContentLength
  // for a seek from the end of a body of unknown length).
  [[nodiscard]] virtual int64_t Seek(int64_t offset, int32_t origin) = 0;
  // Ends a blocked or later send or read; callable from any thread.
  [[nodiscard]] virtual int32_t Abort() = 0;
  // The body length, or kFileHttpNoContentLength sign-extended when unknown.
  [[nodiscard]] virtual int64_t GetContentLength() = 0;

  virtual const HttpStatusLine& GetStatusLine();
  virtual HttpHeaderMap& GetRequestHeaders();
  virtual const HttpHeaderMap& GetResponseHeaders();
  // Plain readers ignore range options.
  virtual void SetRangeOptions(uint32_t bits);
  virtual void ClearRangeOptions(uint32_t bits);
  // The four optional request settings (see tovHttpSetOptionA..D); a
  // negative value leaves the library's default.
  virtual void SetOptions(int32_t a, int32_t b, int32_t c, int32_t d);

  // Set by the HTTP file before the first send.
  void SetTemplateFlag(uint8_t flag) { template_flag_ = flag; }
  void SetKeepConnection(uint8_t keep) { keep_connection_ = keep; }
  void SetRequestFlags(uint32_t flags) { request_flags_ = flags & kHttpRequestFlagMask; }
  void SetConnectionCache(SharedRef<HttpConnectionCache> cache) { cache_ = std::move(cache); }

  uint8_t TemplateFlag() const { return template_flag_; }
  uint8_t KeepConnection() const { return keep_connection_; }
  uint32_t RequestFlags() const { return request_flags_; }
  const int32_t* Settings() const { return settings_; }
  int32_t Redirect() const { return redirect_; }
  const SharedRef<HttpConnectionCache>& ConnectionCache() const { return cache_; }

 protected:
  // A description of this reader's request with other headers, method and
  // body (for the range reader's inner requests).
  HttpRequestDescription Describe(const HttpHeaderMap* headers, const char* method,
                                  const void* body, uint32_t body_length) const;
  // Hands the request flags, the settings and the cache on to `inner`.
  void HandOn(HttpReaderBase* inner) const;
  // kFileNoMemory, with a log line naming `owner`, when the reader is not
  // whole; else kFileOk.
  [[nodiscard]] int32_t CheckWhole(const char* owner) const;

  String connection_;
  String server_;
  uint16_t port_;
  String method_;
  String path_;
  String extra1_;
  String extra2_;
  HttpHeaderMap request_headers_;
  HttpHeaderMap response_headers_;
  // A copy of the description's body, a block of the global heap.
  uint8_t* body_ = nullptr;
  uint32_t body_length_ = 0;
  uint8_t template_flag_ = 0;
  uint8_t keep_connection_ = 0;
  uint32_t request_flags_ = 0;
  HttpStatusLine status_line_;
  int32_t settings_[4] = {-1, -1, -1, -1};
  int32_t redirect_;
  SharedRef<HttpConnectionCache> cache_;
  bool whole_ = true;
};

}  // namespace qel

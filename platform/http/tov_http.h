// The host's stand-in for the console's HTTP client library (TovHttp), over
// libcurl.
//
// Three kinds of object, each named by a positive id:
// - a template: the user agent, the HTTP version and the proxy choice;
// - a connection: a template, a server name, a scheme ("http" or "https") and
//   a port;
// - a request: a connection, a method, a target path, request headers and
//   flags. A request is sent once; delete it and create a new one to ask
//   again.
// Objects copy what they need from their parents when they are created, so a
// parent may be deleted while its children live on.
//
// How a request runs: tovHttpSendRequest starts the transfer on a worker
// thread of the request and blocks until the status line and the headers of
// the final response have arrived (or the transfer failed or was aborted). It
// consumes no body: the body collects in the request's queue as it arrives
// (the transfer pauses while the queue holds plenty) and tovHttpReadData hands
// it out, blocking for more. tovHttpAbortRequest may be called from any
// thread and releases a send or a read that is blocked at once.
//
// The stand-in never uses a proxy, follows redirections only when asked to,
// decodes the chunked transfer coding but never a content coding (a
// compressed body is handed out as it came), and speaks only HTTP and HTTPS.
//
// Every call answers 0 (or an id, a count) on success and a negative
// 0x804350xx code on failure.
#pragma once

#include <cstdint>

#define TOV_HTTP_RESULTS(X)                                                  \
  X(kTovHttpOk, 0x0)                                                         \
  /* No live template, connection or request has the id. */                 \
  X(kTovHttpErrorInvalidId, 0x80435001)                                      \
  /* A null text or pointer, an unknown method, version or scheme. */       \
  X(kTovHttpErrorInvalidArgument, 0x80435002)                                \
  X(kTovHttpErrorNoMemory, 0x80435003)                                       \
  /* The request was sent already; a request is sent once. */               \
  X(kTovHttpErrorAlreadySent, 0x80435004)                                    \
  /* Headers, length or body asked of a request that was not sent. */       \
  X(kTovHttpErrorNotSent, 0x80435005)                                        \
  /* The request was aborted. */                                             \
  X(kTovHttpErrorAborted, 0x80435006)                                        \
  /* The server name could not be resolved. */                              \
  X(kTovHttpErrorResolve, 0x80435007)                                        \
  /* No connection to the server could be made. */                          \
  X(kTovHttpErrorConnect, 0x80435008)                                        \
  /* A time limit of the request's options ran out. */                      \
  X(kTovHttpErrorTimeout, 0x80435009)                                        \
  /* The server's answer is not HTTP, or too many redirections. An answer */ \
  /* whose status line or a header line is longer than 100 KiB (or never */  \
  /* ends), or whose head is longer than 256 KiB, is none (the send */       \
  /* fails); nor is one whose body's framing does not hold: a */             \
  /* Content-Length that is no number or two that differ (the send */        \
  /* fails), a chunk size that is no hex number or too large to count, a */  \
  /* chunk's data not ended by a line end (the read that reaches it */       \
  /* fails). */                                                              \
  X(kTovHttpErrorProtocol, 0x8043500A)                                       \
  /* The transfer broke off: a short body, a reset, a TLS failure. */       \
  X(kTovHttpErrorTransfer, 0x8043500B)

#define X(name, value) inline constexpr int32_t name = static_cast<int32_t>(value);
TOV_HTTP_RESULTS(X)
#undef X

// HTTP versions of a template.
inline constexpr int32_t kTovHttpVersion10 = 1;
inline constexpr int32_t kTovHttpVersion11 = 2;

// Method codes of a request.
inline constexpr int32_t kTovHttpMethodGet = 0;
inline constexpr int32_t kTovHttpMethodPost = 1;
inline constexpr int32_t kTovHttpMethodHead = 2;
inline constexpr int32_t kTovHttpMethodOptions = 3;
inline constexpr int32_t kTovHttpMethodPut = 4;
inline constexpr int32_t kTovHttpMethodDelete = 5;
inline constexpr int32_t kTovHttpMethodTrace = 6;
inline constexpr int32_t kTovHttpMethodConnect = 7;

// A template. `user_agent` (null or empty: none is sent) becomes the
// "User-Agent" header of every request made through it; `version` is
// kTovHttpVersion10 or kTovHttpVersion11. `use_system_proxy` asks for the
// system's proxy settings: the host has none, so it is kept and changes
// nothing. Answers the template id.
[[nodiscard]] int32_t tovHttpCreateTemplate(const char* user_agent, int32_t version,
                                            int32_t use_system_proxy);
[[nodiscard]] int32_t tovHttpDeleteTemplate(int32_t template_id);

// A connection to `server` (a host name or address) over `scheme` ("http" or
// "https"; null or empty: "http") at `port` (0: the scheme's own). The host
// makes one network connection per request, so `keep_alive` is kept and
// changes nothing. Answers the connection id.
[[nodiscard]] int32_t tovHttpCreateConnection(int32_t template_id, const char* server,
                                              const char* scheme, uint16_t port,
                                              int32_t keep_alive);
[[nodiscard]] int32_t tovHttpDeleteConnection(int32_t connection_id);

// A request of `method` for `path` (the target after the server: "/a/b?c";
// a missing leading slash is added). `content_length` is the length the
// caller declares for the body; the body handed to tovHttpSendRequest is what
// is sent. Answers the request id.
[[nodiscard]] int32_t tovHttpCreateRequest(int32_t connection_id, int32_t method, const char* path,
                                           uint64_t content_length);
// Aborts a running transfer and waits for its worker; a thread that is still
// inside a call on the request gets kTovHttpErrorAborted.
[[nodiscard]] int32_t tovHttpDeleteRequest(int32_t request_id);

// Request flag bits 1, 2 and 4: kept with the request; the host gives them
// no meaning.
[[nodiscard]] int32_t tovHttpSetRequestFlags(int32_t request_id, uint32_t flags);

// The four optional settings of a request, each in effect when 0 or more
// (0: no limit):
// A: the time allowed for making the connection, in microseconds;
// B: the time tovHttpSendRequest waits for the response headers, in
//    microseconds;
// C: the time one tovHttpReadData waits for more body, in microseconds;
// D: the most redirections followed (when following is on; default 10).
[[nodiscard]] int32_t tovHttpSetOptionA(int32_t request_id, int32_t value);
[[nodiscard]] int32_t tovHttpSetOptionB(int32_t request_id, int32_t value);
[[nodiscard]] int32_t tovHttpSetOptionC(int32_t request_id, int32_t value);
[[nodiscard]] int32_t tovHttpSetOptionD(int32_t request_id, int32_t value);

// Adds the request header "name: value" (mode 0, the only mode). Names may
// repeat; each one is sent.
[[nodiscard]] int32_t tovHttpQueryA(int32_t request_id, const char* name, const char* value,
                                    uint32_t mode);

// 1: follow redirections; 0 (the default): answer them as they are.
[[nodiscard]] int32_t tovHttpSetAutoRedirect(int32_t request_id, int32_t enable);

// Sends the request with `size` bytes of `body` (null for none; the bytes
// are copied) and blocks until the final response's headers have arrived.
// Answers 0, or the failure that ended the transfer before then.
[[nodiscard]] int32_t tovHttpSendRequest(int32_t request_id, const void* body, uint32_t size);

// The final response's header block: the status line, then each header line,
// each ending in CR LF, then the empty line. The block stays valid until the
// request is deleted.
[[nodiscard]] int32_t tovHttpGetAllResponseHeaders(int32_t request_id, const char** block,
                                                   uint32_t* size);

// The body length the response declares ("Content-Length"; for a HEAD
// request, that of the resource), or -1 when it is unknown (no length, or a
// chunked body).
[[nodiscard]] int32_t tovHttpGetContentLength(int32_t request_id, int64_t* length);

// Blocks until `size` bytes of the body are there, the body ends, or the
// transfer fails or is aborted; answers the bytes copied (fewer than `size`
// only at the end, or when the time limit C ran out; 0 once the body is
// done). A failure after some bytes is answered by the next call, at once:
// a limit that ran out after some bytes makes the next call answer
// kTovHttpErrorTimeout without waiting, and the call after that waits for
// the body again.
[[nodiscard]] int32_t tovHttpReadData(int32_t request_id, void* buffer, uint32_t size);

// Ends the transfer: a blocked send or read returns kTovHttpErrorAborted, and
// so does every later one. `mode` is kept for the caller's sake; the host
// has one way to abort.
[[nodiscard]] int32_t tovHttpAbortRequest(int32_t request_id, int32_t mode);

// The constant's name ("kTovHttpErrorAborted"), or "unknown".
const char* TovHttpResultName(int32_t code);

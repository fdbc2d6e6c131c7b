// The TovHttp calls: templates, connections and requests in id tables, each
// request running its exchange through an HttpTransfer.
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <utility>

#include "platform/http/http_id_table.h"
#include "platform/http/http_transfer.h"
#include "platform/http/tov_http.h"

namespace platform {
namespace {

// Each level of set-up copies what it needs from the one above: a connection takes the template's
// user agent and version, and a request turns the connection into a finished URL inside its
// HttpTransferSetup. Deleting a template or connection therefore leaves what was made from it
// working. Setters change a request until it is sent; sending hands a copy of the setup to an
// HttpTransfer, which then answers the header, length and read calls. Calls look an id up as a
// shared_ptr and hold it until they return, so a request deleted meanwhile stays alive for them.
struct HttpTemplate {
  std::string user_agent;
  int32_t version;
  int32_t use_system_proxy;
};

// Make fills this struct by position from a braced list, so the field order has to match the
// arguments in tovHttpCreateConnection.
struct HttpConnection {
  std::string user_agent;
  int32_t version;
  std::string scheme;
  std::string server;
  uint16_t port;
  int32_t keep_alive;
};

struct HttpRequest {
  // Held while state changes and while Abort is called, but not across the transfer's Start,
  // Headers, ContentLength or Read, so an abort need not wait for those to finish.
  std::mutex mutex;
  // Guarded by mutex until the request is sent; read-only afterwards.
  HttpTransferSetup setup;
  uint64_t declared_length = 0;
  uint32_t flags = 0;
  // Never goes back to false, so a request can be sent once and its setup stays fixed from then
  // on.
  bool sent = false;
  // Set by abort and delete, also before sending, in which case a later send is refused.
  bool aborted = false;
  // Set once, when the request is sent; lives as long as the request.
  std::unique_ptr<HttpTransfer> transfer;
};

// The table is built on the first call, and C++ makes that initialisation run once even when
// threads race for it.
HttpIdTable<HttpTemplate>& Templates() {
  static HttpIdTable<HttpTemplate> table;
  return table;
}
HttpIdTable<HttpConnection>& Connections() {
  static HttpIdTable<HttpConnection> table;
  return table;
}
HttpIdTable<HttpRequest>& Requests() {
  static HttpIdTable<HttpRequest> table;
  return table;
}

template <typename T, typename... Args>
std::shared_ptr<T> Make(Args&&... args) {
  // Braces rather than parentheses, because the structs here are aggregates without constructors.
  // With no arguments the members take their default initialisers.
  T* object = new (std::nothrow) T{std::forward<Args>(args)...};
  if (object == nullptr) return nullptr;
  return std::shared_ptr<T>(object);
}

// The id of a new object, or the failure.
template <typename T>
int32_t Register(HttpIdTable<T>& table, std::shared_ptr<T> object) {
  if (!object) return kTovHttpErrorNoMemory;
  const int32_t id = table.Add(std::move(object));
  // Callers get ids and error codes through the same int32_t, so an id counts as one only when it
  // is above zero.
  return id > 0 ? id : kTovHttpErrorNoMemory;
}

// A header name is a token: no separators, spaces or control characters,
// which would let a value smuggle in lines of its own.
bool IsHeaderName(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  for (const char* c = name; *c != '\0'; ++c) {
    const auto u = static_cast<unsigned char>(*c);
    // The unsigned cast puts bytes from 128 up in the refused range whether or not char is signed.
    // The loop stops before the terminator, which strchr would otherwise find in its list.
    if (u <= 32 || u >= 127 || std::strchr("()<>@,;:\\\"/[]?={}", u) != nullptr) return false;
  }
  return true;
}

// A CR or LF would end the header line and start another. The value must not be null; an empty one
// passes.
bool IsHeaderValue(const char* value) {
  for (const char* c = value; *c != '\0'; ++c) {
    if (*c == '\r' || *c == '\n') return false;
  }
  return true;
}

// Applies `change` to a request that is not sent yet.
template <typename Change>
int32_t ChangeUnsent(int32_t request_id, Change change) {
  const std::shared_ptr<HttpRequest> request = Requests().Find(request_id);
  if (!request) return kTovHttpErrorInvalidId;
  // The check of `sent` and the change share one lock, so a send on another thread sees either the
  // whole change or none of it. `change` runs under that lock and must not lock the same request
  // again.
  std::lock_guard<std::mutex> hold(request->mutex);
  if (request->sent) return kTovHttpErrorAlreadySent;
  change(*request);
  return kTovHttpOk;
}

// The transfer of a sent request, or null with `rc` set.
HttpTransfer* SentTransfer(const std::shared_ptr<HttpRequest>& request, int32_t* rc) {
  if (!request) {
    *rc = kTovHttpErrorInvalidId;
    return nullptr;
  }
  std::lock_guard<std::mutex> hold(request->mutex);
  // An unsent request reports an earlier abort ahead of not being sent. Once a transfer exists it
  // is returned even after an abort.
  if (request->transfer == nullptr) {
    *rc = request->aborted ? kTovHttpErrorAborted : kTovHttpErrorNotSent;
    return nullptr;
  }
  // The bare pointer outlives the lock because the transfer is not replaced once set, but the
  // caller must keep its shared_ptr to the request for as long as it uses the pointer.
  return request->transfer.get();
}

int32_t SetTimeLimit(int32_t request_id, int32_t value, int64_t HttpTransferSetup::*field) {
  return ChangeUnsent(request_id, [&](HttpRequest& request) {
    // A negative value leaves the current limit in place and the call still returns kTovHttpOk.
    // Zero is stored like any other value.
    if (value >= 0) request.setup.*field = value;
  });
}

}  // namespace
}  // namespace platform

using platform::HttpConnection;
using platform::HttpRequest;
using platform::HttpTemplate;

int32_t tovHttpCreateTemplate(const char* user_agent, int32_t version, int32_t use_system_proxy) {
  if (version != kTovHttpVersion10 && version != kTovHttpVersion11) {
    return kTovHttpErrorInvalidArgument;
  }
  return platform::Register(platform::Templates(),
                            platform::Make<HttpTemplate>(std::string(user_agent ? user_agent : ""),
                                                         version, use_system_proxy));
}

int32_t tovHttpDeleteTemplate(int32_t template_id) {
  return platform::Templates().Remove(template_id) ? kTovHttpOk : kTovHttpErrorInvalidId;
}

int32_t tovHttpCreateConnection(int32_t template_id, const char* server, const char* scheme,
                                uint16_t port, int32_t keep_alive) {
  const std::shared_ptr<HttpTemplate> owner = platform::Templates().Find(template_id);
  if (!owner) return kTovHttpErrorInvalidId;
  if (server == nullptr || *server == '\0') return kTovHttpErrorInvalidArgument;
  for (const char* c = server; *c != '\0'; ++c) {
    // The server name goes into a URL: nothing that would end or change it.
    if (static_cast<unsigned char>(*c) <= 32 || std::strchr("/?#@\\", *c) != nullptr) {
      return kTovHttpErrorInvalidArgument;
    }
  }
  // A null or empty scheme means http. The comparison below is exact, so "HTTPS" is refused.
  std::string scheme_text = scheme != nullptr && *scheme != '\0' ? scheme : "http";
  if (scheme_text != "http" && scheme_text != "https") return kTovHttpErrorInvalidArgument;
  return platform::Register(
      platform::Connections(),
      platform::Make<HttpConnection>(owner->user_agent, owner->version, std::move(scheme_text),
                                     std::string(server), port, keep_alive));
}

int32_t tovHttpDeleteConnection(int32_t connection_id) {
  return platform::Connections().Remove(connection_id) ? kTovHttpOk : kTovHttpErrorInvalidId;
}

int32_t tovHttpCreateRequest(int32_t connection_id, int32_t method, const char* path,
                             uint64_t content_length) {
  const std::shared_ptr<HttpConnection> owner = platform::Connections().Find(connection_id);
  if (!owner) return kTovHttpErrorInvalidId;
  if (method < kTovHttpMethodGet || method > kTovHttpMethodConnect || path == nullptr) {
    return kTovHttpErrorInvalidArgument;
  }
  for (const char* c = path; *c != '\0'; ++c) {
    // Spaces and control characters would break up the request line. The cast lets bytes from 128
    // up through where char is signed and they would compare as negative.
    if (static_cast<unsigned char>(*c) <= 32 || *c == 127) return kTovHttpErrorInvalidArgument;
  }
  std::shared_ptr<HttpRequest> request = platform::Make<HttpRequest>();
  if (!request) return kTovHttpErrorNoMemory;
  platform::HttpTransferSetup& setup = request->setup;
  const bool ipv6 = owner->server.find(':') != std::string::npos;
  // Appended piece by piece: g++ 12 misreads a text literal put in front of
  // a temporary string ("[" + server) as an overlapping copy (-Wrestrict).
  setup.url = owner->scheme;
  setup.url += "://";
  if (ipv6) setup.url += '[';
  setup.url += owner->server;
  if (ipv6) setup.url += ']';
  // Port 0 leaves the port out of the URL, so the scheme's default applies.
  if (owner->port != 0) {
    setup.url += ':';
    setup.url += std::to_string(owner->port);
  }
  // An empty path also lands here and becomes "/".
  if (*path != '/') setup.url += '/';
  setup.url += path;
  setup.method = method;
  setup.user_agent = owner->user_agent;
  setup.version = owner->version;
  request->declared_length = content_length;
  return platform::Register(platform::Requests(), std::move(request));
}

int32_t tovHttpDeleteRequest(int32_t request_id) {
  // Leaving the table comes first, so new calls no longer find the request while those already
  // holding it finish.
  std::shared_ptr<HttpRequest> request = platform::Requests().Remove(request_id);
  if (!request) return kTovHttpErrorInvalidId;
  {
    std::lock_guard<std::mutex> hold(request->mutex);
    // Stops a send that found the request before its removal but has not yet taken the lock.
    request->aborted = true;
    if (request->transfer) request->transfer->Abort();
  }
  // The transfer (and its worker) go with the last owner, here or in a call
  // that is still returning.
  return kTovHttpOk;
}

int32_t tovHttpSetRequestFlags(int32_t request_id, uint32_t flags) {
  return platform::ChangeUnsent(request_id, [&](HttpRequest& request) { request.flags = flags; });
}

int32_t tovHttpSetOptionA(int32_t request_id, int32_t value) {
  return platform::SetTimeLimit(request_id, value, &platform::HttpTransferSetup::connect_timeout_us);
}

int32_t tovHttpSetOptionB(int32_t request_id, int32_t value) {
  return platform::SetTimeLimit(request_id, value, &platform::HttpTransferSetup::header_timeout_us);
}

int32_t tovHttpSetOptionC(int32_t request_id, int32_t value) {
  return platform::SetTimeLimit(request_id, value, &platform::HttpTransferSetup::read_timeout_us);
}

int32_t tovHttpSetOptionD(int32_t request_id, int32_t value) {
  return platform::ChangeUnsent(request_id, [&](HttpRequest& request) {
    if (value >= 0) request.setup.max_redirects = value;
  });
}

int32_t tovHttpQueryA(int32_t request_id, const char* name, const char* value, uint32_t mode) {
  // The null test has to come before IsHeaderValue, which reads through the pointer.
  if (mode != 0 || !platform::IsHeaderName(name) || value == nullptr ||
      !platform::IsHeaderValue(value)) {
    return kTovHttpErrorInvalidArgument;
  }
  return platform::ChangeUnsent(request_id, [&](HttpRequest& request) {
    // An empty value is sent as one ("Name;" is libcurl's way to say so).
    request.setup.headers.push_back(*value == '\0' ? std::string(name) + ";"
                                                   : std::string(name) + ": " + value);
  });
}

int32_t tovHttpSetAutoRedirect(int32_t request_id, int32_t enable) {
  return platform::ChangeUnsent(
      request_id, [&](HttpRequest& request) { request.setup.follow_redirects = enable != 0; });
}

int32_t tovHttpSendRequest(int32_t request_id, const void* body, uint32_t size) {
  const std::shared_ptr<HttpRequest> request = platform::Requests().Find(request_id);
  if (!request) return kTovHttpErrorInvalidId;
  if (body == nullptr && size != 0) return kTovHttpErrorInvalidArgument;
  platform::HttpTransfer* transfer = nullptr;
  {
    std::lock_guard<std::mutex> hold(request->mutex);
    if (request->sent) return kTovHttpErrorAlreadySent;
    if (request->aborted) return kTovHttpErrorAborted;
    // Set before the lock is released, so of two sends racing on one request the second gets
    // kTovHttpErrorAlreadySent.
    request->sent = true;
    // The body goes into this copy and moves on with it, so the request does not keep the bytes as
    // well.
    platform::HttpTransferSetup setup = request->setup;
    // A non-null body of size 0 still counts as a body, an empty one, while a null body leaves
    // has_body as the setup had it.
    if (body != nullptr) {
      setup.has_body = true;
      const auto* bytes = static_cast<const uint8_t*>(body);
      // Copies the bytes, so the caller's buffer is not needed by the transfer.
      setup.body.assign(bytes, bytes + size);
    }
    request->transfer.reset(new (std::nothrow) platform::HttpTransfer(std::move(setup)));
    if (request->transfer == nullptr) return kTovHttpErrorNoMemory;
    transfer = request->transfer.get();
  }
  // Blocks without the request's lock, so an abort can reach the transfer.
  return transfer->Start();
}

int32_t tovHttpGetAllResponseHeaders(int32_t request_id, const char** block, uint32_t* size) {
  if (block == nullptr || size == nullptr) return kTovHttpErrorInvalidArgument;
  const std::shared_ptr<HttpRequest> request = platform::Requests().Find(request_id);
  int32_t rc = kTovHttpOk;
  platform::HttpTransfer* transfer = platform::SentTransfer(request, &rc);
  return transfer != nullptr ? transfer->Headers(block, size) : rc;
}

int32_t tovHttpGetContentLength(int32_t request_id, int64_t* length) {
  if (length == nullptr) return kTovHttpErrorInvalidArgument;
  const std::shared_ptr<HttpRequest> request = platform::Requests().Find(request_id);
  int32_t rc = kTovHttpOk;
  platform::HttpTransfer* transfer = platform::SentTransfer(request, &rc);
  return transfer != nullptr ? transfer->ContentLength(length) : rc;
}

int32_t tovHttpReadData(int32_t request_id, void* buffer, uint32_t size) {
  if (buffer == nullptr && size != 0) return kTovHttpErrorInvalidArgument;
  const std::shared_ptr<HttpRequest> request = platform::Requests().Find(request_id);
  int32_t rc = kTovHttpOk;
  platform::HttpTransfer* transfer = platform::SentTransfer(request, &rc);
  if (transfer == nullptr) return rc;
  // Tested after the transfer lookup, so a zero-sized read still reports a bad id or an unsent
  // request instead of 0.
  if (size == 0) return 0;
  // Results are counts in an int32_t.
  if (size > static_cast<uint32_t>(INT32_MAX)) size = static_cast<uint32_t>(INT32_MAX);
  return transfer->Read(buffer, size);
}

int32_t tovHttpAbortRequest(int32_t request_id, int32_t mode) {
  const std::shared_ptr<HttpRequest> request = platform::Requests().Find(request_id);
  if (!request) return kTovHttpErrorInvalidId;
  // Sending creates the transfer under this same lock, so an abort either comes first and makes
  // the send fail, or finds the transfer and stops it. It may reach the transfer before Start
  // does.
  std::lock_guard<std::mutex> hold(request->mutex);
  request->aborted = true;
  if (request->transfer) request->transfer->Abort();
  return kTovHttpOk;
}

const char* TovHttpResultName(int32_t code) {
  switch (code) {
// Expands to one case per entry of TOV_HTTP_RESULTS, so a code added to that list gets its name
// here without further edits. The names are string literals, which callers must not free.
#define X(name, value) \
  case name:           \
    return #name;
    TOV_HTTP_RESULTS(X)
#undef X
    default:
      return "unknown";
  }
}

#include "platform/http/http_transfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/clock/clock.h"
#include "platform/http/http_response_head.h"
#include "platform/http/http_testing.h"
#include "platform/http/tov_http.h"

namespace platform {
namespace {

using HostClock = std::chrono::steady_clock;

// The most bytes of one response's status line and headers that a transfer
// takes, below libcurl's own limit on them all (which it answers as a
// broken transfer).
constexpr size_t kMostHeaderBytes = 256 * 1024;

// Libcurl answers CURLE_OUT_OF_MEMORY both when its memory ran out and when
// one line of the response is longer than it keeps (CURL_MAX_HTTP_HEADER):
// a status or header line of a megabyte, or one that never ends. The
// second is an answer that is not HTTP. Libcurl's memory goes through
// these functions, which count the requests that found none, so a transfer
// that ended out of memory while none failed ran into the line limit.
std::atomic<uint64_t> g_curl_memory_failures{0};
std::atomic<bool> g_curl_memory_used{false};

template <typename T>
T* Counted(T* block, bool failed) {
  g_curl_memory_used.store(true, std::memory_order_relaxed);
  if (failed) g_curl_memory_failures.fetch_add(1, std::memory_order_relaxed);
  return block;
}

void* CurlMalloc(size_t size) {
  void* block = std::malloc(size);
  return Counted(block, block == nullptr && size != 0);
}

void CurlFree(void* block) { std::free(block); }

void* CurlRealloc(void* block, size_t size) {
  void* grown = std::realloc(block, size);
  return Counted(grown, grown == nullptr && size != 0);
}

char* CurlStrdup(const char* text) {
  char* copy = ::strdup(text);
  return Counted(copy, copy == nullptr);
}

void* CurlCalloc(size_t count, size_t size) {
  void* block = std::calloc(count, size);
  return Counted(block, block == nullptr && count != 0 && size != 0);
}

// Whether libcurl's memory is counted: another part of the process may have
// begun libcurl first, with its own functions, and they then stay.
bool g_curl_memory_counted = false;

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    (void)curl_global_init_mem(CURL_GLOBAL_DEFAULT, &CurlMalloc, &CurlFree, &CurlRealloc,
                               &CurlStrdup, &CurlCalloc);
    g_curl_memory_used.store(false, std::memory_order_relaxed);
    if (CURL* probe = curl_easy_init(); probe != nullptr) {
      curl_easy_cleanup(probe);
      g_curl_memory_counted = g_curl_memory_used.load(std::memory_order_relaxed);
    }
  });
}

// Waits that reads began, for tests (http_testing.h).
std::atomic<uint64_t> g_read_waits{0};

int32_t MapCurlCode(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return kTovHttpOk;
    case CURLE_OUT_OF_MEMORY:
      return kTovHttpErrorNoMemory;
    case CURLE_URL_MALFORMAT:
      return kTovHttpErrorInvalidArgument;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return kTovHttpErrorResolve;
    case CURLE_COULDNT_CONNECT:
      return kTovHttpErrorConnect;
    case CURLE_OPERATION_TIMEDOUT:
      return kTovHttpErrorTimeout;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_GOT_NOTHING:
      return kTovHttpErrorProtocol;
    default:
      return kTovHttpErrorTransfer;
  }
}

// How the transfer of `easy` that libcurl ended with `code` ended;
// `failures_before`: the count of libcurl's memory requests that found
// none, taken when the transfer began. A request too large for libcurl
// (a path or a header of a megabyte) is answered out of memory too, before
// it goes out: only an answer to a request that went out can be the line
// limit's.
int32_t MapTransferEnd(CURL* easy, CURLcode code, uint64_t failures_before) {
  if (code == CURLE_OUT_OF_MEMORY && g_curl_memory_counted &&
      g_curl_memory_failures.load(std::memory_order_relaxed) == failures_before) {
    long sent = 0;
    if (curl_easy_getinfo(easy, CURLINFO_REQUEST_SIZE, &sent) == CURLE_OK && sent > 0) {
      return kTovHttpErrorProtocol;  // a line longer than libcurl keeps
    }
  }
  return MapCurlCode(code);
}

bool IsFollowedRedirect(int32_t code) {
  return code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
}

const char* MethodName(int32_t method) {
  static constexpr const char* kNames[] = {"GET", "POST",  "HEAD",  "OPTIONS",
                                           "PUT", "DELETE", "TRACE", "CONNECT"};
  return method >= 0 && method < 8 ? kNames[method] : "GET";
}

long Milliseconds(int64_t us) {
  const int64_t ms = (us + 999) / 1000;
  return static_cast<long>(std::min<int64_t>(ms, std::numeric_limits<long>::max()));
}

}  // namespace

HttpTransfer::HttpTransfer(HttpTransferSetup setup) : setup_(std::move(setup)) {}

HttpTransfer::~HttpTransfer() {
  Abort();
  if (worker_.joinable()) {
    ScopedOutsideWait outside("an HTTP transfer's end");
    worker_.join();
  }
}

std::cv_status HttpTransfer::WaitForWorker(std::unique_lock<std::mutex>& lock,
                                           const HostClock::time_point* deadline) {
  std::cv_status status = std::cv_status::no_timeout;
  {
    // The worker runs outside a scheduled run's turns (clock.h): the others
    // run meanwhile. The lock is let go of before the turn is taken back, so
    // a member that takes it meanwhile is never kept waiting by a thread
    // that waits for its turn.
    ScopedOutsideWait outside("an HTTP transfer");
    if (deadline != nullptr) {
      status = changed_.wait_until(lock, *deadline);
    } else {
      changed_.wait(lock);
    }
    lock.unlock();
  }
  lock.lock();
  return status;
}

void HttpTransfer::StopLocked(int32_t code) {
  if (stop_code_ == 0) stop_code_ = code;
  if (multi_ != nullptr) curl_multi_wakeup(static_cast<CURLM*>(multi_));
  changed_.notify_all();
}

void HttpTransfer::Abort() {
  std::lock_guard<std::mutex> hold(mutex_);
  StopLocked(kTovHttpErrorAborted);
}

int32_t HttpTransfer::Start() {
  InitCurlOnce();
  try {
    worker_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    return kTovHttpErrorNoMemory;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  const auto ready = [this] { return stop_code_ != 0 || headers_ready_ || finished_; };
  const bool limited = setup_.header_timeout_us > 0;
  const HostClock::time_point deadline =
      HostClock::now() + std::chrono::microseconds(limited ? setup_.header_timeout_us : 0);
  while (!ready()) {
    if (WaitForWorker(lock, limited ? &deadline : nullptr) == std::cv_status::timeout &&
        !ready()) {
      StopLocked(kTovHttpErrorTimeout);
    }
  }
  if (stop_code_ != 0) {
    send_failure_ = stop_code_;
  } else if (!headers_ready_) {
    // The transfer ended before a final response: a failure, or a reply that
    // was no HTTP response at all.
    send_failure_ = result_ < 0 ? result_ : kTovHttpErrorProtocol;
  }
  return send_failure_;
}

int32_t HttpTransfer::NotReadyLocked() const {
  return send_failure_ != 0 ? send_failure_ : kTovHttpErrorNotSent;
}

int32_t HttpTransfer::Headers(const char** block, uint32_t* size) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (!headers_ready_) return NotReadyLocked();
  *block = headers_.c_str();
  *size = static_cast<uint32_t>(std::min<size_t>(headers_.size(), UINT32_MAX));
  return kTovHttpOk;
}

int32_t HttpTransfer::ContentLength(int64_t* length) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (!headers_ready_) return NotReadyLocked();
  *length = content_length_;
  return kTovHttpOk;
}

int32_t HttpTransfer::Read(void* buffer, uint32_t size) {
  auto* out = static_cast<uint8_t*>(buffer);
  uint32_t copied = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  if (!headers_ready_) return NotReadyLocked();
  if (stop_code_ != 0) return stop_code_;
  // The time-out that cut the last read short.
  if (std::exchange(timeout_owed_, false)) return kTovHttpErrorTimeout;
  const bool limited = setup_.read_timeout_us > 0;
  auto deadline = HostClock::now() + std::chrono::microseconds(limited ? setup_.read_timeout_us : 0);
  while (copied < size) {
    if (stop_code_ != 0) return stop_code_;
    const size_t available = queue_.size() - queue_offset_;
    if (available > 0) {
      const size_t n = std::min<size_t>(available, size - copied);
      std::memcpy(out + copied, queue_.data() + queue_offset_, n);
      copied += static_cast<uint32_t>(n);
      queue_offset_ += n;
      if (queue_offset_ == queue_.size()) {
        queue_.clear();
        queue_offset_ = 0;
      } else if (queue_offset_ >= kLowWater) {
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(queue_offset_));
        queue_offset_ = 0;
      }
      if (paused_ && queue_.size() - queue_offset_ < kLowWater) {
        paused_ = false;
        resume_ = true;
        if (multi_ != nullptr) curl_multi_wakeup(static_cast<CURLM*>(multi_));
      }
      deadline = HostClock::now() + std::chrono::microseconds(limited ? setup_.read_timeout_us : 0);
      continue;
    }
    if (finished_) {
      // The bytes before a failure are handed out first.
      if (copied == 0 && result_ < 0) return result_;
      break;
    }
    g_read_waits.fetch_add(1, std::memory_order_relaxed);
    if (WaitForWorker(lock, limited ? &deadline : nullptr) == std::cv_status::timeout &&
        queue_.size() == queue_offset_ && !finished_ && stop_code_ == 0) {
      if (copied == 0) return kTovHttpErrorTimeout;
      // The bytes that came are handed out; the next read answers the
      // time-out without waiting a whole limit again.
      timeout_owed_ = true;
      break;
    }
  }
  return static_cast<int32_t>(copied);
}

size_t HttpTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
  return static_cast<HttpTransfer*>(self)->TakeHeaderLine(data, size * count);
}

size_t HttpTransfer::OnBody(char* data, size_t size, size_t count, void* self) {
  return static_cast<HttpTransfer*>(self)->TakeBody(data, size * count);
}

size_t HttpTransfer::TakeHeaderLine(const char* line, size_t n) {
  if (final_seen_) return n;  // trailers of a chunked body
  if (n >= 5 && std::memcmp(line, "HTTP/", 5) == 0) current_block_.clear();
  if (n > kMostHeaderBytes - current_block_.size()) {
    // Ends the transfer: an answer with so many headers is no HTTP we take.
    failure_ = kTovHttpErrorProtocol;
    return 0;
  }
  current_block_.append(line, n);
  const bool blank = (n == 2 && line[0] == '\r' && line[1] == '\n') || (n == 1 && line[0] == '\n');
  if (!blank) return n;
  const int32_t code = ResponseStatusCode(current_block_);
  if (code >= 100 && code < 200) {
    current_block_.clear();
    return n;
  }
  if (setup_.follow_redirects && IsFollowedRedirect(code) &&
      HasResponseHeader(current_block_, "Location")) {
    current_block_.clear();
    return n;
  }
  final_seen_ = true;
  HttpBodyFraming framing;
  if (const int32_t rc = ReadBodyFraming(current_block_, &framing); rc != kTovHttpOk) {
    // Ends the transfer before a byte of the body is taken: the send fails.
    failure_ = rc;
    return 0;
  }
  chunked_ = framing.chunked;
  std::lock_guard<std::mutex> hold(mutex_);
  content_length_ = framing.length;
  headers_ = std::move(current_block_);
  headers_ready_ = true;
  changed_.notify_all();
  return n;
}

size_t HttpTransfer::TakeBody(const char* data, size_t n) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (stop_code_ != 0) return 0;  // ends the transfer with a write error
  if (queue_.size() - queue_offset_ >= kHighWater) {
    // Libcurl hands the same bytes again once resumed.
    paused_ = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(data);
  if (!chunked_) {
    queue_.insert(queue_.end(), bytes, bytes + n);
  } else if (chunks_.Feed(bytes, n, &queue_) == HttpChunkDecoder::Status::kBroken) {
    // What came before the broken chunk is handed out, then the failure.
    failure_ = kTovHttpErrorProtocol;
    changed_.notify_all();
    return 0;
  }
  changed_.notify_all();
  return n;
}

void HttpTransfer::Run() {
  const uint64_t memory_failures = g_curl_memory_failures.load(std::memory_order_relaxed);
  CURL* easy = curl_easy_init();
  CURLM* multi = curl_multi_init();
  curl_slist* headers = nullptr;
  int32_t result = kTovHttpOk;
  bool added = false;
  // Default headers that nothing asked for are left out.
  for (const char* line : {"Expect:"}) headers = curl_slist_append(headers, line);
  for (const std::string& line : setup_.headers) {
    curl_slist* grown = curl_slist_append(headers, line.c_str());
    if (grown == nullptr) {
      result = kTovHttpErrorNoMemory;
      break;
    }
    headers = grown;
  }
  if (easy == nullptr || multi == nullptr || headers == nullptr) result = kTovHttpErrorNoMemory;

  if (result == kTovHttpOk) {
    curl_easy_setopt(easy, CURLOPT_URL, setup_.url.c_str());
    // Only the loopback test servers and the unit's own hosts are reached:
    // never through a proxy, never by another protocol.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, setup_.version == kTovHttpVersion10
                                                     ? CURL_HTTP_VERSION_1_0
                                                     : CURL_HTTP_VERSION_1_1);
    if (!setup_.user_agent.empty()) {
      curl_easy_setopt(easy, CURLOPT_USERAGENT, setup_.user_agent.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    // A compressed body is handed out as it came.
    curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    // Chunks come as they travel and are decoded here (http_chunk_decoder.h);
    // libcurl still reads them to find the body's end.
    curl_easy_setopt(easy, CURLOPT_HTTP_TRANSFER_DECODING, 0L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, setup_.follow_redirects ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(setup_.max_redirects));
    if (setup_.connect_timeout_us > 0) {
      curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(setup_.connect_timeout_us));
    }
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);

    const int32_t method = setup_.method;
    if (method == kTovHttpMethodHead) {
      curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (setup_.has_body || method == kTovHttpMethodPost) {
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                       static_cast<curl_off_t>(setup_.body.size()));
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS,
                       setup_.body.empty() ? "" : reinterpret_cast<const char*>(setup_.body.data()));
      if (method != kTovHttpMethodPost) {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, MethodName(method));
      }
    } else if (method != kTovHttpMethodGet) {
      curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, MethodName(method));
    }
    added = curl_multi_add_handle(multi, easy) == CURLM_OK;
    if (!added) result = kTovHttpErrorNoMemory;
  }

  if (added) {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      multi_ = multi;
    }
    for (;;) {
      bool resume = false;
      {
        std::lock_guard<std::mutex> hold(mutex_);
        if (stop_code_ != 0) {
          result = stop_code_;
          break;
        }
        resume = std::exchange(resume_, false);
      }
      if (resume) curl_easy_pause(easy, CURLPAUSE_CONT);
      int running = 0;
      if (curl_multi_perform(multi, &running) != CURLM_OK) {
        result = kTovHttpErrorTransfer;
        break;
      }
      if (running == 0) {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
          if (message->msg == CURLMSG_DONE) {
            result = MapTransferEnd(easy, message->data.result, memory_failures);
          }
        }
        break;
      }
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // A framing that does not hold ended the transfer from a callback,
    // which libcurl answers as a failed write.
    if (failure_ != 0) result = failure_;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      multi_ = nullptr;
      if (stop_code_ != 0) result = stop_code_;
    }
    curl_multi_remove_handle(multi, easy);
  }
  if (multi != nullptr) curl_multi_cleanup(multi);
  if (easy != nullptr) curl_easy_cleanup(easy);
  curl_slist_free_all(headers);

  std::lock_guard<std::mutex> hold(mutex_);
  finished_ = true;
  result_ = result;
  changed_.notify_all();
}

uint64_t HttpReadWaitsForTesting() { return g_read_waits.load(std::memory_order_relaxed); }

}  // namespace platform

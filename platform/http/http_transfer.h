// One HTTP exchange over libcurl, run on a worker thread of its own.
//
// How it works: Start launches the worker, which drives a curl easy handle
// in a multi handle of its own, and waits until the final response's headers
// are in (an informational 1xx answer, or a redirection that is being
// followed, is not final). The worker keeps receiving after that: body bytes
// go to a queue that Read drains; while the queue holds kHighWater bytes or
// more, the transfer is paused, and Read wakes the worker to resume it once
// the queue has shrunk below kLowWater. Abort sets the stop code, wakes every
// waiting caller and wakes the worker out of its poll, so nothing stays
// blocked on a slow or silent server.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/http/http_chunk_decoder.h"

namespace platform {

// What a transfer sends and how long it waits.
struct HttpTransferSetup {
  std::string url;
  int32_t method = 0;  // kTovHttpMethod...
  std::string user_agent;  // empty: no "User-Agent"
  int32_t version = 2;     // kTovHttpVersion...
  std::vector<std::string> headers;  // "Name: value" lines
  bool has_body = false;
  std::vector<uint8_t> body;
  bool follow_redirects = false;
  int32_t max_redirects = 10;
  // Time limits in microseconds; negative: none.
  int64_t connect_timeout_us = -1;
  int64_t header_timeout_us = -1;
  int64_t read_timeout_us = -1;
};

class HttpTransfer {
 public:
  static constexpr size_t kHighWater = 256 * 1024;
  static constexpr size_t kLowWater = 64 * 1024;

  explicit HttpTransfer(HttpTransferSetup setup);
  // Aborts a running transfer and joins the worker.
  ~HttpTransfer();
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;

  // Starts the worker and blocks until the final response's headers are in:
  // 0, or the failure (kTovHttpError...) that came first. Called once.
  [[nodiscard]] int32_t Start();
  // The final response's header block (after a successful Start; else the
  // failure of Start, or kTovHttpErrorNotSent before it). The same holds for
  // ContentLength and Read.
  [[nodiscard]] int32_t Headers(const char** block, uint32_t* size);
  // The declared body length, -1 when unknown.
  [[nodiscard]] int32_t ContentLength(int64_t* length);
  // See tovHttpReadData.
  [[nodiscard]] int32_t Read(void* buffer, uint32_t size);
  // Ends the transfer; every blocked and later call answers
  // kTovHttpErrorAborted.
  void Abort();

 private:
  // What the worker does.
  void Run();
  // Libcurl's callbacks, on the worker thread.
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  size_t TakeHeaderLine(const char* line, size_t n);
  size_t TakeBody(const char* data, size_t n);
  // Waits on changed_ (the caller holds the mutex) until woken or the
  // deadline passes, when there is one.
  std::cv_status WaitForWorker(std::unique_lock<std::mutex>& lock,
                               const std::chrono::steady_clock::time_point* deadline);
  // Stops the transfer with `code` unless it was stopped already; the caller
  // holds the mutex.
  void StopLocked(int32_t code);
  // What a call that needs the response answers before it is there.
  [[nodiscard]] int32_t NotReadyLocked() const;

  const HttpTransferSetup setup_;
  std::thread worker_;

  // The worker's own: the response being read and whether the final one was
  // seen (trailers after a chunked body reach the header callback too);
  // whether its body comes in chunks, and their decoder; the failure a
  // callback found in the response's framing (0: none).
  std::string current_block_;
  bool final_seen_ = false;
  bool chunked_ = false;
  HttpChunkDecoder chunks_;
  int32_t failure_ = 0;

  std::mutex mutex_;
  std::condition_variable changed_;
  // Guarded by mutex_:
  void* multi_ = nullptr;    // the worker's multi handle while it runs, for wake-ups
  int32_t stop_code_ = 0;    // non-zero once aborted or timed out
  bool headers_ready_ = false;
  std::string headers_;      // the final header block
  int64_t content_length_ = -1;
  std::vector<uint8_t> queue_;  // body bytes [queue_offset_, size) not yet read
  size_t queue_offset_ = 0;
  bool paused_ = false;      // the worker paused the transfer: the queue is full
  bool resume_ = false;      // Read asks the worker to resume it
  bool finished_ = false;    // the worker is done receiving
  int32_t result_ = 0;       // how the transfer ended, once finished
  int32_t send_failure_ = 0; // what Start answered, when it failed
  bool timeout_owed_ = false; // a read was cut short by its time-out
};

}  // namespace platform

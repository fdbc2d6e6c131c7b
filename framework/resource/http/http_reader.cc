#include "framework/resource/http/http_reader.h"

#include <cstring>
#include <limits>
#include <utility>

#include "framework/resource/file/file.h"
#include "framework/resource/file/file_result.h"
#include "framework/resource/http/http_rw_lock_hold.h"
#include "platform/http/tov_http.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

constexpr int64_t kUnknownLength = FileError64(kFileHttpNoContentLength);
// A forward seek discards in pieces of this size.
constexpr uint32_t kSkipPiece = 1024;

[[nodiscard]] int32_t Fail(const char* operation, const char* why, int32_t code) {
  tovKernelPrintf("[ERROR]HttpReader::%s: %s: %08x\n", operation, why,
                  static_cast<uint32_t>(code));
  return code;
}

// Hands each request header to the library.
[[nodiscard]] int32_t AddRequestHeader(const char* name, const char* value, void* request) {
  const int32_t rc = tovHttpQueryA(*static_cast<int32_t*>(request), name, value, 0);
  if (rc < 0) {
    tovKernelPrintf("[WARNING]HttpReader::Send: header \"%s\" not sent: %x\n", name,
                    static_cast<uint32_t>(rc));
  }
  return 0;
}

}  // namespace

int32_t HttpMethodCode(const char* method) {
  static constexpr const char* kMethods[] = {"GET", "POST",   "HEAD",  "OPTIONS",
                                             "PUT", "DELETE", "TRACE", "CONNECT"};
  if (method == nullptr) return kTovHttpMethodGet;
  for (int32_t code = 0; code < 8; ++code) {
    if (std::strcmp(method, kMethods[code]) == 0) return code;
  }
  return kTovHttpMethodGet;
}

HttpReader::HttpReader(const HttpRequestDescription& description)
    : HttpReaderBase(description),
      content_length_(kUnknownLength),
      lock_("TovQelHttpReaderLock") {}

HttpReader::~HttpReader() {
  RwLockWriteHold hold(lock_);
  DropRequestLocked();
}

void HttpReader::DropRequestLocked() {
  if (request_ > 0) (void)tovHttpDeleteRequest(request_);
  request_ = 0;
  HttpConnectionCache::Release(cache_.Get(), &connection_entry_);
}

int32_t HttpReader::Send() {
  QEL_FILE_RETURN_IF_FAILED(CheckWhole("HttpReader"));
  {
    RwLockWriteHold hold(lock_);
    DropRequestLocked();
  }
  content_length_ = kUnknownLength;
  position_ = 0;

  // The user agent names the template, and the referer is not sent: both
  // leave the headers here, and the user agent is remembered for the sends
  // that follow (a backward seek sends again).
  if (const char* agent = request_headers_.Get("UserAgent", 0); agent != nullptr) {
    String copy(agent);
    if (copy != agent) return Fail("Send", "no memory for the user agent", kFileNoMemory);
    user_agent_ = std::move(copy);
  }
  (void)request_headers_.Remove("UserAgent");
  (void)request_headers_.Remove("Referer");
  const int32_t method = HttpMethodCode(method_.CStr());

  int32_t request = 0;
  int32_t rc = kFileOk;
  {
    RwLockWriteHold hold(lock_);
    if (aborted_ != 0) {
      aborted_ = 0;
      return Fail("Send", "aborted before the send", kFileNotOpen);
    }
    HttpConnectionKey key;
    key.version = 2;
    key.port = port_;
    key.template_flag = template_flag_ != 0 ? 0 : 1;
    key.keep = keep_connection_;
    rc = key.SetTexts(user_agent_, server_, connection_)
             ? HttpConnectionCache::Acquire(cache_.Get(), key, &connection_entry_)
             : Fail("Send", "no memory for the connection key", kFileNoMemory);
    if (rc >= 0) {
      request = tovHttpCreateRequest(connection_entry_->connection_id, method, path_.CStr(),
                                     body_length_);
      // The library answers ids above 0; 0 would be no request at all.
      if (request <= 0) rc = Fail("Send", "no request", request < 0 ? request : kFileNoMemory);
    }
    if (rc >= 0) {
      request_ = request;
      uint32_t flags = 0;
      if ((request_flags_ & kHttpRequestFlag1) != 0) flags |= 1;
      if ((request_flags_ & kHttpRequestFlag2) != 0) flags |= 2;
      if ((request_flags_ & kHttpRequestFlag4) != 0) flags |= 4;
      (void)tovHttpSetRequestFlags(request, flags);
      if (settings_[0] >= 0) (void)tovHttpSetOptionA(request, settings_[0]);
      if (settings_[1] >= 0) (void)tovHttpSetOptionB(request, settings_[1]);
      if (settings_[2] >= 0) (void)tovHttpSetOptionC(request, settings_[2]);
      if (settings_[3] >= 0) (void)tovHttpSetOptionD(request, settings_[3]);
      (void)request_headers_.ForEach(&AddRequestHeader, &request);
      if (redirect_ == 0 || redirect_ == 1) (void)tovHttpSetAutoRedirect(request, redirect_);
    }
  }

  // The send blocks in the library without the lock, so an abort reaches it.
  if (rc >= 0) rc = tovHttpSendRequest(request, body_, body_length_);
  if (rc != 0) {
    RwLockWriteHold hold(lock_);
    DropRequestLocked();
    aborted_ = 0;
    return rc < 0 ? rc : Fail("Send", "unexpected answer of the send", kFileInconsistent);
  }

  response_headers_.Clear();
  const char* block = nullptr;
  uint32_t size = 0;
  if (tovHttpGetAllResponseHeaders(request, &block, &size) == 0 && block != nullptr) {
    bool no_room = false;
    (void)status_line_.Parse(block, size, &no_room);
    if (no_room || response_headers_.Parse(block, size) < 0) {
      // A response kept without one of its headers would answer later as
      // if the server had not sent it (a range without its Content-Range,
      // a file without its date): the send fails instead.
      status_line_ = HttpStatusLine();
      RwLockWriteHold hold(lock_);
      DropRequestLocked();
      aborted_ = 0;
      return Fail("Send", "no room for the response's headers", kFileNoMemory);
    }
  }
  position_ = 0;
  int64_t length = -1;
  const int32_t got = tovHttpGetContentLength(request, &length);
  content_length_ = got < 0 ? FileError64(got) : (length < 0 ? kUnknownLength : length);
  return kFileOk;
}

int32_t HttpReader::Close() {
  {
    RwLockWriteHold hold(lock_);
    DropRequestLocked();
    aborted_ = 0;
  }
  content_length_ = kUnknownLength;
  position_ = 0;
  return kFileOk;
}

int32_t HttpReader::Read(void* buffer, uint32_t count) {
  int32_t request = 0;
  {
    RwLockReadHold hold(lock_);
    request = request_;
  }
  const int32_t rc = tovHttpReadData(request, buffer, count);
  if (rc >= 0) position_ += static_cast<uint32_t>(rc);
  return rc;
}

int64_t HttpReader::Seek(int64_t offset, int32_t origin) {
  const auto position = static_cast<int64_t>(position_);
  int64_t delta = 0;
  switch (origin) {
    case 0:
      if (__builtin_sub_overflow(offset, position, &delta)) {
        return FileError64(kFileInvalidArgument);
      }
      break;
    case 1:
      delta = offset;
      break;
    case 2:
      if (content_length_ < 0) return FileError64(kFileHttpNoContentLength);
      if (__builtin_add_overflow(offset, content_length_ - position, &delta)) {
        return FileError64(kFileInvalidArgument);
      }
      break;
    default:
      return FileError64(Fail("Seek", "unknown origin", kFileInvalidArgument));
  }

  if (delta < 0) {
    const int64_t target = position + delta;
    if (target < 0) return FileError64(Fail("Seek", "target before the start", kFileInvalidArgument));
    // Back: the body is asked for again and read up to the target.
    (void)Close();
    if (const int32_t rc = Send(); rc < 0) return FileError64(rc);
    return Seek(target, 0);
  }

  // Forward: read and discard, into a buffer of this call's own.
  uint8_t scratch[kSkipPiece];
  uint64_t left = static_cast<uint64_t>(delta);
  while (left > 0) {
    const uint32_t piece = left < kSkipPiece ? static_cast<uint32_t>(left) : kSkipPiece;
    const int32_t rc = Read(scratch, piece);
    if (rc < 0) return FileError64(rc);
    if (rc == 0) break;
    left -= static_cast<uint32_t>(rc);
  }
  return static_cast<int64_t>(position_);
}

int32_t HttpReader::Abort() {
  RwLockWriteHold hold(lock_);
  aborted_ = 1;
  // Between requests there is nothing to end in the library; the flag stops
  // the send that is on its way.
  return request_ > 0 ? tovHttpAbortRequest(request_, 1) : kFileOk;
}

int64_t HttpReader::GetContentLength() {
  return content_length_ < 0 ? kUnknownLength : content_length_;
}

}  // namespace qel

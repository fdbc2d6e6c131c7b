#include "framework/resource/http/http_range_reader.h"

#include "framework/resource/http/http_content_range.h"

#include <cinttypes>
#include <cstdio>

#include "framework/resource/file/file.h"
#include "framework/resource/file/file_result.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

constexpr int64_t kUnknownLength = FileError64(kFileHttpNoContentLength);
constexpr uint32_t kRangeHeaderSize = 64;

[[nodiscard]] int32_t Fail(const char* operation, const char* why, int32_t code) {
  tovKernelPrintf("[ERROR]HttpRangeReader::%s: %s: %08x\n", operation, why,
                  static_cast<uint32_t>(code));
  return code;
}

}  // namespace

HttpRangeReader::HttpRangeReader(const HttpRequestDescription& description)
    : HttpReaderBase(description),
      inner_lock_("TovQelHttpRangeReaderLock"),
      content_length_(kUnknownLength) {}

HttpRangeReader::~HttpRangeReader() { (void)DropInner(); }

bool HttpRangeReader::InstallInner(const HttpHeaderMap& headers, const char* method,
                                   const void* body, uint32_t body_length) {
  const HttpRequestDescription description = Describe(&headers, method, body, body_length);
  GlobalPtr<HttpReader> made = MakeGlobal<HttpReader>(description);
  if (made == nullptr || !made->IsWhole()) {
    (void)Fail("Send", "no memory for a request", kFileNoMemory);
    return false;
  }
  HttpReader* inner = made.Detach();
  HandOn(inner);
  ScopedLock<Mutex> hold(inner_lock_);
  inner_ = inner;
  if (abort_pending_ != 0) {
    // The abort came between two requests: it stops this one.
    abort_pending_ = 0;
    (void)inner_->Abort();
  }
  return true;
}

int32_t HttpRangeReader::DropInner() {
  HttpReader* doomed = nullptr;
  {
    ScopedLock<Mutex> hold(inner_lock_);
    doomed = inner_;
    inner_ = nullptr;
  }
  if (doomed == nullptr) return kFileOk;
  const int32_t rc = doomed->Close();
  delete doomed;
  return rc;
}

void HttpRangeReader::SetRangeOptions(uint32_t bits) {
  if ((range_options_.fetch_or(bits) | bits) != 0) range_mode_ = 1;
}

void HttpRangeReader::ClearRangeOptions(uint32_t bits) {
  if ((range_options_.fetch_and(~bits) & ~bits) == 0) range_mode_ = 0;
}

bool HttpRangeReader::BuildRangeHeader(char* buffer, uint32_t size, uint32_t count) {
  if (buffer == nullptr || size < kRangeHeaderSize) return false;
  const auto first = static_cast<long long>(position_);
  const uint32_t options = range_options_.load();
  if ((options & kHttpRangeBounded) != 0) {
    const long long last = first + static_cast<long long>(count) - 1;
    std::snprintf(buffer, size, "bytes=%lld-%lld", first, last);
    return true;
  }
  if ((options & kHttpRangeOpenEnded) != 0) {
    std::snprintf(buffer, size, "bytes=%lld-", first);
    return true;
  }
  return false;
}

const HttpStatusLine& HttpRangeReader::GetStatusLine() {
  return inner_ != nullptr ? inner_->GetStatusLine() : HttpReaderBase::GetStatusLine();
}

HttpHeaderMap& HttpRangeReader::GetRequestHeaders() {
  return inner_ != nullptr ? inner_->GetRequestHeaders() : HttpReaderBase::GetRequestHeaders();
}

const HttpHeaderMap& HttpRangeReader::GetResponseHeaders() {
  return inner_ != nullptr ? inner_->GetResponseHeaders() : HttpReaderBase::GetResponseHeaders();
}

int64_t HttpRangeReader::GetContentLength() {
  if (range_mode_ != 0) return content_length_;
  return inner_ != nullptr ? inner_->GetContentLength() : -1;
}

int32_t HttpRangeReader::Abort() {
  ScopedLock<Mutex> hold(inner_lock_);
  if (inner_ != nullptr) return inner_->Abort();
  abort_pending_ = 1;
  return kFileOk;
}

int32_t HttpRangeReader::Close() {
  const int32_t rc = DropInner();
  position_ = 0;
  range_start_ = range_end_ = -1;
  content_length_ = kUnknownLength;
  return rc;
}

bool HttpRangeReader::CopyHeaders(HttpHeaderMap* headers) const {
  if (!headers->CopyFrom(request_headers_)) {
    (void)Fail("Send", "no memory for the request headers", kFileNoMemory);
    return false;
  }
  (void)headers->Remove("Range");
  return true;
}

int32_t HttpRangeReader::Send() {
  QEL_FILE_RETURN_IF_FAILED(CheckWhole("HttpRangeReader"));
  (void)DropInner();
  position_ = 0;
  range_start_ = range_end_ = -1;
  content_length_ = kUnknownLength;

  if (range_mode_ != 0) {
    HttpHeaderMap headers;
    if (!CopyHeaders(&headers) || !InstallInner(headers, "HEAD", nullptr, 0)) {
      return kFileNoMemory;
    }
    if (const int32_t rc = inner_->Send(); rc < 0) {
      (void)DropInner();
      return rc;
    }
    content_length_ = inner_->GetContentLength();
    const HttpStatusLine& status = inner_->GetStatusLine();
    // The probe stays as the inner reader until the first read.
    if (status.code == 200 && status.major == 1 && status.minor == 1) return kFileOk;
    range_mode_ = 0;
    (void)DropInner();
  }

  HttpHeaderMap headers;
  if (!CopyHeaders(&headers) || !InstallInner(headers, method_.CStr(), body_, body_length_)) {
    return kFileNoMemory;
  }
  const int32_t rc = inner_->Send();
  if (rc < 0) (void)DropInner();
  return rc;
}

int32_t HttpRangeReader::Read(void* buffer, uint32_t count) {
  if (count == 0) return 0;
  if (content_length_ >= 0 && position_ == static_cast<uint64_t>(content_length_)) return 0;
  if (range_mode_ == 0) {
    return inner_ != nullptr ? inner_->Read(buffer, count) : Fail("Read", "not sent", kFileNoMemory);
  }
  const auto position = static_cast<int64_t>(position_);
  if (inner_ != nullptr && range_start_ <= position && position < range_end_) {
    const uint64_t in_range = static_cast<uint64_t>(range_end_ - position);
    const uint32_t wanted = in_range < count ? static_cast<uint32_t>(in_range) : count;
    auto* out = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < wanted) {
      const int32_t rc = inner_->Read(out + done, wanted - done);
      if (rc < 0) return rc;
      if (rc == 0) break;
      done += static_cast<uint32_t>(rc);
      position_ += static_cast<uint32_t>(rc);
    }
    return static_cast<int32_t>(done);
  }
  const int32_t rc = ReadNewRange(buffer, count);
  if (rc < 0) (void)DropInner();
  return rc;
}

int32_t HttpRangeReader::ReadNewRange(void* buffer, uint32_t count) {
  (void)DropInner();
  HttpHeaderMap headers;
  if (!CopyHeaders(&headers)) return kFileNoMemory;
  char range[kRangeHeaderSize];
  // Without its "Range" the request would ask for the whole resource.
  if (BuildRangeHeader(range, sizeof range, count) && !headers.Set("Range", range, true)) {
    return Fail("Read", "no memory for the range", kFileNoMemory);
  }
  if (!InstallInner(headers, method_.CStr(), body_, body_length_)) return kFileNoMemory;
  QEL_FILE_RETURN_IF_FAILED(inner_->Send());

  const uint32_t code = inner_->GetStatusLine().code;
  if (code == 206) {
    int64_t start = -1;
    int64_t end = -1;
    if (!ParseContentRange(inner_->GetResponseHeaders().Get("Content-Range", 0), &start, &end)) {
      return Fail("Read", "missing or malformed Content-Range", kFileInvalidArgument);
    }
    range_start_ = start;
    range_end_ = end;
    const auto position = static_cast<int64_t>(position_);
    if (position < range_start_ || position >= range_end_) {
      return Fail("Read", "position outside the answered range", kFileInconsistent);
    }
    if (range_start_ < position) {
      const int64_t skipped = inner_->Seek(position - range_start_, 1);
      if (skipped < 0) return static_cast<int32_t>(skipped);
    }
    const uint64_t in_range = static_cast<uint64_t>(range_end_ - position);
    const uint32_t wanted = in_range < count ? static_cast<uint32_t>(in_range) : count;
    const int32_t rc = inner_->Read(buffer, wanted);
    if (rc >= 0) position_ += static_cast<uint32_t>(rc);
    return rc;
  }
  if (code == 200) {
    // The server sent the whole resource: read it as a stream from here on.
    range_mode_ = 0;
    const uint64_t resume_at = position_;
    position_ = 0;
    const int64_t at = Seek(static_cast<int64_t>(resume_at), 0);
    if (at < 0) return static_cast<int32_t>(at);
    return inner_->Read(buffer, count);
  }
  if (code == 416) return 0;
  tovKernelPrintf("[ERROR]HttpRangeReader::Read: status %u: %08x\n", code,
                  static_cast<uint32_t>(kFileInconsistent));
  return kFileInconsistent;
}

int64_t HttpRangeReader::Seek(int64_t offset, int32_t origin) {
  if (range_mode_ == 0) {
    if (inner_ == nullptr) return FileError64(Fail("Seek", "not sent", kFileNoMemory));
    return inner_->Seek(offset, origin);
  }
  int64_t target = 0;
  if (origin == 0) {
    target = offset;
  } else if (origin == 1) {
    if (__builtin_add_overflow(static_cast<int64_t>(position_), offset, &target)) {
      return FileError64(Fail("Seek", "target out of range", kFileInvalidArgument));
    }
  } else {
    return FileError64(kFileNotSupported);
  }
  if (target < 0) return FileError64(Fail("Seek", "target before the start", kFileInvalidArgument));
  const auto position = static_cast<int64_t>(position_);
  if (inner_ != nullptr && 0 <= range_start_ && range_start_ < range_end_ && position <= target &&
      target < range_end_) {
    const int64_t skipped = inner_->Seek(target - position, 1);
    if (skipped < 0) return skipped;
    position_ = static_cast<uint64_t>(target);
    return target;
  }
  (void)DropInner();
  position_ = static_cast<uint64_t>(target);
  range_start_ = range_end_ = -1;
  return target;
}

}  // namespace qel

/*
 * Copies a request description into storage that the reader owns and supplies the behaviour shared
 * by its implementations. The constructor takes texts first, then headers, then the body, and
 * records in whole_ whether all of it arrived; CheckWhole turns a false whole_ into the error that
 * stops a send. To build an inner reader, Describe lends this reader's texts to the new one's
 * constructor, and HandOn then passes on what a description does not carry.
 */
#include "framework/resource/http/http_reader_base.h"

#include <cstring>
#include <utility>

#include "framework/resource/file/file_result.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {

namespace {

// Whether `copy` holds the whole zero-terminated `text` (null: nothing).
bool HoldsText(const String& copy, const char* text) {
  // Lengths are enough here: a copy that found no memory comes out shorter than its source. A null
  // text counts as held when the copy is empty.
  return copy.Length() == (text != nullptr ? std::strlen(text) : 0);
}

}  // namespace

HttpReaderBase::HttpReaderBase(const HttpRequestDescription& description)
    : connection_(description.connection),
      server_(description.server),
      port_(description.port),
      method_(description.method),
      path_(description.path),
      extra1_(description.extra1),
      extra2_(description.extra2),
      redirect_(description.redirect) {
  whole_ = HoldsText(connection_, description.connection) &&
           HoldsText(server_, description.server) && HoldsText(method_, description.method) &&
           HoldsText(path_, description.path) && HoldsText(extra1_, description.extra1) &&
           HoldsText(extra2_, description.extra2);
  if (whole_ && description.headers != nullptr) {
    whole_ = request_headers_.CopyFrom(*description.headers);
  }
  // The body is the reader's own: it is sent again by every later send, and
  // an asynchronous open sends it after the open call has returned.
  if (whole_ && description.body != nullptr && description.body_length != 0) {
    body_ = static_cast<uint8_t*>(GlobalAlloc(description.body_length));
    // body_length_ is set only once the bytes are in place, so a failed allocation leaves a null
    // body with length 0. A description without body bytes skips this step and stays whole.
    if (body_ != nullptr) {
      std::memcpy(body_, description.body, description.body_length);
      body_length_ = description.body_length;
    } else {
      whole_ = false;
    }
  }
  // Whoever refuses the reader for it says so (Send, or the HTTP file).
}

int32_t HttpReaderBase::CheckWhole(const char* owner) const {
  if (whole_) return kFileOk;
  tovKernelPrintf("[ERROR]%s::Send: the request could not be copied; nothing is sent: %08x\n",
                  owner, static_cast<uint32_t>(kFileNoMemory));
  return kFileNoMemory;
}

HttpReaderBase::~HttpReaderBase() { GlobalFree(body_); }

const HttpStatusLine& HttpReaderBase::GetStatusLine() { return status_line_; }

HttpHeaderMap& HttpReaderBase::GetRequestHeaders() { return request_headers_; }

const HttpHeaderMap& HttpReaderBase::GetResponseHeaders() { return response_headers_; }

void HttpReaderBase::SetRangeOptions(uint32_t bits) {}

void HttpReaderBase::ClearRangeOptions(uint32_t bits) {}

void HttpReaderBase::SetOptions(int32_t a, int32_t b, int32_t c, int32_t d) {
  settings_[0] = a;
  settings_[1] = b;
  settings_[2] = c;
  settings_[3] = d;
}

// The result only borrows: its texts point into this reader's strings, and headers and body stay
// the caller's. Use it while all of them are alive and unchanged, as a reader's constructor does
// by copying.
HttpRequestDescription HttpReaderBase::Describe(const HttpHeaderMap* headers, const char* method,
                                                const void* body, uint32_t body_length) const {
  HttpRequestDescription description;
  description.connection = connection_.CStr();
  description.server = server_.CStr();
  description.port = port_;
  description.method = method;
  description.path = path_.CStr();
  description.extra1 = extra1_.CStr();
  description.extra2 = extra2_.CStr();
  description.headers = headers;
  description.body = body;
  description.body_length = body_length;
  description.redirect = redirect_;
  return description;
}

// The redirect choice is not set here because Describe already carries it.
void HttpReaderBase::HandOn(HttpReaderBase* inner) const {
  inner->request_flags_ = request_flags_;
  std::memcpy(inner->settings_, settings_, sizeof settings_);
  inner->cache_ = cache_;
}

}  // namespace qel

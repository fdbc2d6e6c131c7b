/*
 * Offers the file operations over one HTTP reader, run in the caller's thread or by a single
 * worker job. PrepareOpen builds and configures the reader, Open or a job sends the request, and
 * later calls go to that reader until a close deletes it. call_lock_ is held through a whole call
 * and keeps callers in turn; state_lock_ guards the reader and job pointers against CancelAsync
 * and the option calls, which take only that lock. Where both are needed, call_lock_ comes first.
 * A job stays in job_, even when it has ended, until WaitAsync or PollAsync collects it, and other
 * operations answer kFileBusy meanwhile.
 */
#include "framework/resource/http/http_file.h"

#include <utility>

#include "framework/resource/file/file_result.h"
#include "framework/resource/http/http_date.h"
#include "framework/resource/http/http_header_map.h"
#include "framework/resource/http/http_range_reader.h"
#include "framework/resource/http/http_reader.h"
#include "framework/resource/http/http_rw_lock_hold.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

using CallHold = ScopedLock<RecursiveMutex>;

[[nodiscard]] int32_t Fail(const char* operation, const char* why, int32_t code) {
  tovKernelPrintf("[ERROR]HttpFile::%s: %s: %08x\n", operation, why, static_cast<uint32_t>(code));
  return code;
}

}  // namespace

SharedRef<HttpFile> HttpFile::Create() {
  MustTest<SharedRef<HttpFile>> made = MakeShared<HttpFile>();
  if (!made) return {};
  return made.Take();
}

HttpFile::HttpFile()
    : state_lock_("TovQelHttpFileRwLock"), call_lock_("TovQelHttpFileCsLock") {}

HttpFile::~HttpFile() {
  CallHold hold(call_lock_);
  if (job_ != nullptr) {
    // A job blocked on a slow server would never end by itself.
    {
      // This read hold must end before the write hold below, which the same thread asks for.
      RwLockReadHold state(state_lock_);
      if (reader_ != nullptr) (void)reader_->Abort();
    }
    job_->RequestStop();
    // The job works on reader_ through a plain pointer, so it has to end before the reader is
    // deleted below.
    job_->Join();
    RwLockWriteHold state(state_lock_);
    delete job_;
    job_ = nullptr;
  }
  RwLockWriteHold state(state_lock_);
  if (reader_ != nullptr) {
    (void)reader_->Close();
    DeleteReaderLocked();
  }
}

const HttpFileOpenParams* HttpFile::HttpParams(const FileOpenParams* params, int32_t* rc) {
  if (params == nullptr || params->kind != kFileTypeHttp) {
    *rc = Fail("Open", params == nullptr ? "no open record" : "open record of another kind",
               kFileInvalidArgument);
    return nullptr;
  }
  // The cast checks nothing itself; the test of `kind` above is what makes it valid.
  return static_cast<const HttpFileOpenParams*>(params);
}

// The caller holds state_lock_ for writing, and no job may still be using the reader. Without a
// reader this does nothing.
void HttpFile::DeleteReaderLocked() {
  delete reader_;
  reader_ = nullptr;
}

int32_t HttpFile::CreateReader(const HttpFileOpenParams& params) {
  // A request is made whole or not at all: a header that found no room
  // refuses the open, as a reader's own copies do.
  HttpHeaderMap headers;
  for (const String& line : params.header_lines) {
    if (headers.AddLine(line.CStr(), line.Length())) continue;
    // AddLine fails for two reasons. A well-formed line that was not added found no memory and
    // ends the open; a malformed one is only reported and skipped.
    if (HttpHeaderMap::IsHeaderLine(line.CStr(), line.Length())) {
      return Fail("Open", "no memory for a header", kFileNoMemory);
    }
    tovKernelPrintf("[WARNING]HttpFile::Open: header line not used: %x\n",
                    static_cast<uint32_t>(kFileInvalidArgument));
  }
  if (headers.Get("UserAgent", 0) == nullptr && !params.user_agent.IsEmpty() &&
      !headers.Set("UserAgent", params.user_agent.CStr(), true)) {
    return Fail("Open", "no memory for the user agent", kFileNoMemory);
  }
  // A Referer among the header lines wins; the separate field only fills the gap.
  if (headers.Get("Referer", 0) == nullptr && !params.referer.IsEmpty() &&
      !headers.Set("Referer", params.referer.CStr(), true)) {
    return Fail("Open", "no memory for the referer", kFileNoMemory);
  }
  // The texts point into `params` and the headers into a local map, so the reader needs its own
  // copies before this method returns. IsWhole below tells whether it got them.
  HttpRequestDescription description;
  description.connection = params.connection.CStr();
  description.server = params.server.CStr();
  description.port = params.port;
  description.method = params.method.CStr();
  description.path = params.path.CStr();
  description.extra1 = params.extra1.CStr();
  description.extra2 = params.extra2.CStr();
  description.headers = &headers;
  description.body = params.body;
  description.body_length = params.body_length;
  description.redirect = params.redirect;
  const uint32_t range_options = params.flags & kHttpRangeMask;
  // Any range bit selects the range reader, and the choice holds until the next open.
  if (range_options != 0) {
    GlobalPtr<HttpRangeReader> range = MakeGlobal<HttpRangeReader>(description);
    if (range) range->SetRangeOptions(range_options);
    reader_ = range ? range.Detach() : nullptr;
  } else {
    GlobalPtr<HttpReader> plain = MakeGlobal<HttpReader>(description);
    reader_ = plain ? plain.Detach() : nullptr;
  }
  // An incomplete reader is deleted here, so both kinds of failure meet in the null test below.
  if (reader_ != nullptr && !reader_->IsWhole()) DeleteReaderLocked();
  if (reader_ == nullptr) {
    return Fail("Open", "no memory for a reader or its copy of the request", kFileNoMemory);
  }
  return kFileOk;
}

void HttpFile::ConfigureReader(const HttpFileOpenParams& params) {
  reader_->SetTemplateFlag((params.flags & kHttpFileClearTemplateFlag) != 0 ? 1 : 0);
  // Keeping the connection is the default; the flag turns it off.
  reader_->SetKeepConnection((params.flags & kHttpFileNoKeepConnection) == 0 ? 1 : 0);
  reader_->SetConnectionCache(cache_);
  reader_->SetRequestFlags(params.flags & kHttpRequestFlagMask);
  reader_->SetOptions(params.settings[0], params.settings[1], params.settings[2],
                      params.settings[3]);
}

int32_t HttpFile::StartJob(uint32_t kind, GlobalPtr<FileIoThread> made) {
  // The null test sits here so that callers can pass the result of MakeGlobal straight in.
  if (made == nullptr) {
    if (kind == kFileIoOpen) {
      // An open whose job cannot be made leaves no reader behind.
      RwLockWriteHold state(state_lock_);
      DeleteReaderLocked();
    }
    return Fail("StartJob", "no memory for a job", kFileNoMemory);
  }
  FileIoThread* job = made.Detach();
  {
    RwLockWriteHold state(state_lock_);
    // Stored before the start, under the write lock, because CancelAsync reads job_ under the read
    // lock.
    job_ = job;
  }
  const int32_t rc = job->Start();
  if (rc < 0) {
    RwLockWriteHold state(state_lock_);
    // Only a failed open loses its reader. For the other kinds the file stays open and usable, as
    // if the call had not been made.
    if (kind == kFileIoOpen) DeleteReaderLocked();
    delete job_;
    job_ = nullptr;
    return Fail("StartJob", "the worker did not start", rc);
  }
  return kFileOk;
}

// The caller holds call_lock_ and has checked that job_ is set.
int32_t HttpFile::CompleteJob(int64_t* result) {
  FileIoThread* job = job_;
  // Joined without state_lock_, so CancelAsync can still abort the reader that this call is
  // waiting on.
  job->Join();
  const uint32_t kind = job->Kind();
  const int64_t outcome = job->Result();
  {
    RwLockWriteHold state(state_lock_);
    delete job_;
    job_ = nullptr;
    if (kind == kFileIoOpen) {
      if (outcome == 0) {
        opened_ = 1;
      } else {
        DeleteReaderLocked();
      }
    } else if (kind == kFileIoClose) {
      // The reader goes whatever the close answered, as in the synchronous Close.
      DeleteReaderLocked();
      opened_ = 0;
    }
  }
  // The job's own failure travels in `result`; the 0 below says only that the job was collected. A
  // failed read therefore gives 0 here and its code in `result`.
  if (result != nullptr) *result = outcome;
  return kFileOk;
}

int32_t HttpFile::CheckReady() {
  // Tested first: while an open is running opened_ is still 0, and the answer should be busy, not
  // unopened.
  if (job_ != nullptr) return kFileBusy;
  if (opened_ == 0) return kFileNotOpen;
  return kFileOk;
}

int64_t HttpFile::GetSize() {
  CallHold hold(call_lock_);
  QEL_FILE_RETURN_IF_FAILED(CheckReady());
  return reader_->GetContentLength();
}

int32_t HttpFile::PrepareOpen(const FileOpenParams* params) {
  int32_t rc = kFileOk;
  const HttpFileOpenParams* http = HttpParams(params, &rc);
  if (http == nullptr) return rc;
  if (job_ != nullptr) return kFileBusy;
  if (opened_ != 0) return kFileAlreadyOpen;
  // Held until the reader is configured, so CancelAsync and the option calls never meet a
  // half-prepared one.
  RwLockWriteHold state(state_lock_);
  DeleteReaderLocked();
  QEL_FILE_RETURN_IF_FAILED(CreateReader(*http));
  // Asynchronous opens send the same request as synchronous ones.
  ConfigureReader(*http);
  return kFileOk;
}

int32_t HttpFile::Open(const FileOpenParams* params) {
  CallHold hold(call_lock_);
  QEL_FILE_RETURN_IF_FAILED(PrepareOpen(params));
  // The send runs without the state lock, so CancelAsync can abort it.
  const int32_t rc = reader_->Send();
  if (rc < 0) {
    // With the reader gone and opened_ still 0, the file can be opened again.
    RwLockWriteHold state(state_lock_);
    DeleteReaderLocked();
    return rc;
  }
  opened_ = 1;
  return kFileOk;
}

int32_t HttpFile::OpenAsync(const FileOpenParams* params) {
  CallHold hold(call_lock_);
  QEL_FILE_RETURN_IF_FAILED(PrepareOpen(params));
  // The job gets a plain pointer to the reader. That holds because every call that could delete
  // the reader is refused while job_ is set, and the destructor joins first.
  return StartJob(kFileIoOpen,
                  MakeGlobal<FileIoCallThread>(kFileIoOpen, reader_, &HttpReaderBase::Send));
}

int32_t HttpFile::Close() {
  CallHold hold(call_lock_);
  QEL_FILE_RETURN_IF_FAILED(CheckReady());
  RwLockWriteHold state(state_lock_);
  // The write lock is held during the close, so a CancelAsync made now waits for it to end.
  const int32_t rc = reader_->Close();
  DeleteReaderLocked();
  opened_ = 0;
  return rc;
}

int32_t HttpFile::CloseAsync() {
  CallHold hold(call_lock_);
  QEL_FILE_RETURN_IF_FAILED(CheckReady());
  return StartJob(kFileIoClose,
                  MakeGlobal<FileIoCallThread>(kFileIoClose, reader_, &HttpReaderBase::Close));
}

bool HttpFile::IsOpened() {
  CallHold hold(call_lock_);
  return opened_ != 0;
}

int32_t HttpFile::CancelAsync() {
  RwLockReadHold state(state_lock_);
  // The abort reaches a synchronous Open or Read in another thread as well as a job. The read lock
  // only keeps the reader from being deleted meanwhile. A job still has to be collected afterwards
  // with WaitAsync or PollAsync.
  if (reader_ != nullptr) return reader_->Abort();
  return job_ != nullptr ? kFileOk : kFileNoAsyncPending;
}

int32_t HttpFile::Read(void* buffer, uint32_t count) {
  if (buffer == nullptr) return Fail("Read", "no buffer", kFileInvalidArgument);
  CallHold hold(call_lock_);
  QEL_FILE_RETURN_IF_FAILED(CheckReady());
  return reader_->Read(buffer, count);
}

int32_t HttpFile::ReadAsync(void* buffer, uint32_t count) {
  if (buffer == nullptr) return Fail("ReadAsync", "no buffer", kFileInvalidArgument);
  CallHold hold(call_lock_);
  QEL_FILE_RETURN_IF_FAILED(CheckReady());
  // The buffer is handed to the job and must stay valid until the request has been collected.
  return StartJob(kFileIoRead, MakeGlobal<FileIoReadThread>(reader_, buffer, count));
}

// Refused in every state, without a look at the arguments.
int32_t HttpFile::Write(const void* buffer, uint32_t count) { return kFileNotPermitted; }

int32_t HttpFile::WriteAsync(const void* buffer, uint32_t count) { return kFileNotPermitted; }

int64_t HttpFile::Seek(int64_t offset, int32_t origin) {
  CallHold hold(call_lock_);
  if (const int32_t rc = CheckReady(); rc < 0) return FileError64(rc);
  return reader_->Seek(offset, origin);
}

int32_t HttpFile::SeekAsync(int64_t offset, int32_t origin) {
  CallHold hold(call_lock_);
  QEL_FILE_RETURN_IF_FAILED(CheckReady());
  return StartJob(kFileIoSeek, MakeGlobal<FileIoSeekThread>(reader_, offset, origin));
}

int32_t HttpFile::Sync() { return kFileNotPermitted; }

int32_t HttpFile::SyncAsync() { return kFileNotPermitted; }

int32_t HttpFile::WaitAsync(int64_t* result) {
  CallHold hold(call_lock_);
  if (job_ == nullptr) return kFileNoAsyncPending;
  return CompleteJob(result);
}

int32_t HttpFile::PollAsync(int64_t* result) {
  CallHold hold(call_lock_);
  if (job_ == nullptr) return kFileNoAsyncPending;
  // The job stays pending and `result` is not written.
  if (job_->IsRunning()) return 1;
  return CompleteJob(result);
}

int32_t HttpFile::SetOptions(uint32_t bits) {
  const uint32_t range = bits & kHttpRangeMask;
  // Bits outside the range mask are dropped; the call is refused only when none inside it is left.
  if (range == 0) return kFileNotSupported;
  options_.fetch_or(range);
  RwLockReadHold state(state_lock_);
  if (reader_ != nullptr) reader_->SetRangeOptions(range);
  return kFileOk;
}

int32_t HttpFile::ClearOptions(uint32_t bits) {
  const uint32_t range = bits & kHttpRangeMask;
  if (range == 0) return kFileNotSupported;
  options_.fetch_and(~range);
  RwLockReadHold state(state_lock_);
  if (reader_ != nullptr) reader_->ClearRangeOptions(range);
  return kFileOk;
}

int32_t HttpFile::GetStat(FileStat* stat) {
  if (stat == nullptr) return Fail("GetStat", "no record", kFileInvalidArgument);
  CallHold hold(call_lock_);
  if (opened_ == 0 || reader_ == nullptr) return kFileNotOpen;
  if (job_ != nullptr) return kFileBusy;
  // GetSize takes call_lock_ again, which works because the mutex is recursive.
  const int64_t size = GetSize();
  if (size < 0) return static_cast<int32_t>(size);
  const char* modified = reader_->GetResponseHeaders().Get("Last-Modified", 0);
  if (modified == nullptr || *modified == '\0') return kFileHttpNoLastModified;
  DateTime date;
  // A value that is no date gives no time at all, rather than a made-up one.
  if (const int32_t rc = ParseHttpDate(&date, modified); rc < 0) {
    return Fail("GetStat", "Last-Modified is no date", rc);
  }
  // The record is written only from here on, so every failure above leaves it untouched. The
  // header gives a single time, which stands for all three.
  stat->mode = 0;
  stat->attributes = 0;
  stat->size = static_cast<uint64_t>(size);
  stat->created = date;
  stat->accessed = date;
  stat->modified = date;
  return kFileOk;
}

}  // namespace qel

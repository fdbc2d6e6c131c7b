/*
 * Puts one memory buffer between callers and an inner file, so that small reads and writes need
 * few inner calls. The buffer mirrors the file range that begins at `start` and is `count` bytes
 * long; `position` is the caller's place and `innerPosition` the place where the inner file is
 * known to stand. Transfers that fit are plain copies; the others first write out a dirty buffer,
 * move the inner file to the caller's position, and then refill, restart or bypass the buffer. The
 * public calls that touch this state hold the recursive lock, while the helpers that move bytes
 * take no lock themselves.
 */
#include "framework/resource/file/buffered_reader.h"

#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "framework/resource/file/file_result.h"
#include "framework/resource/http/http_file.h"
#include "framework/resource/file/local_file.h"
#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/memory/mem_buffer_heap.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

// Counts travel back as int32_t results.
constexpr uint32_t kMaxTransfer = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());
// The reader's own capability bits, added to the inner file's.
constexpr uint32_t kReaderCapabilities = 0x3F;

using Hold = ScopedLock<RecursiveMutex>;

void LogRefusal(const char* operation, const char* why, int32_t code) {
  tovKernelPrintf("[ERROR]BufferedReader::%s: %s: %08x\n", operation, why,
                  static_cast<uint32_t>(code));
}

// Fills an empty reference with the default buffer.
[[nodiscard]] int32_t EnsureBuffer(SharedRef<MemBuffer>& buffer) {
  if (buffer) {
    // The reader writes into its buffer and needs room to do so.
    if (buffer->Data() == nullptr || buffer->Size() == 0) return kFileInvalidArgument;
    return kFileOk;
  }
  void* block = GlobalMemalign(kBufferedReaderDefaultAlignment, kBufferedReaderDefaultSize);
  if (block == nullptr) return kFileNoMemory;
  buffer = MakeSharedHeapMemBuffer(block, kBufferedReaderDefaultSize, nullptr);
  if (!buffer) {
    // The wrapper owns the block only once it exists, so a failed wrapper leaves the block to be
    // freed here.
    GlobalFree(block);
    return kFileNoMemory;
  }
  return kFileOk;
}

// A file that `params` can open, not open yet.
[[nodiscard]] int32_t NewInnerFile(const FileOpenParams& params, SharedRef<File>* file) {
  // The kind decides which record type `params` really is: a local kind must come inside a
  // LocalFileOpenParams, or the downcast reads past the record.
  switch (params.kind) {
    case kFileTypeLocal: {
      const auto& local = static_cast<const LocalFileOpenParams&>(params);
      // The write-out places bytes by seeking, which appending would defeat.
      if ((local.flags & kFileOpenAppend) != 0) return kFileNotSupported;
      SharedRef<LocalFile> created = LocalFile::Create();
      if (!created) return kFileNoMemory;
      *file = std::move(created);
      return kFileOk;
    }
    case kFileTypeHttp: {
      SharedRef<HttpFile> created = HttpFile::Create();
      if (!created) return kFileNoMemory;
      *file = std::move(created);
      return kFileOk;
    }
    default:
      return kFileNotSupported;
  }
}

}  // namespace

// The buffer is settled before the reader is allocated, so a refused buffer costs no reader. A
// default buffer made here goes back to the caller through `buffer`. The result is null exactly
// when the status is not kFileOk.
SharedRef<BufferedReader> BufferedReader::Create(SharedRef<File> inner, int32_t* status,
                                                 SharedRef<MemBuffer>& buffer) {
  int32_t rc = EnsureBuffer(buffer);
  SharedRef<BufferedReader> reader;
  if (rc == kFileOk) {
    void* memory = GlobalAlloc(sizeof(BufferedReader));
    if (memory != nullptr) {
      reader = SharedRef<BufferedReader>::Adopt(::new (memory) BufferedReader(buffer));
    }
    if (reader) {
      // Must follow the constructor's UseBuffer, which clears the whole state; SetInner then loads
      // the file's position and size into it.
      reader->SetInner(std::move(inner));
    } else {
      rc = kFileNoMemory;
    }
  }
  if (rc == kFileInvalidArgument) LogRefusal("Create", "buffer not writable or empty", rc);
  if (status != nullptr) *status = rc;
  return reader;
}

SharedRef<BufferedReader> BufferedReader::Create(SharedRef<File> inner, int32_t* status) {
  SharedRef<MemBuffer> buffer;
  return Create(std::move(inner), status, buffer);
}

BufferedReader::BufferedReader(SharedRef<MemBuffer> buffer)
    : lock_("TovQelBufferedReaderCsLock") {
  UseBuffer(std::move(buffer));
}

BufferedReader::~BufferedReader() {
  Hold hold(lock_);
  SharedRef<File> inner = this->inner();
  if (inner && inner->IsOpened()) {
    // Closing also writes out dirty bytes; a destructor has no result, so a failure can only be
    // logged.
    const int32_t rc = Close();
    if (rc < 0) LogRefusal("~BufferedReader", "close failed", rc);
  }
}

// Needs a non-null buffer, which EnsureBuffer provides. Whatever the old buffer held is forgotten,
// dirty bytes included. `buffer_` keeps the memory alive behind the raw pointer cached in the
// state.
void BufferedReader::UseBuffer(SharedRef<MemBuffer> buffer) {
  buffer_ = std::move(buffer);
  state_ = BufferState{};
  state_.data = buffer_->Data();
  state_.capacity = buffer_->Size();
}

// Empties the buffer but keeps its memory and capacity. With a file, the reader takes up the
// file's current place: one handed over at offset 40 gives start, position and innerPosition 40
// with count 0. A failed query leaves the zero set above.
void BufferedReader::ResetState(File* file) {
  BufferState& s = state_;
  s.count = 0;
  s.start = s.position = s.innerPosition = s.size = 0;
  s.dirty = 0;
  if (file == nullptr) return;
  const int64_t position = file->Seek(0, kFileSeekCur);
  if (position >= 0) s.start = s.position = s.innerPosition = position;
  const int64_t size = file->GetSize();
  if (size >= 0) s.size = size;
}

// Writes the whole valid range back, including bytes that were only read, because the state keeps
// a single dirty flag and no dirty range. On failure the flag stays set, so the bytes remain
// pending.
int32_t BufferedReader::Flush(File* inner) {
  BufferState& s = state_;
  if (inner == nullptr) return kFileOk;
  if (s.count == 0) {
    s.dirty = 0;
    return kFileOk;
  }
  const int64_t at = inner->Seek(s.start, kFileSeekSet);
  if (at != s.start) {
    ResyncInner(inner);
    return at < 0 ? static_cast<int32_t>(at) : kFileInconsistent;
  }
  uint32_t written = 0;
  while (written < s.count) {
    const uint32_t left = s.count - written;
    const int32_t rc = inner->Write(s.data + written, left);
    // A write may be partial: of 10 bytes, 6 and then 4 is fine. A result of 0 would loop forever
    // and one above `left` would run past the valid bytes, so both end the loop as inconsistent.
    if (rc < 0 || rc == 0 || static_cast<uint32_t>(rc) > left) {
      ResyncInner(inner);
      return rc < 0 ? rc : kFileInconsistent;
    }
    written += static_cast<uint32_t>(rc);
  }
  // The contents stay valid after the write-out and can still serve reads; only the dirty mark
  // goes.
  s.innerPosition = s.start + s.count;
  s.dirty = 0;
  return kFileOk;
}

// Reading ahead or writing out leaves the inner file at the buffer's end, which may differ from
// the caller's position. The seek is skipped when both agree.
int32_t BufferedReader::PlaceInner(File* inner) {
  BufferState& s = state_;
  if (s.innerPosition == s.position) return kFileOk;
  const int64_t at = inner->Seek(s.position, kFileSeekSet);
  if (at < 0) return static_cast<int32_t>(at);
  s.innerPosition = at;
  return at == s.position ? kFileOk : kFileInconsistent;
}

// After a failed transfer the inner position is uncertain, so the file is asked for it. The
// fallback -1 equals no valid position and so forces PlaceInner to seek before the next transfer.
void BufferedReader::ResyncInner(File* inner) {
  const int64_t at = inner->Seek(0, kFileSeekCur);
  state_.innerPosition = at >= 0 ? at : -1;
}

// Null tells the caller to return `*rc`; on success `*rc` is left untouched.
SharedRef<File> BufferedReader::OpenInner(int32_t* rc) {
  SharedRef<File> inner = this->inner();
  if (!inner) {
    *rc = kFileNoInner;
  } else if (!inner->IsOpened()) {
    *rc = kFileNotOpen;
    inner = nullptr;
  }
  return inner;
}

// Makes the checks shared by Read and Write. The returned pointer holds no reference of its own,
// so it is good only while the caller keeps the lock. A null buffer is refused even for a count of
// 0.
File* BufferedReader::TransferInner(const char* operation, const void* buffer, uint32_t count,
                                    int32_t* rc) {
  if (buffer == nullptr) {
    *rc = kFileInvalidArgument;
    LogRefusal(operation, "no buffer", *rc);
    return nullptr;
  }
  File* const inner = this->inner().Get();
  if (inner == nullptr) {
    *rc = kFileNoInner;
    return nullptr;
  }
  if (!inner->IsOpened()) {
    *rc = kFileNotOpen;
    return nullptr;
  }
  if (count > kMaxTransfer) {
    *rc = kFileInvalidArgument;
    LogRefusal(operation, "count beyond a result", *rc);
    return nullptr;
  }
  return inner;
}

uint32_t BufferedReader::GetCapabilities() {
  Hold hold(lock_);
  SharedRef<File> inner = this->inner();
  return inner ? (inner->GetCapabilities() | kReaderCapabilities) : kReaderCapabilities;
}

// Answers from the tracked size, which Write raises at once, so bytes still waiting in the buffer
// are counted before the inner file has them.
int64_t BufferedReader::GetSize() {
  Hold hold(lock_);
  if (!this->inner()) return FileError64(kFileNoInner);
  return state_.size;
}

int32_t BufferedReader::Open(const FileOpenParams* params) {
  SharedRef<MemBuffer> buffer;
  return Open(params, buffer);
}

int32_t BufferedReader::Open(const FileOpenParams* params, SharedRef<MemBuffer>& buffer) {
  // IsOpened and SetInner lock again below, which works because the mutex is recursive.
  Hold hold(lock_);
  if (IsOpened()) return kFileAlreadyOpen;
  if (params == nullptr) {
    LogRefusal("Open", "no open record", kFileInvalidArgument);
    return kFileInvalidArgument;
  }
  SharedRef<File> file;
  QEL_FILE_RETURN_IF_FAILED(NewInnerFile(*params, &file));
  const int32_t buffered = EnsureBuffer(buffer);
  if (buffered == kFileInvalidArgument) LogRefusal("Open", "buffer not writable or empty", buffered);
  QEL_FILE_RETURN_IF_FAILED(buffered);
  // The reader's own state is changed only after the new file has opened, so a failure up to here
  // leaves the current buffer and inner file in place.
  QEL_FILE_RETURN_IF_FAILED(file->Open(params));
  // UseBuffer comes first because it clears the state that SetInner fills from the new file.
  UseBuffer(buffer);
  SetInner(std::move(file));
  return kFileOk;
}

// This and the other asynchronous calls are refused at once, without touching the state or their
// arguments.
int32_t BufferedReader::OpenAsync(const FileOpenParams* params) { return kFileNotSupported; }

int32_t BufferedReader::Close() {
  Hold hold(lock_);
  SharedRef<File> inner = this->inner();
  if (!inner) return kFileNoInner;
  // A failed write-out does not stop the close. If both fail, the close error is the result and
  // the write-out error is only logged.
  const int32_t flushed = state_.dirty != 0 ? Flush(inner.Get()) : kFileOk;
  if (flushed < 0) LogRefusal("Close", "buffered bytes not written", flushed);
  const int32_t closed = inner->Close();
  // The inner file stays attached, closed; only the buffer state is emptied.
  ResetState(nullptr);
  return closed < 0 ? closed : flushed;
}

int32_t BufferedReader::CloseAsync() { return kFileNotSupported; }

bool BufferedReader::IsOpened() {
  Hold hold(lock_);
  SharedRef<File> inner = this->inner();
  return inner && inner->IsOpened();
}

bool BufferedReader::IsEof() {
  Hold hold(lock_);
  SharedRef<File> inner = this->inner();
  if (!inner) return true;
  BufferState& s = state_;
  // Buffered bytes remain after the position, written out or not.
  if (s.position < s.start + s.count) return false;
  // Pending bytes may extend the inner file, so they go out before it is asked about its end.
  if (s.dirty != 0) (void)Flush(inner.Get());
  if (s.position < s.innerPosition) return false;
  // The inner file answers for its own position, so it must stand at ours.
  (void)PlaceInner(inner.Get());
  return inner->IsEof();
}

int32_t BufferedReader::CancelAsync() { return kFileNotSupported; }

int32_t BufferedReader::Read(void* buffer, uint32_t count) {
  Hold hold(lock_);
  // The common case, a read the buffer serves: the checks every read makes
  // (a buffer, an open inner file, a count that fits a result), the bounds
  // and a copy. The inner reference is used as it stands: the reader's lock
  // keeps it from being exchanged meanwhile.
  BufferState& s = state_;
  // With start 100, count 50 and position 130, offset is 30 and 20 bytes remain: a read of 20 is
  // copied here, a read of 21 goes to ReadPastBuffer.
  const int64_t offset = s.position - s.start;
  File* inner = this->inner().Get();
  if (buffer != nullptr && inner != nullptr && offset >= 0 &&
      count <= static_cast<int64_t>(s.count) - offset && count <= kMaxTransfer &&
      inner->IsOpened()) {
    std::memcpy(buffer, s.data + offset, count);
    s.position += count;
    return static_cast<int32_t>(count);
  }
  return ReadPastBuffer(buffer, count);
}

// Repeats the checks one by one to find the proper error, then joins the buffered tail with bytes
// from the inner file. With start 0, count 100 and position 90, a read of 30 takes 10 bytes from
// the buffer, refills it from offset 100 and copies 20 more, ending at position 120.
int32_t BufferedReader::ReadPastBuffer(void* buffer, uint32_t count) {
  int32_t rc = kFileOk;
  File* const inner = TransferInner("Read", buffer, count, &rc);
  if (inner == nullptr) return rc;
  BufferState& s = state_;
  const int64_t offset = s.position - s.start;
  const int64_t available = static_cast<int64_t>(s.count) - offset;
  if (offset < 0 || available < 0) return kFileInconsistent;
  auto* out = static_cast<uint8_t*>(buffer);
  if (count <= available) {
    std::memcpy(out, s.data + offset, count);
    s.position += count;
    return static_cast<int32_t>(count);
  }
  // The refill overwrites the buffer, so dirty bytes must be written out first.
  if (s.dirty != 0) QEL_FILE_RETURN_IF_FAILED(Flush(inner));
  const auto taken = static_cast<uint32_t>(available);
  std::memcpy(out, s.data + offset, taken);
  s.position += taken;
  const uint32_t rest = count - taken;
  QEL_FILE_RETURN_IF_FAILED(PlaceInner(inner));

  if (rest > s.capacity) {
    // Larger than the whole buffer: straight into the caller's memory.
    const int32_t got = inner->Read(out + taken, rest);
    if (got < 0) {
      ResyncInner(inner);
      return got;
    }
    // A short read moves the position only by what arrived. The buffer is left empty at the new
    // place, since its old contents no longer adjoin the position.
    s.innerPosition += got;
    s.count = 0;
    s.start = s.position = s.innerPosition;
    return static_cast<int32_t>(taken) + got;
  }

  const int64_t fill_start = s.innerPosition;
  // Asks for a full buffer even if `rest` is smaller, so that following small reads are plain
  // copies.
  const int32_t got = inner->Read(s.data, s.capacity);
  if (got < 0) {
    // The failed read may have overwritten part of the buffer.
    s.count = 0;
    s.start = s.position;
    ResyncInner(inner);
    return got;
  }
  s.start = fill_start;
  s.count = static_cast<uint32_t>(got);
  s.innerPosition += got;
  // Near the end of the file fewer bytes may arrive than are wanted: 5 of 20 gives a short count,
  // and 0 leaves an empty buffer.
  const uint32_t copied = s.count < rest ? s.count : rest;
  s.position = s.start + copied;
  std::memcpy(out + taken, s.data, copied);
  return static_cast<int32_t>(taken + copied);
}

int32_t BufferedReader::ReadAsync(void* buffer, uint32_t count) { return kFileNotSupported; }

int32_t BufferedReader::Write(const void* buffer, uint32_t count) {
  Hold hold(lock_);
  int32_t rc = kFileOk;
  File* const inner = TransferInner("Write", buffer, count, &rc);
  if (inner == nullptr) return rc;
  BufferState& s = state_;
  const int64_t offset = s.position - s.start;
  const int64_t space = static_cast<int64_t>(s.capacity) - offset;
  if (offset < 0 || space < 0) return kFileInconsistent;
  const auto* in = static_cast<const uint8_t*>(buffer);
  if (count <= space) {
    std::memcpy(s.data + offset, in, count);
    s.position += count;
    // The valid range grows only when the write passes its end. With start 0, count 5 and position
    // 3, writing 4 bytes makes count 7, while writing 1 leaves it at 5.
    if (s.position > s.start + s.count) s.count = static_cast<uint32_t>(s.position - s.start);
    s.dirty = 1;
    if (s.position > s.size) s.size = s.position;
    return static_cast<int32_t>(count);
  }
  if (s.dirty != 0) QEL_FILE_RETURN_IF_FAILED(Flush(inner));
  // The write-out leaves the inner file at the end of the valid range, which lies beyond the
  // position when the caller had moved back inside the buffer.
  QEL_FILE_RETURN_IF_FAILED(PlaceInner(inner));

  if (count > s.capacity) {
    // Larger than the whole buffer: straight to the inner file.
    const int32_t put = inner->Write(in, count);
    if (put < 0) {
      ResyncInner(inner);
      return put;
    }
    // Only the bytes the inner file accepted count, so the position and the result agree after a
    // partial write.
    s.innerPosition += put;
    s.position = s.start = s.innerPosition;
    s.count = 0;
    s.dirty = 0;
    if (s.innerPosition > s.size) s.size = s.innerPosition;
    return put;
  }

  // The buffer restarts at the caller's position and holds just the new bytes; they reach the
  // inner file with a later write-out.
  std::memcpy(s.data, in, count);
  s.start = s.innerPosition;
  s.count = count;
  s.dirty = 1;
  s.position = s.innerPosition + count;
  if (s.position > s.size) s.size = s.position;
  return static_cast<int32_t>(count);
}

int32_t BufferedReader::WriteAsync(const void* buffer, uint32_t count) {
  return kFileNotSupported;
}

int64_t BufferedReader::Seek(int64_t offset, int32_t origin) {
  Hold hold(lock_);
  int32_t rc = kFileOk;
  SharedRef<File> inner = OpenInner(&rc);
  if (!inner) return FileError64(rc);
  BufferState& s = state_;
  int64_t inner_offset = offset;
  int32_t inner_origin = origin;
  if (origin == kFileSeekSet || origin == kFileSeekCur) {
    int64_t target = offset;
    // The sum is checked because a signed overflow would be undefined and could not be caught by
    // the test for a negative target.
    if (origin == kFileSeekCur && __builtin_add_overflow(s.position, offset, &target)) {
      return FileError64(kFileInvalidArgument);
    }
    if (target < 0) return FileError64(kFileInvalidArgument);
    // The end itself is included, so a position right after the last valid byte keeps the buffer
    // and a following write can extend it. With start 100 and count 50, target 150 stays here and
    // 151 goes to the inner file.
    if (s.start <= target && target <= s.start + s.count) {
      s.position = target;
      return target;
    }
    // The target is known, so the inner file is told it from the start; that
    // also holds when its own position is unknown after a failure.
    inner_offset = target;
    inner_origin = kFileSeekSet;
  }
  // The seek below discards the buffer, so dirty bytes must go out first. For a seek from the end
  // this also lets the inner file count them in its length.
  if (s.dirty != 0) QEL_FILE_RETURN_IF_FAILED(Flush(inner.Get()));
  const int64_t at = inner->Seek(inner_offset, inner_origin);
  if (at >= 0) {
    s.count = 0;
    s.start = s.position = s.innerPosition = at;
    if (at > s.size) s.size = at;
  }
  return at;
}

int32_t BufferedReader::SeekAsync(int64_t offset, int32_t origin) { return kFileNotSupported; }

int32_t BufferedReader::Sync() {
  Hold hold(lock_);
  int32_t rc = kFileOk;
  SharedRef<File> inner = OpenInner(&rc);
  if (!inner) return rc;
  const int32_t flushed = state_.dirty != 0 ? Flush(inner.Get()) : kFileOk;
  // The inner file is synced even after a failed write-out, but the write-out error is the one
  // reported. A positive sync result becomes kFileOk.
  const int32_t synced = inner->Sync();
  if (flushed < 0) return flushed;
  return synced < 0 ? synced : kFileOk;
}

int32_t BufferedReader::SyncAsync() { return kFileNotSupported; }

int32_t BufferedReader::WaitAsync(int64_t* result) { return kFileNotSupported; }

int32_t BufferedReader::PollAsync(int64_t* result) { return kFileNotSupported; }

SharedRef<File> BufferedReader::SetInner(SharedRef<File> inner) {
  Hold hold(lock_);
  // Must run before the exchange, while the old file is still attached. If the write-out fails,
  // the bytes are dropped, because keeping the dirty mark would send them into the new file.
  if (state_.dirty != 0) {
    // The buffered bytes belong to the file they were written for.
    SharedRef<File> current = this->inner();
    const int32_t flushed = current ? Flush(current.Get()) : kFileNoInner;
    if (flushed < 0) LogRefusal("SetInner", "buffered bytes dropped", flushed);
    state_.dirty = 0;
  }
  if (inner) ResetState(inner.Get());
  return ExchangeInner(std::move(inner));
}

SharedRef<File> BufferedReader::GetInner() {
  Hold hold(lock_);
  return this->inner();
}

}  // namespace qel

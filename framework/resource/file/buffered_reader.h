// BufferedReader: a memory buffer in front of an inner file, so that many
// small reads and writes become few large ones. The resource container reads
// its container file through one over a LocalFile.
//
// How it works: the buffer mirrors the inner file's bytes [start, start +
// count). Reads and writes inside the buffer touch no inner file; a read that
// runs past it refills the buffer from the inner file (or, when the rest is
// larger than the whole buffer, reads straight into the caller's memory), and
// a write that does not fit goes to the buffer after the buffered bytes have
// been written out (or straight to the inner file when larger than the
// buffer). Bytes written into the buffer make it dirty until they are written
// out: before the buffer is refilled or moved, on Seek outside it, Sync, Close,
// and when the inner file is exchanged. A short read means the end was
// reached.
//
// Every operation runs under the reader's recursive lock, including its calls
// into the inner file (whose own lock nests inside). The reader offers no
// asynchronous operations: each answers kFileNotSupported.
#pragma once

#include <cstdint>

#include "framework/resource/file/file_wrapper.h"
#include "framework/runtime/memory/mem_buffer.h"
#include "framework/runtime/sync/mutex.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

inline constexpr uint32_t kBufferedReaderDefaultSize = 4096;
inline constexpr uint32_t kBufferedReaderDefaultAlignment = 64;

// Where the reader stands. While the buffer is in use, start <= position <=
// start + count; when it is not dirty, innerPosition = start + count after a
// fill.
struct BufferState {
  uint8_t* data = nullptr;  // MemBuffer::Data of the buffer
  uint32_t capacity = 0;    // MemBuffer::Size of the buffer
  uint32_t count = 0;       // valid bytes in the buffer
  int64_t start = 0;        // file offset of the buffer's first byte
  int64_t position = 0;     // what Seek and the next read or write see
  // Where the inner file's own position stands; -1 when a failed inner
  // transfer left it unknown (the next transfer seeks first).
  int64_t innerPosition = 0;
  // The inner file's size when the state was reset, raised by every write or
  // seek past it.
  int64_t size = 0;
  uint8_t dirty = 0;  // 1 while the buffer holds bytes not yet written out
};

class BufferedReader final : public FileWrapper {
 public:
  // A reader over `inner`, taken as it is (normally already open; may be
  // empty, for BufferedReader::Open later). An empty `buffer` receives the
  // default buffer (4096 bytes, 64-byte aligned, from the global heap); a given
  // one must be writable and not empty. `status` (when not null) receives 0,
  // kFileInvalidArgument for an unusable buffer, or kFileNoMemory; the result
  // is then empty.
  static SharedRef<BufferedReader> Create(SharedRef<File> inner, int32_t* status,
                                          SharedRef<MemBuffer>& buffer);
  // The same with the default buffer.
  static SharedRef<BufferedReader> Create(SharedRef<File> inner, int32_t* status);

  // Closes an open inner file (after writing a dirty buffer out).
  ~BufferedReader() override;

  uint32_t GetType() override { return kFileTypeBufferedReader; }
  // The inner file's mask with the reader's bits 0x3F.
  uint32_t GetCapabilities() override;
  // The reader's size (see BufferState::size); kFileNoInner without one.
  [[nodiscard]] int64_t GetSize() override;
  // BufferedReader::Open with the default buffer.
  [[nodiscard]] int32_t Open(const FileOpenParams* params) override;
  // Opens an inner file of its own: a LocalFile for kind 1 (except with
  // kFileOpenAppend, kFileNotSupported), an HttpFile for kind 3 (the record
  // must then be a whole HttpFileOpenParams); every other kind answers
  // kFileNotSupported. kFileAlreadyOpen when the reader is open,
  // kFileInvalidArgument for null params or an unusable buffer, kFileNoMemory;
  // an inner open's failure is returned and nothing changes. An empty `buffer`
  // receives the default buffer.
  [[nodiscard]] int32_t Open(const FileOpenParams* params, SharedRef<MemBuffer>& buffer);
  [[nodiscard]] int32_t OpenAsync(const FileOpenParams* params) override;
  // Writes a dirty buffer out, closes the inner file (which stays attached)
  // and resets the positions. A failed write-out is reported once the inner
  // file is closed.
  [[nodiscard]] int32_t Close() override;
  [[nodiscard]] int32_t CloseAsync() override;
  bool IsOpened() override;
  bool IsEof() override;
  [[nodiscard]] int32_t CancelAsync() override;
  [[nodiscard]] int32_t Read(void* buffer, uint32_t count) override;
  [[nodiscard]] int32_t ReadAsync(void* buffer, uint32_t count) override;
  [[nodiscard]] int32_t Write(const void* buffer, uint32_t count) override;
  [[nodiscard]] int32_t WriteAsync(const void* buffer, uint32_t count) override;
  // A target inside the buffered bytes costs no inner seek; kFileSeekEnd
  // always asks the inner file.
  [[nodiscard]] int64_t Seek(int64_t offset, int32_t origin) override;
  [[nodiscard]] int32_t SeekAsync(int64_t offset, int32_t origin) override;
  // Writes a dirty buffer out and syncs the inner file; the first failure is
  // the result.
  [[nodiscard]] int32_t Sync() override;
  [[nodiscard]] int32_t SyncAsync() override;
  [[nodiscard]] int32_t WaitAsync(int64_t* result) override;
  [[nodiscard]] int32_t PollAsync(int64_t* result) override;

  // Writes a dirty buffer out to the current inner file first (bytes that
  // cannot be written are logged and dropped), then resets the state from the
  // new inner file when there is one.
  SharedRef<File> SetInner(SharedRef<File> inner) override;
  SharedRef<File> GetInner() override;

 private:
  explicit BufferedReader(SharedRef<MemBuffer> buffer);

  // Takes `buffer` as the reader's, with empty positions.
  void UseBuffer(SharedRef<MemBuffer> buffer);
  // Positions from `file` (its current position and size), or all 0 without
  // one; the buffer is empty and clean afterwards.
  void ResetState(File* file);
  // Writes the buffered bytes out at start.
  [[nodiscard]] int32_t Flush(File* inner);
  // Seeks the inner file to position when it stands elsewhere.
  [[nodiscard]] int32_t PlaceInner(File* inner);
  // After a failed inner transfer: learns where the inner file stands now.
  void ResyncInner(File* inner);
  // The open inner file, or null with `rc` set.
  SharedRef<File> OpenInner(int32_t* rc);
  // Read of what the buffer does not serve whole (or of a call that fails
  // its checks), with the lock held.
  int32_t ReadPastBuffer(void* buffer, uint32_t count);
  // The open inner file after the argument checks of a read or write, or
  // null with `rc` set. No copy of the reference is taken: reads and writes
  // run whole under the reader's lock, which every exchange of the inner
  // file takes too, and the inner files never call back into their reader.
  File* TransferInner(const char* operation, const void* buffer, uint32_t count, int32_t* rc);

  RecursiveMutex lock_;
  SharedRef<MemBuffer> buffer_;
  BufferState state_;
};

}  // namespace qel

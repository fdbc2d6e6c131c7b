/*
 * Carries one blocking reader call per thread object: the constructor stores the arguments, and
 * Run passes them to the borrowed reader and leaves the answer in result_. Run itself returns 0
 * even when the call failed, so a failure shows only in result_.
 */
#include "framework/resource/file/file_io_thread.h"

namespace qel {

FileIoThread::FileIoThread(uint32_t kind, HttpReaderBase* reader)
    : Thread(kPriority, kStackSize, kName), kind_(kind), reader_(reader) {}

FileIoCallThread::FileIoCallThread(uint32_t kind, HttpReaderBase* reader, Call call)
    : FileIoThread(kind, reader), call_(call) {}

uint32_t FileIoCallThread::Run() {
  result_ = (reader_->*call_)();
  return 0;
}

FileIoReadThread::FileIoReadThread(HttpReaderBase* reader, void* buffer, uint32_t count)
    : FileIoThread(kFileIoRead, reader), buffer_(buffer), count_(count) {}

uint32_t FileIoReadThread::Run() {
  // The reader fills the caller's memory directly, so that memory must stay valid until the thread
  // has ended.
  result_ = reader_->Read(buffer_, count_);
  return 0;
}

FileIoSeekThread::FileIoSeekThread(HttpReaderBase* reader, int64_t offset, int32_t origin)
    : FileIoThread(kFileIoSeek, reader), offset_(offset), origin_(origin) {}

uint32_t FileIoSeekThread::Run() {
  result_ = reader_->Seek(offset_, origin_);
  return 0;
}

}  // namespace qel

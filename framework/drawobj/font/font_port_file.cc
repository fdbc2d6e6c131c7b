/*
 * Gives stdio-like file access through a fixed table of records, each wrapping one platform
 * descriptor. Open parses the mode, takes a record under the port lock, then opens and positions
 * the file; Close closes the descriptor and gives the record back. A flags word of zero marks a
 * record as free. Read, Seek and Tell use their record without the lock, so calls on one record
 * must not overlap. End of file and errors stay in the state word and stop later reads; a
 * successful Seek clears end of file only.
 */
#include "framework/drawobj/font/font_port_file.h"

#include <cctype>
#include <cstring>
#include <limits>
#include <mutex>

#include "platform/iofile/tov_iofile.h"
#include "platform/kernel/tov_kernel.h"

namespace qel {
namespace {

constexpr char kLockName[] = "TovLibFt2IoMutex";
constexpr uint32_t kLockAttr = 0x2000;
constexpr int32_t kPermission = 0x186;
constexpr uint32_t kFontFileRequest = 0x1001;

// The port lock and whether it exists. The guard only orders creation and
// deletion; the platform mutex is what serialises record choice.
struct PortLock {
  std::mutex guard;
  TovLwMutexWork work{};
  bool created = false;
};

PortLock& Lock() {
  // Never deleted, so no destructor at exit can take the lock from code that still runs then.
  static PortLock* const lock = new PortLock();
  return *lock;
}

// The file-control request told to the file service after each open.
void QueryFontFile(int32_t descriptor, uint32_t buffer_size) {
  uint32_t record[8] = {0, 0, 0, buffer_size, 0, 8, 0, 0};
  (void)tovIoQueryFontFile(descriptor, kFontFileRequest, record, sizeof record);
}

}  // namespace

struct FontPortTable {
  static FontPortFile* Records() {
    static FontPortFile records[FontPortFile::kRecordCount];
    return records;
  }

  // Takes and marks the first free record under the port lock.
  static FontPortFile* Take(uint32_t flags) {
    // Makes the lock on first use, so callers of Open need no set-up call.
    FontPortIoLockInit();
    PortLock& lock = Lock();
    (void)tovKernelLockLwMutex(&lock.work, 1, nullptr);
    FontPortFile* taken = nullptr;
    for (int i = 0; i < FontPortFile::kRecordCount; ++i) {
      FontPortFile& record = Records()[i];
      if (record.flags_ == 0) {
        // The in-use bit keeps the word non-zero whatever flags come in; marking before the unlock
        // stops a second search from choosing the same record.
        record.flags_ = flags | FontPortFile::kFlagInUse;
        taken = &record;
        break;
      }
    }
    (void)tovKernelUnlockLwMutex(&lock.work, 1);
    return taken;
  }

  // Frees a record; under the port lock too, so that a search running at the
  // same time reads its flags whole.
  static void Release(FontPortFile* record) {
    // Reset before the flags are cleared: once they read zero another Open may own the record, and
    // a later write would destroy its descriptor.
    record->descriptor_ = -1;
    PortLock& lock = Lock();
    (void)tovKernelLockLwMutex(&lock.work, 1, nullptr);
    record->flags_ = 0;
    (void)tovKernelUnlockLwMutex(&lock.work, 1);
  }
};

void FontPortIoLockInit() {
  PortLock& lock = Lock();
  std::lock_guard<std::mutex> hold(lock.guard);
  if (lock.created) return;
  // A failed creation leaves this false, so the next call tries again.
  lock.created = tovKernelCreateLwMutex(&lock.work, kLockName, kLockAttr, 0, nullptr) >= 0;
}

void FontPortIoLockTerm() {
  PortLock& lock = Lock();
  std::lock_guard<std::mutex> hold(lock.guard);
  if (!lock.created) return;
  (void)tovKernelDeleteLwMutex(&lock.work);
  lock.created = false;
}

FontPortFile* FontPortFile::Open(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  // "b" counts nowhere; upper case counts as lower case.
  const auto next_letter = [&mode]() {
    while (*mode == 'b' || *mode == 'B') ++mode;
    // The cast matters because tolower is undefined for negative char values. The skipping stops
    // at the terminator, so a mode of only "b" reaches the default case and answers null.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(*mode)));
  };
  uint32_t flags = 0;
  int32_t open_flags = 0;
  bool append = false;
  switch (next_letter()) {
    case 'r':
      flags = kFlagReadable;
      open_flags = kTovIoRdOnly;
      break;
    case 'w':
      flags = kFlagWritable;
      open_flags = kTovIoWrOnly | kTovIoCreat | kTovIoTrunc;
      break;
    case 'a':
      flags = kFlagWritable | kFlagAppend;
      open_flags = kTovIoWrOnly | kTovIoCreat | kTovIoAppend;
      append = true;
      break;
    default:
      return nullptr;
  }
  // Safe because an empty mode has already returned. Both "rb+" and "r+b" find the plus sign here,
  // since any "b" in between is skipped.
  ++mode;
  if (next_letter() == '+') {
    flags |= kFlagReadable | kFlagWritable;
    // The create, truncate and append bits stay, so "w+" still empties the file.
    open_flags = (open_flags & ~kTovIoRdWr) | kTovIoRdWr;
  }

  // The record is taken before the path is opened, so a full table neither creates nor truncates a
  // file.
  FontPortFile* file = FontPortTable::Take(flags);
  if (file == nullptr) return nullptr;
  file->state_ = 0;
  file->descriptor_ = tovIoOpen(path, open_flags, kPermission);
  file->pushed_back_ = -1;
  file->position_ = 0;
  if (file->descriptor_ < 0) {
    FontPortTable::Release(file);
    return nullptr;
  }
  // A failed seek does not fail the open; the position then stays 0.
  const int64_t position = tovIoLseek(file->descriptor_, 0, append ? kTovIoSeekEnd : kTovIoSeekSet);
  if (position >= 0) {
    file->position_ = static_cast<int32_t>(position);
    file->state_ &= ~kStateEof;
  }
  file->buffer_size_ = kBufferSize;
  QueryFontFile(file->descriptor_, file->buffer_size_);
  return file;
}

void FontPortFile::RefreshPosition() {
  // Asks the platform for the offset instead of adding up byte counts; on failure the last known
  // position is kept.
  const int64_t position = tovIoLseek(descriptor_, 0, kTovIoSeekCur);
  if (position >= 0) position_ = static_cast<int32_t>(position);
}

size_t FontPortFile::Read(void* destination, size_t item_size, size_t item_count,
                          FontPortFile* file) {
  if (file == nullptr || !file->InUse()) return 0;
  if ((file->flags_ & kFlagReadable) == 0) {
    file->state_ |= kStateError;
    return 0;
  }
  if (file->descriptor_ < 0 || (file->state_ & (kStateError | kStateEof)) != 0) return 0;
  if (item_size == 0 || item_count == 0 || destination == nullptr) return 0;
  // Tests by division because the product itself could wrap; item_size is known to be non-zero
  // here.
  if (item_count > std::numeric_limits<size_t>::max() / item_size) return 0;
  const size_t wanted = item_size * item_count;
  auto* out = static_cast<uint8_t*>(destination);
  size_t delivered = 0;
  if (file->pushed_back_ >= 0) {
    out[delivered++] = static_cast<uint8_t>(file->pushed_back_);
    file->pushed_back_ = -1;
    if (delivered == wanted) return 1 / item_size;
  }
  // One platform read may deliver less than asked, so the loop goes on until the request is
  // filled, the file ends or a read fails.
  while (delivered < wanted && (file->state_ & (kStateError | kStateEof)) == 0) {
    const size_t left = wanted - delivered;
    // The cap keeps every byte count within the signed 32-bit result; a request of 0x60000000
    // bytes takes at least two reads.
    const uint32_t chunk = left > 0x40000000u ? 0x40000000u : static_cast<uint32_t>(left);
    const int32_t got = tovIoRead(file->descriptor_, out + delivered, chunk);
    file->RefreshPosition();
    if (got < 0) {
      file->state_ |= kStateError;
      // Bytes from earlier rounds are already in the destination but are not counted.
      return 0;
    }
    if (got == 0) {
      file->state_ |= kStateEof;
      break;
    }
    delivered += static_cast<size_t>(got);
  }
  // Ten bytes read as items of 4 answer 2, and the file position stays past the two odd bytes.
  return delivered / item_size;
}

int32_t FontPortFile::Seek(FontPortFile* file, int32_t offset, int32_t origin) {
  if (file == nullptr || !file->InUse() || file->descriptor_ < 0) return -1;
  file->pushed_back_ = -1;
  const int64_t position = tovIoLseek(file->descriptor_, static_cast<int64_t>(offset), origin);
  // A failed seek leaves the position and the end-of-file state as they were.
  if (position < 0) return -1;
  file->position_ = static_cast<int32_t>(position);
  file->state_ &= ~kStateEof;
  return 0;
}

int32_t FontPortFile::Tell(FontPortFile* file) {
  if (file == nullptr || !file->InUse() || file->descriptor_ < 0) return -1;
  if (file->pushed_back_ >= 0) return file->position_ > 0 ? file->position_ - 1 : 0;
  return file->position_;
}

int32_t FontPortFile::Close(FontPortFile* file) {
  if (file == nullptr || !file->InUse()) return -1;
  if (file->descriptor_ < 0) {
    FontPortTable::Release(file);
    return -1;
  }
  (void)tovIoClose(file->descriptor_);
  // Comes after the close because Release overwrites the descriptor with -1.
  FontPortTable::Release(file);
  return 0;
}

int FontPortFile::RecordsInUseForTesting() {
  int count = 0;
  // Reads the flags without the port lock, so the count is exact only while no other thread opens
  // or closes.
  for (int i = 0; i < kRecordCount; ++i) count += FontPortTable::Records()[i].InUse() ? 1 : 0;
  return count;
}

}  // namespace qel

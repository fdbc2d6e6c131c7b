/*
 * Maps small descriptor numbers to shared open host files; a number is simply an index into
 * slots_. Taking a file out empties its slot without shrinking the vector, so other numbers stay
 * valid and Add can hand the gap out again. Lookups and removals return shared pointers, so a file
 * no longer in the table lives until its last holder lets go.
 */
#include "platform/iofile/descriptor_table.h"

#include <sys/single_threaded.h>
#include <unistd.h>

#include <cerrno>

#include "platform/iofile/io_error.h"

namespace platform {

OpenFile::~OpenFile() {
  // CloseTaken sets host_fd to -1 before closing the number itself, so it is not closed a second
  // time here.
  if (host_fd >= 0) ::close(host_fd);
}

DescriptorTable& DescriptorTable::Get() {
  // Never destroyed: worker threads may still use it while statics go away.
  static DescriptorTable* const table = new DescriptorTable();
  return *table;
}

int32_t DescriptorTable::Add(std::shared_ptr<OpenFile> file) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i] == nullptr) {
      slots_[i] = std::move(file);
      return static_cast<int32_t>(i);
    }
  }
  // Reached only when no slot is empty. With all 1024 taken the call fails; once slot 5 is freed,
  // the loop above returns 5.
  if (slots_.size() >= kMaxDescriptors) return IoErrorFromErrno(EMFILE);
  slots_.push_back(std::move(file));
  return static_cast<int32_t>(slots_.size() - 1);
}

std::shared_ptr<OpenFile> DescriptorTable::Find(int32_t fd) const {
  // Every read and write looks its descriptor up. While the process has one
  // thread only, nobody can change the table meanwhile, and the lookup
  // creates no thread, so the lock is left alone (as stdio leaves its own).
  if (__libc_single_threaded != 0) return Lookup(fd);
  std::lock_guard<std::mutex> lock(mutex_);
  return Lookup(fd);
}

std::shared_ptr<OpenFile> DescriptorTable::Lookup(int32_t fd) const {
  if (fd < 0 || static_cast<size_t>(fd) >= slots_.size()) return nullptr;
  return slots_[static_cast<size_t>(fd)];
}

std::shared_ptr<OpenFile> DescriptorTable::Remove(int32_t fd) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (fd < 0 || static_cast<size_t>(fd) >= slots_.size()) return nullptr;
  std::shared_ptr<OpenFile> file = std::move(slots_[static_cast<size_t>(fd)]);
  slots_[static_cast<size_t>(fd)] = nullptr;
  return file;
}

std::shared_ptr<OpenFile> DescriptorTable::RemoveIfSame(int32_t fd,
                                                        const std::shared_ptr<OpenFile>& file) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (fd < 0 || static_cast<size_t>(fd) >= slots_.size()) return nullptr;
  // The caller's file may have been closed and its number given to another. Comparing under the
  // same lock as the removal keeps the newcomer in place.
  if (slots_[static_cast<size_t>(fd)] != file) return nullptr;
  std::shared_ptr<OpenFile> taken = std::move(slots_[static_cast<size_t>(fd)]);
  slots_[static_cast<size_t>(fd)] = nullptr;
  return taken;
}

std::vector<std::shared_ptr<OpenFile>> DescriptorTable::OnDevice(std::string_view device) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::shared_ptr<OpenFile>> found;
  for (const auto& file : slots_) {
    // Copies the reference, so the caller can sync the file after the lock is released.
    if (file != nullptr && file->device == device) found.push_back(file);
  }
  return found;
}

std::vector<std::shared_ptr<OpenFile>> DescriptorTable::AtHostPath(
    std::string_view host_path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::shared_ptr<OpenFile>> found;
  for (const auto& file : slots_) {
    if (file != nullptr && file->host_path == host_path) found.push_back(file);
  }
  return found;
}

}  // namespace platform

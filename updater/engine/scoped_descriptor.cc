#include "updater/engine/scoped_descriptor.h"

#include "platform/iofile/tov_iofile.h"

namespace updater {

ScopedDescriptor::~ScopedDescriptor() { (void)Close(); }

int32_t ScopedDescriptor::Close() {
  if (fd_ < 0) return 0;
  const int32_t rc = tovIoClose(fd_);
  fd_ = -1;
  return rc < 0 ? rc : 0;
}

}  // namespace updater

// FileWrapper: the base of files that stand in front of another file, the
// inner file. The operations of File stay abstract; the optional ones are
// forwarded to the inner file.
#pragma once

#include <cstdint>

#include "framework/resource/file/file.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

class FileWrapper : public File {
 public:
  ~FileWrapper() override = default;

  // Forwarded to the inner file; kFileNoInner without one.
  [[nodiscard]] int32_t SetOptions(uint32_t bits) override;
  [[nodiscard]] int32_t ClearOptions(uint32_t bits) override;
  [[nodiscard]] int32_t GetStat(FileStat* stat) override;
  [[nodiscard]] int32_t DescriptorCall(uint32_t word) override;

  // Stores `inner` (which may be empty) and answers the previous inner file.
  virtual SharedRef<File> SetInner(SharedRef<File> inner);
  // SetInner with an empty reference.
  virtual SharedRef<File> DetachInner();
  // A copy of the inner reference (empty when none).
  virtual SharedRef<File> GetInner();

 protected:
  FileWrapper() = default;

  // Subclasses that guard the inner reference with a lock hold it around
  // these.
  SharedRef<File> ExchangeInner(SharedRef<File> inner);
  const SharedRef<File>& inner() const { return inner_; }

 private:
  SharedRef<File> inner_;
};

}  // namespace qel

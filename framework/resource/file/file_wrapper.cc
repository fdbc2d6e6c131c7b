/*
 * Forwards the optional operations to the inner file, or answers kFileNoInner without one. Each
 * takes its own reference through GetInner, which keeps the inner file alive for the call even if
 * it is exchanged meanwhile.
 */
#include "framework/resource/file/file_wrapper.h"

#include <utility>

#include "framework/resource/file/file_result.h"

namespace qel {

int32_t FileWrapper::SetOptions(uint32_t bits) {
  SharedRef<File> inner = GetInner();
  return inner ? inner->SetOptions(bits) : kFileNoInner;
}

int32_t FileWrapper::ClearOptions(uint32_t bits) {
  SharedRef<File> inner = GetInner();
  return inner ? inner->ClearOptions(bits) : kFileNoInner;
}

int32_t FileWrapper::GetStat(FileStat* stat) {
  SharedRef<File> inner = GetInner();
  return inner ? inner->GetStat(stat) : kFileNoInner;
}

int32_t FileWrapper::DescriptorCall(uint32_t word) {
  SharedRef<File> inner = GetInner();
  return inner ? inner->DescriptorCall(word) : kFileNoInner;
}

SharedRef<File> FileWrapper::SetInner(SharedRef<File> inner) {
  return ExchangeInner(std::move(inner));
}

// Goes through the virtual SetInner, so a BufferedReader writes its dirty buffer out before
// letting go.
SharedRef<File> FileWrapper::DetachInner() { return SetInner(SharedRef<File>()); }

SharedRef<File> FileWrapper::GetInner() { return inner_; }

// Swaps references only: the previous file is neither closed nor synced, and passes to the caller.
SharedRef<File> FileWrapper::ExchangeInner(SharedRef<File> inner) {
  SharedRef<File> previous = std::move(inner_);
  inner_ = std::move(inner);
  return previous;
}

}  // namespace qel

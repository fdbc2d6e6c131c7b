// The records that open a File. Each starts with the kind, which must equal
// the type code (File::GetType) of the file being opened; the rest depends on
// the kind. The HTTP record (kind 3) comes with the HTTP file.
#pragma once

#include <cstdint>
#include <utility>

#include "framework/runtime/memory/mem_buffer.h"
#include "framework/runtime/memory/shared_ref.h"

namespace qel {

// Type codes of the files, and the kinds of their open records.
inline constexpr uint32_t kFileTypeLocal = 1;
inline constexpr uint32_t kFileTypeMemory = 2;
inline constexpr uint32_t kFileTypeHttp = 3;
inline constexpr uint32_t kFileTypeBufferedReader = 0x11;

// Open flags are the platform's, passed through unchanged. Every caller in the
// system opens for reading (flags kFileOpenRead, mode 0).
inline constexpr int32_t kFileOpenRead = 0x0001;
// Appending: the one flag a buffered reader refuses, since its write-out
// places bytes by seeking.
inline constexpr int32_t kFileOpenAppend = 0x0100;

struct FileOpenParams {
  explicit FileOpenParams(uint32_t kind) : kind(kind) {}
  uint32_t kind;
};

// Kind 1: a file of the unit's own file systems ("ud0:/QRT2UPDATE/x").
struct LocalFileOpenParams : FileOpenParams {
  LocalFileOpenParams(const char* path, int32_t flags, int32_t mode)
      : FileOpenParams(kFileTypeLocal), path(path), flags(flags), mode(mode) {}
  const char* path;  // borrowed; zero-terminated
  int32_t flags;
  int32_t mode;
};

// Kind 2: a block of memory, kept alive by the reference.
struct MemoryFileOpenParams : FileOpenParams {
  explicit MemoryFileOpenParams(SharedRef<MemBuffer> buffer)
      : FileOpenParams(kFileTypeMemory), buffer(std::move(buffer)) {}
  SharedRef<MemBuffer> buffer;
};

}  // namespace qel

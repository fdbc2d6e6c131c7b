// The one package the engine holds open: its descriptor, a copy of its path
// and the summary of its header, all under the lock "TovUpdaterCore
// ZepController". Opening the path that is open already keeps the package
// (and its summary); opening another closes the first.
#pragma once

#include <cstdint>

#include "updater/engine/package_summary.h"

namespace updater {

class ZepController {
 public:
  // Paths are at most this long, terminator excluded.
  static constexpr uint32_t kMaxPathLength = 255;

  // Creates the lock (UpdaterCore::Init does).
  [[nodiscard]] static int32_t InitLock();
  [[nodiscard]] static int32_t Open(const char* path);
  // Reads and summarises the header of the open package.
  [[nodiscard]] static int32_t ReadHeader();
  // Open, then (once per package) ReadHeader, then a copy of the summary.
  [[nodiscard]] static int32_t OpenAndReadHeader(const char* path, PackageSummary* out);
  // A one-off read of a package's header that leaves the open package alone.
  [[nodiscard]] static int32_t ReadHeaderOf(const char* path, PackageSummary* out);
  // Before UpdaterCore::Init and after UpdaterCore::Term a one-off read (no
  // package stays open), else OpenAndReadHeader.
  [[nodiscard]] static int32_t GetSummary(const char* path, PackageSummary* out);
  // The service's own acceptance check of the package.
  [[nodiscard]] static int32_t SubmitToService(const char* path);
  // Closes the package, frees the buffers and deletes the lock.
  [[nodiscard]] static int32_t Close();

  // Tests: the descriptor of the open package (-1 when none).
  static int32_t OpenDescriptorForTesting();
};

}  // namespace updater

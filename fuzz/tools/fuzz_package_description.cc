// The package description (make-package) is a hand-written text: any text
// must be read as a builder or refused with a "line N: " message, and what it
// builds must be a package that the builder's own layout reads back: the
// header's segment count and a table entry for every segment, inside the
// package.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/tools/fuzz_path_guard.h"
#include "tools/make_package/zep_description.h"
#include "updater/package_format/zep_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!fuzz_support::NamesOnlyLocalPaths(text, {"tree=", "data=@"})) return 0;
  // The reader checks every size before it makes anything; small limits
  // keep a run about the reader, not the allocator.
  tools::DescriptionLimits limits;
  limits.segment_data = 1u << 20;
  limits.package = 8u << 20;
  tools::ZepBuilder builder;
  std::string error;
  std::vector<std::string> warnings;
  if (!tools::ParseZepDescription(text, QRT_SAMPLES_DIR, &builder, &error, &warnings, limits)) {
    if (error.rfind("line ", 0) != 0) std::abort();  // a refusal names its line
    return 0;
  }
  const std::vector<uint8_t> package = builder.Build();
  if (package.size() < updater::kZepHeaderSize || package.size() > limits.package) std::abort();
  const uint64_t count = updater::ReadLe64(package.data() + updater::kZepSegmentCountOffset);
  if (builder.header().override_count) return 0;
  if (updater::kZepHeaderSize + count * updater::kZepEntrySize > package.size()) std::abort();
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* entry = package.data() + updater::kZepHeaderSize + i * updater::kZepEntrySize;
    const uint64_t offset = updater::ReadLe64(entry + updater::kZepEntryOffsetOffset);
    const uint64_t length = updater::ReadLe64(entry + updater::kZepEntrySizeOffset);
    if (length > package.size() || offset > package.size() - length) std::abort();
  }
  return 0;
}

// The package description (make-package) is a hand-written text: any text
// must be read as a builder or refused with a message, and what it builds
// must be a package that the builder's own layout reads back: the header's
// segment count and a table entry for every segment, inside the package.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/tools/fuzz_path_guard.h"
#include "tools/make_package/zep_builder.h"
#include "updater/package_format/zep_format.h"

namespace {

// The data, the record offsets and the gaps a description asks for are made
// in memory; a fuzz input keeps to a few MiB of them so that the run measures
// the reader, not the allocator ("align=" also finds "misalign=").
constexpr uint64_t kMostDataBytes = 8u << 20;

uint64_t AskedDataBytes(std::string_view text) {
  uint64_t total = 0;
  for (std::string_view form : {"fill:", "pattern:", "records_offset=", "align="}) {
    for (size_t at = text.find(form); at != std::string_view::npos; at = text.find(form, at + 1)) {
      const std::string number(text.substr(at + form.size(), 24));
      const uint64_t size = std::strtoull(number.c_str(), nullptr, 0);
      total = size > kMostDataBytes ? kMostDataBytes + 1 : total + size;
      if (total > kMostDataBytes) return total;
    }
  }
  return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!fuzz_support::NamesOnlyLocalPaths(text, {"tree=", "data=@"})) return 0;
  if (AskedDataBytes(text) > kMostDataBytes) return 0;
  tools::ZepBuilder builder;
  std::string error;
  if (!tools::ParseZepDescription(text, QRT_SAMPLES_DIR, &builder, &error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  const std::vector<uint8_t> package = builder.Build();
  if (package.size() < updater::kZepHeaderSize) std::abort();
  const uint64_t count = updater::ReadLe64(package.data() + updater::kZepSegmentCountOffset);
  if (builder.header().override_count) return 0;
  if (updater::kZepHeaderSize + count * updater::kZepEntrySize > package.size()) std::abort();
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* entry = package.data() + updater::kZepHeaderSize + i * updater::kZepEntrySize;
    const uint64_t offset = updater::ReadLe64(entry + updater::kZepEntryOffsetOffset);
    const uint64_t length = updater::ReadLe64(entry + updater::kZepEntrySizeOffset);
    const bool overridden = length > package.size() || offset > package.size() - length;
    // Only a description that overrides an entry may point outside.
    if (overridden && text.find("entry_") == std::string::npos) std::abort();
  }
  return 0;
}

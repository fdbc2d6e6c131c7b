// What the image writer's tests share: a fake service whose unpack hands out
// a segment's data as the real service does, the checks of FAT images with
// Debian's dosfstools and mtools (image_host_support.h), and small tree helpers.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/updater/engine/fake_update_service.h"
#include "tests/updater/engine/image_host_support.h"
#include "tools/make_package/image_tree.h"

namespace updater::test {

// The fake service, with unpack results that are the segment's data (the
// bytes after its two records, inflated when the part is packed) instead of
// the whole segment.
class UnpackingFakeService : public FakeUpdateService {
 public:
  int32_t FetchUnpacked(int32_t request_id, uint32_t second_size, void* destination,
                        uint32_t capacity) override;
};

using qrt_test::CheckWithFsck;
using qrt_test::CommandResult;
using qrt_test::CopyOutWithMtools;
using qrt_test::ListWithMtools;
using qrt_test::ReadHostTree;
using qrt_test::RunCommand;

// The tree an ImageTree describes, in the same form.
std::map<std::string, std::string> TreeOf(const tools::ImageTree& tree);

// At most the first `limit` bytes of a file.
std::vector<uint8_t> ReadFilePrefix(const std::string& path, size_t limit);

// Bytes of a string, and a repeatable pattern.
std::vector<uint8_t> Bytes(const std::string& text);
std::vector<uint8_t> Pattern(size_t size, uint32_t seed);

}  // namespace updater::test

// What the image writer's tests share: a fake service whose unpack hands out
// a segment's data as the real service does, the checks of FAT images with
// Debian's dosfstools and mtools, and small tree helpers.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/updater/engine/fake_update_service.h"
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

// A command's exit status and what it printed (stdout and stderr).
struct CommandResult {
  int status = -1;
  std::string output;
};
CommandResult RunCommand(const std::string& command);

// `fsck.fat -n` of an image file: status 0 and no complaint when sound.
CommandResult CheckWithFsck(const std::string& image_path);
// Every file of the image copied out with `mcopy -s` into `folder`.
CommandResult CopyOutWithMtools(const std::string& image_path, const std::string& folder);
// `mdir -/ -a` of the image.
CommandResult ListWithMtools(const std::string& image_path);

// A host folder's tree: "/etc/" for folders, "/etc/a.txt" with its bytes.
std::map<std::string, std::string> ReadHostTree(const std::string& folder);
// The tree an ImageTree describes, in the same form.
std::map<std::string, std::string> TreeOf(const tools::ImageTree& tree);

// At most the first `limit` bytes of a file.
std::vector<uint8_t> ReadFilePrefix(const std::string& path, size_t limit);

// Bytes of a string, and a repeatable pattern.
std::vector<uint8_t> Bytes(const std::string& text);
std::vector<uint8_t> Pattern(size_t size, uint32_t seed);

}  // namespace updater::test

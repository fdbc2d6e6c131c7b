// Makes the segments of an image record (types 21, 22, 28; 4) from a file
// tree: the main record, whose data is the manifest, and the parts, whose
// data are tar archives of the tree's files in manifest order.
//
// The manifest starts with "### serialNumber: 0x<serial>" and lists every
// entry depth-first, one line each: "<path>:<perm> <type>", a directory's
// path ending in "/", <perm> three octal digits, <type> 'F' for a file from
// the archives or 'K' for a directory made anew or a file kept from the
// partition. The files go into archives of at most `part_size` bytes each
// (a file larger than that gets an archive of its own), in manifest order,
// so that each archive is used up before the next is needed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/make_package/zep_builder.h"
#include "updater/package_format/image_manifest_format.h"

namespace tools {

struct ImageTreeEntry {
  std::string path;  // "/etc/" (a directory) or "/etc/a.txt"
  char type = updater::kManifestTypeFile;  // or kManifestTypeKeep: made anew or kept
  std::string permission = "644";
  std::vector<uint8_t> data;
};

struct ImageSegmentOptions {
  uint32_t type = 22;
  uint64_t target = 1;
  uint32_t serial = 0x4A5C8B20;  // 2017-02-28 17:25:00
  uint64_t main_id = 0x210;
  uint64_t first_part_id = 0x300;
  uint32_t device = 0;
  uint32_t version1 = 0;
  uint32_t version2 = 0;
  size_t part_size = 1 << 20;
  bool packed = false;
};

class ImageTree {
 public:
  // Entries are listed in the order they are added, which must be
  // depth-first (every entry after its directory's own line).
  void AddDirectory(const std::string& path, const std::string& permission = "755");
  void AddFile(const std::string& path, std::vector<uint8_t> data,
               const std::string& permission = "644");
  // A file the partition keeps as it is.
  void KeepFile(const std::string& path, const std::string& permission = "644");
  void Add(ImageTreeEntry entry) { entries_.push_back(std::move(entry)); }

  // The tree of a host folder: directories and regular files, names in
  // byte order, permissions from the host's mode bits. False with a message
  // when the folder cannot be read or holds something else, or a name that a
  // manifest line cannot carry (a ':' or a line break, or a path of 512
  // bytes or more).
  static bool FromFolder(const std::string& folder, ImageTree* out, std::string* error);

  const std::vector<ImageTreeEntry>& entries() const { return entries_; }
  std::string Manifest(uint32_t serial) const;
  std::vector<std::vector<uint8_t>> Archives(size_t part_size) const;
  // The main record first, then parts 1, 2, ... with ids from first_part_id.
  std::vector<ZepSegment> Segments(const ImageSegmentOptions& options) const;

 private:
  std::vector<ImageTreeEntry> entries_;
};

}  // namespace tools

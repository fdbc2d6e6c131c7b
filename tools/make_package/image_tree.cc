#include "tools/make_package/image_tree.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/common/whole_file.h"
#include "tools/make_package/tar_writer.h"
#include "updater/package_format/image_manifest_format.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

uint32_t ModeOf(const std::string& permission) {
  return static_cast<uint32_t>(std::strtoul(permission.c_str(), nullptr, 8));
}

std::string PermissionOf(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "644";
  char text[8];
  std::snprintf(text, sizeof(text), "%03o", static_cast<unsigned>(st.st_mode & 0777));
  return text;
}

bool Walk(const fs::path& folder, const std::string& prefix, ImageTree* out, std::string* error) {
  std::vector<fs::directory_entry> children;
  std::error_code ec;
  for (const fs::directory_entry& child : fs::directory_iterator(folder, ec)) {
    children.push_back(child);
  }
  if (ec) {
    *error = "cannot read " + folder.string() + ": " + ec.message();
    return false;
  }
  std::sort(children.begin(), children.end(), [](const auto& a, const auto& b) {
    return a.path().filename().string() < b.path().filename().string();
  });
  for (const fs::directory_entry& child : children) {
    const std::string name = child.path().filename().string();
    // A manifest line ends its path at the first ':' and the line at '\n',
    // and the updater holds a path in a buffer of kManifestPathSize bytes:
    // such a name would make a package the updater refuses.
    const std::string path = prefix + name + (child.is_directory() ? "/" : "");
    if (name.find_first_of(":\n") != std::string::npos ||
        path.size() >= updater::kManifestPathSize) {
      *error = "a name the manifest cannot hold: " + child.path().string();
      return false;
    }
    if (child.is_directory() && !child.is_symlink()) {
      out->AddDirectory(prefix + name + "/", PermissionOf(child.path()));
      if (!Walk(child.path(), prefix + name + "/", out, error)) return false;
    } else if (child.is_regular_file() && !child.is_symlink()) {
      // A file that cannot be read (one that vanished, or a special file
      // that fails its reads) is refused with its name, not thrown.
      std::string bytes;
      if (!ReadWholeFile(child.path().string(), &bytes, error)) return false;
      out->AddFile(prefix + name, std::vector<uint8_t>(bytes.begin(), bytes.end()),
                   PermissionOf(child.path()));
    } else {
      *error = "neither a folder nor a regular file: " + child.path().string();
      return false;
    }
  }
  return true;
}

}  // namespace

void ImageTree::AddDirectory(const std::string& path, const std::string& permission) {
  entries_.push_back({path, updater::kManifestTypeKeep, permission, {}});
}

void ImageTree::AddFile(const std::string& path, std::vector<uint8_t> data,
                        const std::string& permission) {
  entries_.push_back({path, updater::kManifestTypeFile, permission, std::move(data)});
}

void ImageTree::KeepFile(const std::string& path, const std::string& permission) {
  entries_.push_back({path, updater::kManifestTypeKeep, permission, {}});
}

bool ImageTree::FromFolder(const std::string& folder, ImageTree* out, std::string* error) {
  // A path the system cannot look up (too long, a part that is a file) is
  // refused like one that is no folder, not thrown.
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    *error = "not a folder: " + folder + (ec ? ": " + ec.message() : std::string());
    return false;
  }
  return Walk(folder, "/", out, error);
}

std::string ImageTree::Manifest(uint32_t serial) const {
  char first[40];
  std::snprintf(first, sizeof(first), "%s%08X\n", updater::kManifestSerialPrefix, serial);
  std::string text = first;
  for (const ImageTreeEntry& e : entries_) {
    text += e.path + ":" + e.permission + " " + e.type + "\n";
  }
  return text;
}

std::vector<std::vector<uint8_t>> ImageTree::Archives(size_t part_size) const {
  std::vector<std::vector<uint8_t>> archives;
  TarWriter current;
  bool has_files = false;
  for (const ImageTreeEntry& e : entries_) {
    // Archives hold names without the leading "/".
    const std::string name = e.path.substr(1);
    if (e.type == updater::kManifestTypeKeep) {
      if (!e.path.empty() && e.path.back() == '/') current.AddDirectory(name, ModeOf(e.permission));
      continue;
    }
    if (has_files && current.size() + 1024 + e.data.size() > part_size) {
      archives.push_back(current.Finish());
      current = TarWriter();
      has_files = false;
    }
    current.AddFile(name, e.data, ModeOf(e.permission));
    has_files = true;
  }
  // Even a tree without files has one part: the writer's step comes from it.
  if (has_files || archives.empty()) archives.push_back(current.Finish());
  return archives;
}

std::vector<ZepSegment> ImageTree::Segments(const ImageSegmentOptions& options) const {
  std::vector<ZepSegment> segments;
  ZepSegment main;
  main.id = options.main_id;
  main.record_type = options.type;
  main.target = options.target;
  main.part = 1;
  main.version1 = options.version1;
  main.version2 = options.version2;
  main.device = options.device;
  main.packed = options.packed;
  const std::string manifest = Manifest(options.serial);
  main.data.assign(manifest.begin(), manifest.end());
  segments.push_back(std::move(main));
  uint64_t number = 1;
  for (std::vector<uint8_t>& archive : Archives(options.part_size)) {
    ZepSegment part;
    part.id = options.first_part_id + number - 1;
    part.record_type = options.type;
    part.target = options.target;
    part.part = number++;
    part.version1 = options.version1;
    part.version2 = options.version2;
    part.device = options.device;
    part.packed = options.packed;
    part.data = std::move(archive);
    segments.push_back(std::move(part));
  }
  return segments;
}

}  // namespace tools

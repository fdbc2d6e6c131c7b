// make-package: writes an update package from a readable description.
//
//   make-package DESCRIPTION OUTPUT
//
// The description has one item per line ('#' starts a comment):
//   header kind=N word_a=N word_b=N size_a=N size_b=N flags=N
//          required_firmware=N required_build=N [count=N]
//   segment id=N type=N target=N part=N version1=N version2=N device=N
//           [align=N] [misalign=N] [records_offset=N] [packed]
//           data=@FILE | data=fill:SIZE:BYTE | data=pattern:SIZE:SEED | data=text:WORD
//   image type=N target=N tree=DIR [serial=N] [id=N] [part_id=N] [device=N]
//         [version1=N] [version2=N] [part_size=N] [packed]
// Numbers are decimal or 0x hex. FILE and DIR are relative to the
// description's folder.
//
// An image line makes the segments of an image record (types 21 and 22: a
// FAT image, or a copy into the mounted partition when the device word's low
// half is set; 28: a copy into the mounted partition) from the folder DIR:
// a main record with id `id` (default 0x210) whose data is the manifest of
// the tree, with the timestamp `serial` (a FAT date and time, default
// 0x4A5C8B20), and parts 1, 2, ... with ids from `part_id` (default 0x300),
// each a ustar archive of at most `part_size` bytes (default 1 MiB) of the
// tree's files in manifest order. Permissions come from the files' modes.
// See tools/make_package/image_tree.h.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/make_package/zep_builder.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make-package DESCRIPTION OUTPUT\n");
    return 2;
  }
  const std::string description = argv[1];
  std::ifstream in(description);
  if (!in) {
    std::fprintf(stderr, "make-package: cannot read %s\n", description.c_str());
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const size_t slash = description.rfind('/');
  const std::string base_dir = slash == std::string::npos ? "." : description.substr(0, slash);

  tools::ZepBuilder builder;
  std::string error;
  if (!tools::ParseZepDescription(text.str(), base_dir, &builder, &error)) {
    std::fprintf(stderr, "make-package: %s: %s\n", description.c_str(), error.c_str());
    return 1;
  }
  if (!builder.WriteTo(argv[2])) {
    std::fprintf(stderr, "make-package: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}

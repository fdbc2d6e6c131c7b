// make-textures OUTDIR: writes the textures of both embedded resources into
// OUTDIR as PNG files (the build stores them in the containers, as PIK or as
// the PNG itself). Exits 0
// when every file is written, 1 when one cannot be, 2 for a bad command line.
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/common/whole_file.h"
#include "tools/make_textures/texture_painter.h"

namespace {

constexpr char kUsage[] = "usage: make-textures OUTDIR\n";

}  // namespace

int main(int argc, char** argv) {
  const std::string_view first = argc > 1 ? argv[1] : "";
  if (argc == 2 && (first == "--help" || first == "-h")) {
    std::fputs(kUsage, stdout);
    std::fputs("Draws the textures of both embedded resource containers into the existing\n"
               "folder OUTDIR as PNG files (the build compiles them into the containers).\n"
               "Exit codes: 0 written, 1 a file could not be written, 2 a bad command line.\n",
               stdout);
    return 0;
  }
  if (argc != 2 || (first.size() > 1 && first[0] == '-')) {
    if (argc == 2) std::fprintf(stderr, "make-textures: unknown option %s\n", argv[1]);
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string dir = argv[1];
  std::vector<qrt::tools::PaintedTexture> textures = qrt::tools::PaintCommonTextures();
  for (qrt::tools::PaintedTexture& texture : qrt::tools::PaintUpdaterTextures()) {
    textures.push_back(std::move(texture));
  }
  for (const qrt::tools::PaintedTexture& texture : textures) {
    const std::vector<uint8_t> png = qrt::tools::EncodeTexturePng(texture);
    const std::string path = dir + "/" + texture.file_name;
    if (png.empty()) {
      std::fprintf(stderr, "make-textures: cannot encode %s\n", path.c_str());
      return 1;
    }
    std::string error;
    if (!tools::WriteWholeFile(
            path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), &error)) {
      std::fprintf(stderr, "make-textures: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}

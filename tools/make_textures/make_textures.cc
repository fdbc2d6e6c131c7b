// make-textures OUTDIR: writes the textures of both embedded resources into
// OUTDIR as PNG files (the build stores them in the containers, as PIK or as
// the PNG itself). Exits 0
// when every file is written, 1 when one cannot be, 2 for a bad command line.
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/make_textures/texture_painter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-textures OUTDIR\n");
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
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (png.empty() || !out) {
      std::fprintf(stderr, "make-textures: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

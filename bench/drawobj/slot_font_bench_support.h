// What the font benchmarks share: the graphical updater's four slot fonts
// (written by make-system-fonts --slots into QRT_BENCH_SLOT_FONTS), the font
// system started over them, and FreeType faces of the Japanese and Latin
// slots at a pixel size for the plain loops they are measured against.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "framework/drawobj/font/vyr_font_system.h"

namespace qel_bench {

inline std::string ReadSlotFont(const char* name) {
  std::ifstream in(std::string(QRT_BENCH_SLOT_FONTS) + "/" + name, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.empty()) {
    std::fprintf(stderr, "no font %s in %s\n", name, QRT_BENCH_SLOT_FONTS);
    std::abort();
  }
  return data;
}

// The four slot fonts in memory, with the font system started over them
// (language 1) for as long as the object lives.
struct SlotFonts {
  SlotFonts()
      : fonts{ReadSlotFont("slot0.otf"), ReadSlotFont("slot1.otf"), ReadSlotFont("slot2.otf"),
              ReadSlotFont("slot3.ttf")} {
    qel::VyrFontSystemParams params{};
    params.language = 1;
    for (int k = 0; k < qel::kVyrSlotCount; ++k) {
      params.memory_fonts[k] = {fonts[k].data(), static_cast<uint32_t>(fonts[k].size())};
    }
    if (qel::VyrFontSystemInit(params) < 0) std::abort();
  }
  ~SlotFonts() { (void)qel::VyrFontSystemTerm(); }
  SlotFonts(const SlotFonts&) = delete;
  SlotFonts& operator=(const SlotFonts&) = delete;

  std::string fonts[qel::kVyrSlotCount];
};

// FreeType faces of slots 0 (Japanese) and 1 (Latin) at `pixels` per em.
class FreeTypeSlotFaces {
 public:
  FreeTypeSlotFaces(const SlotFonts& slots, float pixels) {
    if (FT_Init_FreeType(&library_) != 0) std::abort();
    for (int k = 0; k < 2; ++k) {
      if (FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(slots.fonts[k].data()),
                             static_cast<FT_Long>(slots.fonts[k].size()), 0, &faces_[k]) != 0 ||
          FT_Set_Pixel_Sizes(faces_[k], 0, static_cast<FT_UInt>(pixels)) != 0) {
        std::abort();
      }
    }
  }
  ~FreeTypeSlotFaces() {
    for (FT_Face face : faces_) FT_Done_Face(face);
    FT_Done_FreeType(library_);
  }
  FreeTypeSlotFaces(const FreeTypeSlotFaces&) = delete;
  FreeTypeSlotFaces& operator=(const FreeTypeSlotFaces&) = delete;

  FT_Face japanese() const { return faces_[0]; }
  // The face a plain loop would pick for a character: Latin below U+0100.
  FT_Face For(char16_t code) const { return code < 0x100 ? faces_[1] : faces_[0]; }

 private:
  FT_Library library_ = nullptr;
  FT_Face faces_[2] = {};
};

}  // namespace qel_bench

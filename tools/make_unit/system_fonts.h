// make-unit --fonts: the unit's 18 system fonts in sa0:data/font/vyr/ and
// its emoji image font.
#pragma once

#include <string>

namespace tools {

// The folder, relative to the unit, that holds the system fonts.
inline constexpr char kSystemFontFolder[] = "sa0/data/font/vyr";

// Whether make-system-fonts is there to run; false with a message otherwise.
[[nodiscard]] bool CheckSystemFontTool(std::string* error);

// The unit's emoji image font, relative to the unit.
inline constexpr char kImageFontPath[] = "vs0/data/external/font/emoji/imagefont.bin";

// Runs make-system-fonts (beside this source) into the unit's font folder,
// and make-image-font (in tools/) for the image font.
[[nodiscard]] bool InstallSystemFonts(const std::string& unit_dir, std::string* error);

}  // namespace tools

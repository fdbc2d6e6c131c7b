// TextStyle: how a run of characters looks (font family, size, five colours
// and seven flags), addressed by style index as the text objects' range
// operations address it:
//
//   0 family (int)        7 bold      (flag 0x01)
//   1 font size (float)   8 oblique   (flag 0x02)
//   2 font colour         9 underline (flag 0x04)
//   3 shadow colour      10 strike    (flag 0x08)
//   4 background colour  11 mask      (flag 0x10)
//   5 underline colour   12 shadow    (flag 0x20)
//   6 strike colour      13 emboss    (flag 0x40)
//
// Colours are kept as RGBA8 words (text_colour.h). An underline or strike
// colour of 0 means "unset" and reads back as the font colour; the other
// colours have no such fallback (a background of 0 is transparent).
//
// Every setter and getter answers 0, or kTextErrorBadArgument for an index
// the operation does not handle (nothing is changed or written then).
#pragma once

#include <cstdint>

#include "framework/runtime/heap/global_heap.h"

namespace qel {

class TextStyle : public GlobalHeapObject {
 public:
  // Style indices.
  static constexpr int32_t kFamily = 0;
  static constexpr int32_t kFontSize = 1;
  static constexpr int32_t kFontColor = 2;
  static constexpr int32_t kShadowColor = 3;
  static constexpr int32_t kBackColor = 4;
  static constexpr int32_t kUnderlineColor = 5;
  static constexpr int32_t kStrikeColor = 6;
  static constexpr int32_t kBold = 7;
  static constexpr int32_t kOblique = 8;
  static constexpr int32_t kUnderline = 9;
  static constexpr int32_t kStrike = 10;
  static constexpr int32_t kMask = 11;
  static constexpr int32_t kShadow = 12;
  static constexpr int32_t kEmboss = 13;

  // Flag bits (1 << (index - kBold)).
  static constexpr uint8_t kFlagBold = 0x01;
  static constexpr uint8_t kFlagOblique = 0x02;
  static constexpr uint8_t kFlagUnderline = 0x04;
  static constexpr uint8_t kFlagStrike = 0x08;
  static constexpr uint8_t kFlagMask = 0x10;
  static constexpr uint8_t kFlagShadow = 0x20;
  static constexpr uint8_t kFlagEmboss = 0x40;
  // The flags that change which glyphs a font draws.
  static constexpr uint8_t kFontFlags = kFlagBold | kFlagOblique | kFlagShadow;

  static constexpr uint32_t kDefaultFontColor = 0xFFFFFFFF;
  static constexpr uint32_t kDefaultShadowColor = 0x66000000;

  TextStyle() = default;
  TextStyle(const TextStyle& other) = default;
  TextStyle& operator=(const TextStyle& other) = default;
  virtual ~TextStyle() = default;

  void Assign(const TextStyle& other) { *this = other; }
  // 1 when any value differs (the size compared as a float), else 0.
  int32_t Differs(const TextStyle& other) const;
  // 1 when family, bold, oblique, shadow and size are equal, else 0.
  int32_t SameFontAndSize(const TextStyle& other) const;
  // The same without the size.
  int32_t SameFont(const TextStyle& other) const;

  // Index 0: the family keeps the value's low 8 bits and reads back
  // sign-extended.
  [[nodiscard]] int32_t SetInt(int32_t index, int32_t value);
  [[nodiscard]] int32_t GetInt(int32_t index, int32_t* value) const;
  // Index 1.
  [[nodiscard]] int32_t SetFloat(int32_t index, float value);
  [[nodiscard]] int32_t GetFloat(int32_t index, float* value) const;
  // Indices 2 to 6: red, green, blue, alpha.
  [[nodiscard]] int32_t SetColor(int32_t index, const float colour[4]);
  [[nodiscard]] int32_t GetColor(int32_t index, float colour[4]) const;
  // Indices 7 to 13: non-zero sets; reads back 0 or 1.
  [[nodiscard]] int32_t SetFlag(int32_t index, uint8_t value);
  [[nodiscard]] int32_t GetFlag(int32_t index, uint8_t* value) const;

  // Direct reads for the glyph sources and the text graphics.
  int8_t family() const { return family_; }
  uint8_t flags() const { return flags_; }
  float font_size() const { return font_size_; }
  bool HasFlag(uint8_t bit) const { return (flags_ & bit) != 0; }
  // The stored word of a colour index, with the underline and strike
  // fallback applied; 0 for an index that is no colour.
  uint32_t ColorWord(int32_t index) const;

 private:
  uint32_t* ColorSlot(int32_t index);

  int8_t family_ = 0;
  uint8_t flags_ = 0;
  float font_size_ = 0.0f;
  uint32_t font_color_ = kDefaultFontColor;
  uint32_t shadow_color_ = kDefaultShadowColor;
  uint32_t back_color_ = 0;
  uint32_t underline_color_ = 0;
  uint32_t strike_color_ = 0;
};

}  // namespace qel

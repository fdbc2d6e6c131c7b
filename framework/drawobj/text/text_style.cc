/*
 * Reads, writes and compares the values of one text style, picked by numeric index. Each setter
 * and getter checks the index before it touches anything. Colour writes go straight to the stored
 * word, while colour reads pass through a lookup that may answer with the font colour, so a colour
 * read back need not be the one its own slot holds.
 */
#include "framework/drawobj/text/text_style.h"

#include "framework/drawobj/text/text_colour.h"
#include "framework/drawobj/text/text_result.h"

namespace qel {

int32_t TextStyle::Differs(const TextStyle& other) const {
  // Compares stored words, not resolved colours: an underline of 0 and one equal to the font
  // colour read back alike, yet count as different here.
  const bool same = family_ == other.family_ && flags_ == other.flags_ &&
                    font_size_ == other.font_size_ && font_color_ == other.font_color_ &&
                    shadow_color_ == other.shadow_color_ && back_color_ == other.back_color_ &&
                    underline_color_ == other.underline_color_ &&
                    strike_color_ == other.strike_color_;
  return same ? 0 : 1;
}

int32_t TextStyle::SameFont(const TextStyle& other) const {
  // The XOR leaves only the bits that differ, and the mask (0x23) drops those that do not affect
  // glyphs. Flags 0x05 and 0x01 differ by 0x04 (underline), so they are the same font.
  return (family_ == other.family_ && ((flags_ ^ other.flags_) & kFontFlags) == 0) ? 1 : 0;
}

int32_t TextStyle::SameFontAndSize(const TextStyle& other) const {
  return (SameFont(other) != 0 && font_size_ == other.font_size_) ? 1 : 0;
}

int32_t TextStyle::SetInt(int32_t index, int32_t value) {
  if (index != kFamily) return kTextErrorBadArgument;
  // Going through uint8_t and then int8_t keeps the low byte and makes it signed: 200 is stored as
  // -56.
  family_ = static_cast<int8_t>(static_cast<uint8_t>(value & 0xFF));
  return kTextOk;
}

int32_t TextStyle::GetInt(int32_t index, int32_t* value) const {
  if (index != kFamily) return kTextErrorBadArgument;
  *value = family_;
  return kTextOk;
}

int32_t TextStyle::SetFloat(int32_t index, float value) {
  if (index != kFontSize) return kTextErrorBadArgument;
  font_size_ = value;
  return kTextOk;
}

int32_t TextStyle::GetFloat(int32_t index, float* value) const {
  if (index != kFontSize) return kTextErrorBadArgument;
  *value = font_size_;
  return kTextOk;
}

uint32_t* TextStyle::ColorSlot(int32_t index) {
  switch (index) {
    case kFontColor:
      return &font_color_;
    case kShadowColor:
      return &shadow_color_;
    case kBackColor:
      return &back_color_;
    case kUnderlineColor:
      return &underline_color_;
    case kStrikeColor:
      return &strike_color_;
    default:
      return nullptr;
  }
}

uint32_t TextStyle::ColorWord(int32_t index) const {
  switch (index) {
    case kFontColor:
      return font_color_;
    case kShadowColor:
      return shadow_color_;
    case kBackColor:
      return back_color_;
    case kUnderlineColor:
      // Resolved at each read, so an unset underline follows later changes of the font colour.
      return underline_color_ != 0 ? underline_color_ : font_color_;
    case kStrikeColor:
      return strike_color_ != 0 ? strike_color_ : font_color_;
    default:
      return 0;
  }
}

int32_t TextStyle::SetColor(int32_t index, const float colour[4]) {
  uint32_t* slot = ColorSlot(index);
  if (slot == nullptr) return kTextErrorBadArgument;
  *slot = PackTextColour(colour);
  return kTextOk;
}

int32_t TextStyle::GetColor(int32_t index, float colour[4]) const {
  // Checked here because ColorWord answers 0 for a bad index, which could not be told from a
  // stored 0.
  if (index < kFontColor || index > kStrikeColor) return kTextErrorBadArgument;
  UnpackTextColour(ColorWord(index), colour);
  return kTextOk;
}

int32_t TextStyle::SetFlag(int32_t index, uint8_t value) {
  if (index < kBold || index > kEmboss) return kTextErrorBadArgument;
  // Relies on the flag indices being consecutive: index 9 gives 1 << 2, which is 0x04.
  const auto bit = static_cast<uint8_t>(1u << (index - kBold));
  flags_ = value != 0 ? static_cast<uint8_t>(flags_ | bit) : static_cast<uint8_t>(flags_ & ~bit);
  return kTextOk;
}

int32_t TextStyle::GetFlag(int32_t index, uint8_t* value) const {
  if (index < kBold || index > kEmboss) return kTextErrorBadArgument;
  *value = (flags_ >> (index - kBold)) & 1;
  return kTextOk;
}

}  // namespace qel

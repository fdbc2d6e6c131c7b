// MapMessage: one message of the map page, read into its fields.
//
// A message is a run of fields, each ended by "##" (the last one too);
// field k lies between the end of field k - 1 (or the start) and the next
// "##". A field that is empty or unterminated, and every field after an
// unterminated one, is missing, as is any field past index 16. A missing
// field reads as 0 or as no text. A present field is read through a
// 1024-byte buffer: one longer than 1023 bytes is cut there.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qel::widget {

enum MapMessageField : int32_t {
  kMapFieldFunction = 0,   // function id of the command answered; 0: none
  kMapFieldEvent = 1,      // event kind; 0: no event
  kMapFieldStatus = 2,     // status of the answer; 0 = success
  kMapFieldPointX = 4,
  kMapFieldPointY = 5,
  kMapFieldIndex = 6,      // the marker or item an event concerns
  kMapFieldZoomLevel = 7,
  kMapFieldLatitude = 8,
  kMapFieldLongitude = 9,
  kMapFieldCountry = 14,   // a two-letter country code
  kMapFieldSerial = 16,    // serial of the answered call
};

inline constexpr int32_t kMapMessageFieldCount = 17;
inline constexpr size_t kMapFieldBufferSize = 1024;

class MapMessage {
 public:
  // Reads `length` bytes of `text` (null reads as an empty message).
  MapMessage(const char* text, size_t length);

  bool Has(int32_t field) const {
    return field >= 0 && field < kMapMessageFieldCount && present_[field];
  }
  // Integer fields read as decimal numbers, clamped to the i32 range.
  int32_t Int(int32_t field) const { return Has(field) ? integers_[field] : 0; }
  // Double fields: fields 8 to 13.
  double Real(int32_t field) const { return Has(field) ? reals_[field] : 0.0; }
  // Field 14's text, null when it is missing.
  const char* Country() const { return Has(kMapFieldCountry) ? country_ : nullptr; }

 private:
  bool present_[kMapMessageFieldCount] = {};
  int32_t integers_[kMapMessageFieldCount] = {};
  double reals_[kMapMessageFieldCount] = {};
  char country_[kMapFieldBufferSize] = {};
};

}  // namespace qel::widget

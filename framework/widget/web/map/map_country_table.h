// The map core's country table: two-letter codes in alphabetical order, a
// centre point each and three flag bytes. Only the codes and the second
// flag are read (by the page's country answer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace qel::widget {

struct MapCountry {
  const char* code;
  double latitude;
  double longitude;
  uint8_t flags[3];
};

inline constexpr size_t kMapCountryCount = 240;

std::span<const MapCountry, kMapCountryCount> MapCountries();

// The first entry whose code matches the first two characters of `text`
// without regard to case; null for a null or shorter text and for codes
// not in the table.
const MapCountry* FindMapCountry(const char* text);

// The country answer's result: 0 when the code's entry has its second flag
// set, 255 otherwise (also for an unknown code).
uint32_t MapCountryAnswer(const char* text);

}  // namespace qel::widget

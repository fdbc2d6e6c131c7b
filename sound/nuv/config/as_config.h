// Configuration text: key=value pairs such as "numGranularities=2048
// numBusses=2 ", parsed into a list in arena memory and read with typed
// getters that count how often each entry was used.
//
// Tokens: separators (space, tab, ',', ';', CR, LF) are skipped around every
// token; "=" is a token of its own; a single- or double-quoted string runs to
// the matching quote (or the end of the text) and loses its quotes; a number
// starts with a digit or a sign, then digits, then optionally '.' and digits;
// a sign followed by neither a digit nor '.' is a token by itself; anything
// else is a word up to a separator or '='. The text is a sequence of
// key "=" value pairs, and any token may be a key.
//
// Entries are pushed at the head of the list, so the list runs from the last
// pair to the first and a key given twice is found with its later value.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nuv {

struct Arena;

struct ConfigEntry {
  ConfigEntry* next;  // the entry parsed before this one
  const char* key;
  const char* value;
  int32_t useCount;  // incremented by every successful lookup
};

struct ConfigList {
  ConfigEntry* head;
};

// The position after the token at `text` and the separators behind it, and
// the token's length plus 1 in `length`. With a buffer, copies at most size - 1
// characters of the token and ends them with a 0.
const char* AsConfigNextToken(const char* text, char* buffer, size_t size, size_t* length);

// Parses the text (null means empty) into the arena: 0, or kAsErrorConfig
// when a key is not followed by "=".
[[nodiscard]] int32_t AsConfigParseInto(Arena* arena, const char* text, ConfigList** list);
// The parse's memory need (kAsErrorConfig for text that does not parse or
// does not fit the 32-bit counts).
[[nodiscard]] int32_t AsConfigMeasure(const char* text, uint32_t* size);
// kAsErrorInvalid unless size is the measured size; otherwise parses into the
// buffer.
[[nodiscard]] int32_t AsConfigParse(const char* text, void* buffer, uint32_t size,
                                    ConfigList** list);

// Getters: a missing key (or an empty or null list) gives the default and 0;
// a found entry counts one use. A malformed value gives kAsErrorConfig.
// Integers: an optional sign and digits that fit 32 bits (a lone sign reads
// as 0).
[[nodiscard]] int32_t AsConfigGetInt(ConfigList* list, const char* key, int32_t fallback,
                                     int32_t* value);
// A decimal with an optional fraction (no exponent).
[[nodiscard]] int32_t AsConfigGetFloat(ConfigList* list, const char* key, float* value,
                                       float fallback);
// "true" and "false" in any letter case, or an integer (non-zero is 1).
[[nodiscard]] int32_t AsConfigGetBool(ConfigList* list, const char* key, int32_t fallback,
                                      int32_t* value);
// Copies the value (or the default) bounded by size; always 0.
[[nodiscard]] int32_t AsConfigGetString(ConfigList* list, const char* key, const char* fallback,
                                        char* buffer, size_t size);
// kAsErrorInvalid when an entry was never used (a key that nobody asked
// for); 0 otherwise, also for an empty list.
[[nodiscard]] int32_t AsConfigCheckAllUsed(const ConfigList* list);

}  // namespace nuv

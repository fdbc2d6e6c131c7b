/*
 * Turns a text of key=value pairs into a linked list and reads typed values from it. The same
 * parsing routine runs twice, first over an arena without memory to learn the size, then over the
 * caller's buffer, which holds the list, its entries and copies of all strings. The getters look
 * keys up and count each hit. The final check therefore belongs after the last getter, where an
 * entry without a hit reveals an unknown key.
 */
#include "sound/nuv/config/as_config.h"

#include <cstring>

#include "platform/kernel/tov_kernel.h"
#include "sound/nuv/core/arena.h"
#include "sound/nuv/core/nuv_result.h"

namespace nuv {
namespace {

// Commas, semicolons and line ends count as plain spacing. '=' is not among them because it is a
// token of its own.
bool IsSeparator(char c) {
  return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '\r' || c == '\n';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSign(char c) { return c == '+' || c == '-'; }

const char* SkipSeparators(const char* p) {
  while (*p != '\0' && IsSeparator(*p)) ++p;
  return p;
}

// The token at p: its characters [*start, *start + *count) and the position
// right after it (past a closing quote).
const char* ScanToken(const char* p, const char** start, size_t* count) {
  const char* q = p;
  if (*q == '=') {
    *start = q;
    *count = 1;
    return q + 1;
  }
  // Quotes let a value hold separators or '='. There is no escape character, and a missing closing
  // quote takes the rest of the text.
  if (*q == '\'' || *q == '"') {
    const char quote = *q++;
    const char* begin = q;
    while (*q != '\0' && *q != quote) ++q;
    *start = begin;
    *count = static_cast<size_t>(q - begin);
    return *q == quote ? q + 1 : q;
  }
  // A number ends at the first character that does not fit. In "key=12ab" the value is "12" and
  // "ab" becomes the next key, which then fails for want of an '='.
  if (IsDigit(*q) || IsSign(*q)) {
    if (IsSign(*q) && !IsDigit(q[1]) && q[1] != '.') {
      *start = q;
      *count = 1;
      return q + 1;
    }
    if (IsSign(*q)) ++q;
    while (IsDigit(*q)) ++q;
    if (*q == '.') {
      ++q;
      while (IsDigit(*q)) ++q;
    }
    *start = p;
    *count = static_cast<size_t>(q - p);
    return q;
  }
  while (*q != '\0' && !IsSeparator(*q) && *q != '=') ++q;
  *start = p;
  *count = static_cast<size_t>(q - p);
  return q;
}

// Copies the next token into the arena as a string (nothing while measuring).
const char* TakeToken(Arena* arena, const char* p, const char** copy) {
  size_t length = 0;
  // The first call only learns the length, terminator included, so that the arena block fits
  // exactly; the second one copies.
  const char* next = AsConfigNextToken(p, nullptr, 0, &length);
  char* buffer = static_cast<char*>(AsArenaAlloc(arena, length, 1, false));
  if (buffer != nullptr) AsConfigNextToken(p, buffer, length, &length);
  *copy = buffer;
  return next;
}

ConfigEntry* Find(ConfigList* list, const char* key) {
  if (list == nullptr || key == nullptr) return nullptr;
  for (ConfigEntry* entry = list->head; entry != nullptr; entry = entry->next) {
    // Keys are case-sensitive. The first match from the head wins, which is the pair written last
    // in the text.
    if (tovKernelStrcmp(entry->key, key) == 0) {
      ++entry->useCount;
      return entry;
    }
  }
  return nullptr;
}

// An optional sign and digits; a lone sign reads as 0. False for anything
// else, and for a magnitude beyond 32 bits.
bool ParseInt(const char* text, int32_t* value) {
  const char* p = text;
  if (*p == '\0') return false;
  const bool negative = *p == '-';
  if (IsSign(*p)) ++p;
  int64_t magnitude = 0;
  // The negative side reaches one further: -2147483648 is accepted, 2147483648 is not. Testing
  // after each digit also keeps the 64-bit magnitude from overflowing on long input.
  const int64_t limit = negative ? 2147483648LL : 2147483647LL;
  for (; *p != '\0'; ++p) {
    if (!IsDigit(*p)) return false;
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > limit) return false;
  }
  *value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return true;
}

// Sums whole digits, then fraction digits at a shrinking scale: "-2.25" is 2 + 0.2 + 0.05, negated
// at the end. "5." and ".5" are accepted, "." alone is not, and there is no exponent form.
bool ParseFloat(const char* text, float* value) {
  const char* p = text;
  if (*p == '\0') return false;
  const bool negative = *p == '-';
  if (IsSign(*p)) ++p;
  double result = 0.0;
  bool digits = false;
  while (IsDigit(*p)) {
    result = result * 10.0 + (*p++ - '0');
    digits = true;
  }
  if (*p == '.') {
    ++p;
    double scale = 0.1;
    while (IsDigit(*p)) {
      result += (*p++ - '0') * scale;
      scale *= 0.1;
      digits = true;
    }
  } else if (!digits && p != text) {
    digits = true;  // a lone sign reads as 0, as for integers
  }
  if (*p != '\0' || !digits) return false;
  *value = static_cast<float>(negative ? -result : result);
  return true;
}

// The word must be given in lower case, as only the text is folded. A shorter text stops at its
// terminator, which differs from the next letter.
bool EqualsNoCase(const char* text, const char* word) {
  for (; *word != '\0'; ++text, ++word) {
    char c = *text;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != *word) return false;
  }
  return *text == '\0';
}

}  // namespace

const char* AsConfigNextToken(const char* text, char* buffer, size_t size, size_t* length) {
  const char* start = nullptr;
  size_t count = 0;
  const char* next = ScanToken(text, &start, &count);
  // The length of the whole token plus terminator, even when the copy is cut: "grain" into 4 bytes
  // gives "gra" and length 6.
  if (length != nullptr) *length = count + 1;
  if (buffer != nullptr && size > 0) {
    const size_t copied = count < size - 1 ? count : size - 1;
    std::memcpy(buffer, start, copied);
    buffer[copied] = '\0';
    buffer[size - 1] = '\0';
  }
  // Trailing separators are skipped here, so the parser can test for '=' or the end directly and
  // "voices = 8" reads like "voices=8".
  return SkipSeparators(next);
}

// Makes the same sequence of allocations with or without memory; that is what makes the measured
// size fit. While measuring, the allocations give null and the list is not filled in. On a syntax
// error *list is not written.
int32_t AsConfigParseInto(Arena* arena, const char* text, ConfigList** list) {
  ConfigList* head = static_cast<ConfigList*>(AsArenaAlloc16(arena, sizeof(ConfigList), false));
  if (head != nullptr) head->head = nullptr;
  const char* p = SkipSeparators(text == nullptr ? "" : text);
  while (*p != '\0') {
    const char* key = nullptr;
    p = TakeToken(arena, p, &key);
    if (*p != '=') return kAsErrorConfig;
    size_t equals_length = 0;
    p = AsConfigNextToken(p, nullptr, 0, &equals_length);
    const char* value = nullptr;
    p = TakeToken(arena, p, &value);
    ConfigEntry* entry =
        static_cast<ConfigEntry*>(AsArenaAlloc16(arena, sizeof(ConfigEntry), false));
    if (entry != nullptr && head != nullptr) {
      // Entries go in at the head, so for "voices=4 voices=8" a getter finds 8. The entry with 4
      // is never hit, and AsConfigCheckAllUsed then reports the list as invalid.
      entry->next = head->head;
      entry->key = key;
      entry->value = value;
      entry->useCount = 0;
      head->head = entry;
    }
  }
  if (list != nullptr) *list = head;
  return kAsOk;
}

int32_t AsConfigMeasure(const char* text, uint32_t* size) {
  Arena arena;
  AsArenaInit(&arena, nullptr);
  NUV_RETURN_IF_FAILED(AsConfigParseInto(&arena, text, nullptr));
  if (AsArenaFailed(&arena)) return kAsErrorConfig;
  if (size != nullptr) *size = AsArenaTotal(&arena);
  return kAsOk;
}

int32_t AsConfigParse(const char* text, void* buffer, uint32_t size, ConfigList** list) {
  uint32_t measured = 0;
  NUV_RETURN_IF_FAILED(AsConfigMeasure(text, &measured));
  // The buffer must have exactly the size from AsConfigMeasure for the same text. It must outlive
  // the list, which points into it.
  if (buffer == nullptr || size != measured) return kAsErrorInvalid;
  Arena arena;
  AsArenaInit(&arena, buffer);
  return AsConfigParseInto(&arena, text, list);
}

int32_t AsConfigGetInt(ConfigList* list, const char* key, int32_t fallback, int32_t* value) {
  const ConfigEntry* entry = Find(list, key);
  int32_t result = fallback;
  // The fallback is for an absent key only. A value that does not parse is an error and leaves
  // *value alone.
  if (entry != nullptr && !ParseInt(entry->value, &result)) return kAsErrorConfig;
  if (value != nullptr) *value = result;
  return kAsOk;
}

// Here the fallback comes last, after the output pointer, unlike in the integer and boolean
// getters.
int32_t AsConfigGetFloat(ConfigList* list, const char* key, float* value, float fallback) {
  const ConfigEntry* entry = Find(list, key);
  float result = fallback;
  if (entry != nullptr && !ParseFloat(entry->value, &result)) return kAsErrorConfig;
  if (value != nullptr) *value = result;
  return kAsOk;
}

int32_t AsConfigGetBool(ConfigList* list, const char* key, int32_t fallback, int32_t* value) {
  const ConfigEntry* entry = Find(list, key);
  int32_t result = fallback;
  if (entry != nullptr) {
    if (EqualsNoCase(entry->value, "true")) {
      result = 1;
    } else if (EqualsNoCase(entry->value, "false")) {
      result = 0;
    } else {
      int32_t number = 0;
      if (!ParseInt(entry->value, &number)) return kAsErrorConfig;
      // Any non-zero integer counts as true, so "-3" gives 1, while a word such as "yes" is an
      // error.
      result = number != 0 ? 1 : 0;
    }
  }
  if (value != nullptr) *value = result;
  return kAsOk;
}

int32_t AsConfigGetString(ConfigList* list, const char* key, const char* fallback, char* buffer,
                          size_t size) {
  const ConfigEntry* entry = Find(list, key);
  const char* source = entry != nullptr ? entry->value : fallback;
  if (buffer != nullptr && size > 0) {
    // A value longer than the buffer is cut and terminated, and the call still answers kAsOk. An
    // absent key without a fallback gives an empty string.
    tovKernelStrlcpy(buffer, source == nullptr ? "" : source, size);
  }
  return kAsOk;
}

int32_t AsConfigCheckAllUsed(const ConfigList* list) {
  if (list == nullptr) return kAsOk;
  for (const ConfigEntry* entry = list->head; entry != nullptr; entry = entry->next) {
    // Also true of a key that exists but was not asked for yet, so calling this before the last
    // getter rejects a valid text.
    if (entry->useCount < 1) return kAsErrorInvalid;
  }
  return kAsOk;
}

}  // namespace nuv

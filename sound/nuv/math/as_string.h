// String and memory routines of the library, over the platform's helpers.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace nuv {

void* AsMemcpy(void* dst, const void* src, size_t n);
void AsMemzero(void* dst, size_t n);
size_t AsStrlcpy(char* dst, const char* src, size_t size);
size_t AsStrlcat(char* dst, const char* src, size_t size);
int AsStrcmp(const char* a, const char* b);
// Bounded formatting that always ends the buffer with a 0: the platform's
// formatter gets size - 1 and the buffer's last byte is forced to 0.
int AsVsnprintf(char* dst, size_t size, const char* format, va_list args);
int AsSnprintf(char* dst, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
size_t AsStrlen(const char* text);
const char* AsStrchr(const char* text, char c);
// Lower-cases A to Z in place, at most n characters (and not past the end).
char* AsStrlower(char* text, size_t n);
// Compares case-insensitively over at most 128 characters of each.
int AsStrcasecmp(const char* a, const char* b);
// Skip spaces and tabs, an optional sign, digits (AsAtof: and an optional
// fraction; no exponent). Integers wrap at 32 bits.
int32_t AsAtoi(const char* text);
float AsAtof(const char* text);
// Skips leading blanks, copies up to the next delimiter into the bounded
// buffer, trims trailing blanks and answers the position past the
// delimiter (or the end of the text).
const char* AsSplitField(const char* text, char* buffer, size_t size, char delimiter = ',',
                         const char* blanks = " \t");

}  // namespace nuv

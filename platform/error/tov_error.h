// The host's stand-in for the printable form of result codes (TovErrorUser).
#pragma once

#include <cstddef>
#include <cstdint>

// Writes the short printable form of a code ("C1-2345-6" style) into buf;
// answers 0, or a negative code when buf is too small.
int32_t tovErrorFormatCode(int32_t code, char* buf, size_t size);

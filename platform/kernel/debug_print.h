// Where the debug print's text goes while no capture is alive. By default it
// is written to stderr; a program that must not spend its time on the
// terminal (a fuzz target, whose inputs make the libraries log on every run)
// installs a hook instead.
#pragma once

#include <cstddef>

namespace platform {

// Takes one call's formatted text (not zero-terminated). It may run on any
// thread, one call at a time.
using DebugPrintHook = void (*)(const char* text, size_t size);

// Installs `hook` (null: stderr again) and answers the one it replaces.
DebugPrintHook SetDebugPrintHook(DebugPrintHook hook);

// A hook that drops the text.
void DiscardDebugPrint(const char* text, size_t size);

}  // namespace platform

// Test hooks of the text system.
#pragma once

#include <cstdint>

namespace qel {

class TextQueue;

// Installs a queue without starting anything else (null removes it); the
// caller owns it. Only while the text system is not started.
void SetTextQueueForTesting(TextQueue* queue);
// The next TextObj makes no layout, as when its allocation fails.
void FailNextTextLayoutForTesting();
// Replaces the path conversion of the default image font path
// (tovAppMgrConvertPath); null restores it.
using TextPathConverter = int32_t (*)(const char* path, char* out, uint32_t size);
void SetTextPathConverterForTesting(TextPathConverter converter);
// Whether the next TextObj is to make no layout (and clears the request).
bool TakeTextLayoutFailureForTesting();

}  // namespace qel

// Test hooks of the text system.
#pragma once

namespace qel {

class TextQueue;

// Installs a queue without starting anything else (null removes it); the
// caller owns it. Only while the text system is not started.
void SetTextQueueForTesting(TextQueue* queue);
// The next TextObj makes no layout, as when its allocation fails.
void FailNextTextLayoutForTesting();
// Whether the next TextObj is to make no layout (and clears the request).
bool TakeTextLayoutFailureForTesting();

}  // namespace qel

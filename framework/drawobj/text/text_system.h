// The text system: the process-wide objects every text object and layout
// pass reaches without being handed them, and its start-up and shut-down.
//
// The two shared locks exist for the whole program (text objects may be
// made before TextStart and after TextTerm). The text queue, the text
// surface cache and the text thread with its glyph sources exist from
// TextStart to TextTerm; while the system is not started GetTextQueue
// answers null and text objects keep their work requested.
//
// TextStart and TextTerm run on the thread of the graphics start-up and
// shut-down; the graphics layer reaches them through its text seam, which
// RegisterTextSeam fills.
#pragma once

#include <cstdint>

#include "framework/graphics/surface/text_start_params.h"
#include "framework/runtime/string/string.h"

namespace qel {

class FontRasterizer;
class RecursiveMutex;
class TextQueue;
class TextSurfaceCache;
class TextThread;

// The default emoji image font, converted to an openable path at start-up.
inline constexpr const char* kDefaultImageFontPath = "vs0:data/external/font/emoji/imagefont.bin";

// "TovQelTextGraphicsMutex", shared by every TextGraphics.
RecursiveMutex& GetTextGraphicsLock();
// "TovQelTextLayoutMutex", shared by every TextLayout.
RecursiveMutex& GetTextLayoutLock();
// Null while the text system is not started.
TextQueue* GetTextQueue();
TextSurfaceCache* GetTextSurfaceCache();
// A new system-font rasterizer behind a cache of its glyph metrics, or null
// when out of memory.
FontRasterizer* CreateTextRasterizer();
// A new image font from the stored data, else from the stored path when it
// is not empty, else null.
FontRasterizer* CreateEmojiFont();
// The stored image font path (empty: none).
const String& GetImageFontPath();
// The text thread, or null.
TextThread* GetTextThread();

// Starts the font system, the queue, the surface cache, the thread's glyph
// sources and the thread. 0 or positive on success; kTextErrorNoMemory when
// the queue, the cache or the thread's rasterizer cannot be made; the
// thread start's negative code. A failure tears down what was made.
[[nodiscard]] int32_t TextStart(const TextStartParams& params);
// Safe after a failed or half-done start; TextStart may run again after it.
void TextTerm();
[[nodiscard]] int32_t StartTextThread();
// Waits for the running pass, if any, and the thread's end.
void StopTextThread();

// Puts TextStart and TextTerm into the graphics layer's text seam.
void RegisterTextSeam();

}  // namespace qel

// Forward declarations of the draw-object library's types, for headers that
// only pass them around by pointer or reference. A header includes this
// instead of the type's own header, or of a declaration written by hand.
#pragma once

namespace qel {

// font/
class FontPortFile;
class VyrGlyphCache;
struct SysCharInfo;
struct SysFontEngine;
struct SysFontEngineFaces;
struct SysFontFace;
struct SysFontHandle;
struct SysFontInfo;
struct SysFontLibrary;
struct SysFontLibraryParams;
struct SysFontStyle;
struct SysGlyphBuffer;
struct SysGlyphCacheOps;
struct SysGlyphKey;

}  // namespace qel

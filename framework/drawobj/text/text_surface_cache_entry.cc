/*
 * Ties a rendered surface to the style, text and id it came from, holding one surface reference
 * from construction to destruction.
 */
#include "framework/drawobj/text/text_surface_cache_entry.h"

#include "framework/graphics/surface/surface.h"

namespace qel {

TextSurfaceCacheEntry::TextSurfaceCacheEntry(const SharedRef<TextStyle>& style_ref,
                                             const char16_t* characters, uint32_t count,
                                             uint32_t text_id, Surface* rendered)
    : style(style_ref), id(text_id), surface(rendered) {
  // A first character of zero counts as no text, whatever the count says.
  if (characters != nullptr && count > 0 && characters[0] != 0) {
    text = WString(characters, count);
  }
  if (surface != nullptr) surface->AddRef();
}

TextSurfaceCacheEntry::~TextSurfaceCacheEntry() {
  if (surface != nullptr) surface->Release();
}

}  // namespace qel

// MapPageHost: what the map core needs of the web view its page runs in
// (the map canvas): loading a URL and going away with its owner.
#pragma once

#include <cstdint>

namespace qel::widget {

class MapPageHost {
 public:
  virtual ~MapPageHost() = default;
  // Loads a zero-terminated URL; the web view's result (0x80AF0001 for the
  // empty text).
  [[nodiscard]] virtual int32_t LoadMapUrl(const char* url) = 0;
  // Destroys the web view (as a widget of its parent).
  virtual void DestroyMapPage() = 0;
};

}  // namespace qel::widget

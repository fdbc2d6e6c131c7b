// MapScriptBridge: turns the map core's command record into script calls
// of the map page. Each command is printed with the format of its kind and
// wrapped into javascript:jscallnativebinder('...'); which the core loads
// into the map canvas like any page URL.
#pragma once

#include <cstdint>

#include "framework/runtime/heap/global_heap.h"

namespace qel::widget {

class MapCommand;
class MapCore;

inline constexpr char kMapPageUrl[] = "file:///mapview/loadmapview.htm";
inline constexpr char kMapCallPrefix[] = "javascript:jscallnativebinder('";
// The URL buffer, prefix and close included.
inline constexpr uint32_t kMapCommandUrlSize = 102400;
// The prefix without its quote: every command text brings its own quotes.
inline constexpr uint32_t kMapCommandTextOffset = 30;

enum class MapCommandKind : uint32_t {
  kMapState = 0,
  kMarkerList = 1,
  kZoom = 2,
  kPolyline = 3,
  kCircle = 4,
  kDirectionSteps = 5,
};

class MapScriptBridge : public GlobalHeapObject {
 public:
  explicit MapScriptBridge(MapCore* core) : core_(core) {}
  MapScriptBridge(const MapScriptBridge&) = delete;
  MapScriptBridge& operator=(const MapScriptBridge&) = delete;

  [[nodiscard]] int32_t LoadMapPage();
  // Builds the command of `kind`, loads it and answers the load's result.
  // A command that cannot be built loads the empty URL, which fails.
  [[nodiscard]] int32_t Send(const MapCommand* command, uint32_t kind);

  // The builders: on success *url is a zero-terminated URL in a buffer of
  // kMapCommandUrlSize bytes from the global heap (free it with GlobalFree)
  // and *length its length. kMapNoCommandText without a command (or without
  // the polyline or circle the kind prints) or when printing fails,
  // kMapNoMemory without heap room; *url is then null.
  [[nodiscard]] static int32_t BuildMapState(const MapCommand* command, bool long_form,
                                             char** url, uint32_t* length);
  [[nodiscard]] static int32_t BuildZoom(const MapCommand* command, char** url, uint32_t* length);
  [[nodiscard]] static int32_t BuildPolyline(const MapCommand* command, char** url,
                                             uint32_t* length);
  [[nodiscard]] static int32_t BuildCircle(const MapCommand* command, char** url,
                                           uint32_t* length);
  [[nodiscard]] static int32_t BuildDirectionSteps(const MapCommand* command, char** url,
                                                   uint32_t* length);
  // The builder of `kind`; kMapNoCommandText for a kind that has none.
  [[nodiscard]] static int32_t Build(const MapCommand* command, uint32_t kind, char** url,
                                     uint32_t* length);

 private:
  MapCore* core_;  // borrowed: the core owns the bridge
};

}  // namespace qel::widget

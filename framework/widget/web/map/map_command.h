// MapCommand: the map core's command record, from which every script
// command to the map page is printed (see MapScriptBridge), with the
// records it points at. -200.0 stands for "no coordinate" and is sent as
// printed.
#pragma once

#include <cstdint>

#include "framework/runtime/heap/global_heap.h"

namespace qel::widget {

inline constexpr double kMapNoCoordinate = -200.0;
inline constexpr int32_t kMapMinZoomLevel = 2;
inline constexpr int32_t kMapMaxZoomLevel = 21;

int32_t ClampMapZoomLevel(int32_t level);

// A marker on the map. Every marker made takes the next value of one
// process-wide counter as its id (the first marker of the process gets 1).
class MapMarker : public GlobalHeapObject {
 public:
  MapMarker();
  ~MapMarker();
  MapMarker(const MapMarker&) = delete;
  MapMarker& operator=(const MapMarker&) = delete;

  // Frees both texts and sets the coordinates back to "none".
  void Clear();
  // Copies the text (null clears it); false when the heap has no room, and
  // the old text stays.
  bool SetImage(const char* text);
  bool SetPopup(const char* text);
  const char* image() const { return image_; }
  const char* popup() const { return popup_; }

  // The id the most recent marker of the process was given.
  static uint32_t LastIssuedId();

  uint8_t draggable = 0;
  uint8_t reserved_a = 0;
  uint8_t show_popup = 0;
  uint8_t reserved_b = 0;
  double latitude = kMapNoCoordinate;
  double longitude = kMapNoCoordinate;
  uint32_t reserved_c = 0;
  uint32_t reserved_d = 0;
  uint32_t id = 0;
  uint8_t visible = 0;
  uint8_t centre = 0;
  uint32_t icon_id = 0;
  uint32_t reserved_e = 0;

 private:
  char* image_ = nullptr;  // owned
  char* popup_ = nullptr;  // owned
};

// A singly linked list of borrowed markers; item i is found by walking.
struct MapMarkerNode {
  MapMarker* marker = nullptr;
  MapMarkerNode* next = nullptr;
};

struct MapMarkerList {
  uint8_t fit_bounds = 0;
  MapMarkerNode* first = nullptr;
  int32_t count = 0;
  int32_t selected = 0;

  // The marker of item `index`, or null past the list's end.
  MapMarker* At(int32_t index) const;
};

struct MapPoint {
  double latitude = 0.0;
  double longitude = 0.0;
};

struct MapPolyline {
  char stroke_colour[8] = {};
  float stroke_opacity = 0.0f;
  int32_t stroke_weight = 0;
  const MapPoint* points = nullptr;
  int32_t point_count = 0;
  int32_t z_index = 0;
  int32_t id = 0;
};

struct MapCircle {
  double latitude = 0.0;
  double longitude = 0.0;
  int32_t radius = 0;
  float fill_opacity = 0.0f;
  char fill_colour[8] = {};
  char stroke_colour[8] = {};
  float stroke_opacity = 0.0f;
  int32_t stroke_weight = 0;
  int32_t z_index = 0;
  int32_t id = 0;
};

// One step of a route: the encoded points and levels texts are borrowed;
// the lengths are the texts' lengths.
struct MapStep {
  uint32_t points_length = 0;
  uint32_t levels_length = 0;
  const char* points = nullptr;
  const char* levels = nullptr;
  double latitude = 0.0;
  double longitude = 0.0;
};

struct MapSteps {
  int32_t count = 0;
  const MapStep* steps = nullptr;
};

struct MapZoomCentre {
  int32_t x = 0;
  int32_t y = 0;
};

class MapCommand : public GlobalHeapObject {
 public:
  MapCommand() = default;
  ~MapCommand();
  MapCommand(const MapCommand&) = delete;
  MapCommand& operator=(const MapCommand&) = delete;

  // Copies the language text (null clears it); false when the heap has no
  // room, and the old text stays.
  bool SetLanguage(const char* text);
  const char* language() const { return language_; }

  double centre_latitude = kMapNoCoordinate;
  double centre_longitude = kMapNoCoordinate;
  double position_latitude = kMapNoCoordinate;
  double position_longitude = kMapNoCoordinate;
  uint32_t map_type = 0;
  MapMarker marker;
  float marker_a = 0.0f;
  uint32_t atomic_id = 0;
  uint32_t direction_mode = 0;
  uint32_t step_index = 0;
  uint32_t marker_visible = 1;
  uint32_t function_id = 0;
  double from_latitude = kMapNoCoordinate;
  double from_longitude = kMapNoCoordinate;
  double to_latitude = kMapNoCoordinate;
  double to_longitude = kMapNoCoordinate;
  uint32_t height = 0;
  uint32_t width = 0;
  uint32_t marker_id = 0;
  const MapMarkerList* marker_list = nullptr;  // borrowed
  MapMarker flag;
  const MapPolyline* polyline = nullptr;  // borrowed
  const MapCircle* circle = nullptr;      // borrowed
  const char* points = nullptr;           // borrowed
  const char* levels = nullptr;           // borrowed
  const char* url = nullptr;              // borrowed
  MapZoomCentre zoom_centre;
  MapZoomCentre new_zoom_centre;
  const MapSteps* steps = nullptr;  // borrowed
  int32_t zoom_level = kMapMinZoomLevel;
  int32_t current_zoom_level = kMapMinZoomLevel;

 private:
  char* language_ = nullptr;  // owned
};

}  // namespace qel::widget

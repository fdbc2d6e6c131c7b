/*
 * Manages the owned texts of the command record and its markers, issues marker ids and bounds zoom
 * levels. The text setters share one routine that copies first and frees afterwards.
 */
#include "framework/widget/web/map/map_command.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace qel::widget {

namespace {

std::atomic<uint32_t> marker_counter{0};

// Replaces `*slot` by a heap copy of `text`; false (and `*slot` kept) when
// the heap has no room.
bool AssignText(char** slot, const char* text) {
  char* copy = nullptr;
  if (text != nullptr) {
    const size_t length = std::strlen(text);
    copy = static_cast<char*>(GlobalAlloc(length + 1));
    if (copy == nullptr) return false;
    std::memcpy(copy, text, length + 1);
  }
  // Freed only once the copy exists, so a failure keeps the old text and a caller may pass the
  // slot's own text.
  GlobalFree(*slot);
  *slot = copy;
  return true;
}

}  // namespace

// Level 25 becomes 21 and level 0 becomes 2.
int32_t ClampMapZoomLevel(int32_t level) {
  return std::clamp(level, kMapMinZoomLevel, kMapMaxZoomLevel);
}

// A MapCommand holds two markers, so making one uses up two ids.
MapMarker::MapMarker() : id(marker_counter.fetch_add(1, std::memory_order_relaxed) + 1) {}

MapMarker::~MapMarker() { Clear(); }

void MapMarker::Clear() {
  GlobalFree(image_);
  image_ = nullptr;
  GlobalFree(popup_);
  popup_ = nullptr;
  latitude = kMapNoCoordinate;
  longitude = kMapNoCoordinate;
}

bool MapMarker::SetImage(const char* text) { return AssignText(&image_, text); }

bool MapMarker::SetPopup(const char* text) { return AssignText(&popup_, text); }

uint32_t MapMarker::LastIssuedId() { return marker_counter.load(std::memory_order_relaxed); }

MapMarker* MapMarkerList::At(int32_t index) const {
  if (index < 0) return nullptr;
  const MapMarkerNode* node = first;
  // Index 2 follows two links; the walk ends at a null link and does not consult count.
  for (int32_t i = 0; node != nullptr && i < index; ++i) node = node->next;
  return node != nullptr ? node->marker : nullptr;
}

MapCommand::~MapCommand() {
  GlobalFree(language_);
  language_ = nullptr;
  // Clear leaves the text pointers null, so the markers' own destructors, which call it again,
  // free nothing twice.
  marker.Clear();
  flag.Clear();
  centre_latitude = centre_longitude = kMapNoCoordinate;
  position_latitude = position_longitude = kMapNoCoordinate;
  from_latitude = from_longitude = kMapNoCoordinate;
  to_latitude = to_longitude = kMapNoCoordinate;
}

bool MapCommand::SetLanguage(const char* text) { return AssignText(&language_, text); }

}  // namespace qel::widget

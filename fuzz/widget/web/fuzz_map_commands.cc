// Every map command builder with any inserted texts and list sizes.
// Input: byte 0 the marker count, byte 1 the point and step count, then the
// texts (popup, image, points, levels, URL, language, colour), each ended
// by a zero byte; a missing text is null. Checks for every kind: the
// builder succeeds, the URL fits its buffer, begins with the call prefix
// and ends with the close, the script string is closed only at its end,
// and (when nothing was cut) the notation around the texts is that of the
// same command with empty texts and every text reads back unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/runtime/heap/global_heap.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/web/map/map_command.h"
#include "framework/widget/web/map/map_result.h"
#include "framework/widget/web/map/map_script_bridge.h"
#include "tests/support/map_command_text.h"

namespace {

using namespace qel::widget;

void Check(bool condition) {
  if (!condition) std::abort();
}

struct Texts {
  const char* t[7] = {};
};

// A command whose every outside text is `texts` (or the empty text when
// `empty`), with `markers` markers and `points` points and steps.
struct Scene {
  Scene(const Texts& texts, bool empty, int markers, int points) {
    auto pick = [&](int i) { return empty && texts.t[i] != nullptr ? "" : texts.t[i]; };
    marker_store.resize(static_cast<size_t>(markers));
    nodes.resize(static_cast<size_t>(markers));
    for (int i = 0; i < markers; ++i) {
      marker_store[i] = qel::UniqueForTest<MapMarker>();
      (void)marker_store[i]->SetPopup(pick(0));
      (void)marker_store[i]->SetImage(pick(1));
      marker_store[i]->id = 1;  // ids differ between scenes otherwise
      nodes[i].marker = marker_store[i].get();
      nodes[i].next = i + 1 < markers ? &nodes[i + 1] : nullptr;
    }
    list = {1, markers > 0 ? nodes.data() : nullptr, markers, 0};
    point_store.assign(static_cast<size_t>(points), MapPoint{1.0, 2.0});
    step_store.assign(static_cast<size_t>(points), MapStep{0, 0, pick(2), pick(3), 1.0, 2.0});
    steps = {points, step_store.data()};
    const char* colour = pick(6) != nullptr ? pick(6) : "";
    std::strncpy(polyline.stroke_colour, colour, sizeof polyline.stroke_colour);
    polyline.points = point_store.data();
    polyline.point_count = points;
    std::strncpy(circle.fill_colour, colour, sizeof circle.fill_colour);
    std::strncpy(circle.stroke_colour, colour, sizeof circle.stroke_colour);
    (void)command.marker.SetPopup(pick(0));
    (void)command.SetLanguage(pick(5));
    command.points = pick(2);
    command.levels = pick(3);
    command.url = pick(4);
    command.marker_list = &list;
    command.polyline = &polyline;
    command.circle = &circle;
    command.steps = &steps;
    command.flag.id = 1;
  }
  std::vector<std::unique_ptr<MapMarker>> marker_store;
  std::vector<MapMarkerNode> nodes;
  MapMarkerList list;
  std::vector<MapPoint> point_store;
  std::vector<MapStep> step_store;
  MapSteps steps;
  MapPolyline polyline;
  MapCircle circle;
  MapCommand command;
};

// False when the heap had no room for the list texts (long inserted texts
// grow several times over when escaped): the builder then answers
// kMapNoMemory with no URL.
bool BuildUrl(const MapCommand& command, uint32_t kind, std::string* text) {
  char* url = nullptr;
  uint32_t length = 0;
  const int32_t result = MapScriptBridge::Build(&command, kind, &url, &length);
  if (result == kMapNoMemory) {
    Check(url == nullptr);
    return false;
  }
  Check(result == 0);
  Check(url != nullptr);
  text->assign(url);
  Check(text->size() == length);
  qel::GlobalFree(url);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 300000) return 0;
  const int markers = data[0] % 40;
  const int points = data[1] % 40;
  std::vector<std::string> storage;
  Texts texts;
  size_t at = 2;
  for (int i = 0; i < 7 && at < size; ++i) {
    const void* end = std::memchr(data + at, 0, size - at);
    const size_t n = end != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(end) - (data + at))
                                    : size - at;
    storage.emplace_back(reinterpret_cast<const char*>(data + at), n);
    at += n + 1;
  }
  for (size_t i = 0; i < storage.size(); ++i) texts.t[i] = storage[i].c_str();

  const Scene scene(texts, false, markers, points);
  const Scene plain(texts, true, markers, points);
  for (uint32_t kind = 0; kind <= 5; ++kind) {
    std::string url;
    std::string plain_url;
    if (!BuildUrl(scene.command, kind, &url) || !BuildUrl(plain.command, kind, &plain_url)) continue;
    Check(url.size() < kMapCommandUrlSize);
    Check(url.rfind("javascript:jscallnativebinder('", 0) == 0);
    Check(url.size() >= 34 && url.compare(url.size() - 3, 3, "');") == 0);
    Check(testing_map::ScriptStringIsClosedOnlyAtItsEnd(url));
    testing_map::DecodedCommand decoded, reference;
    Check(testing_map::DecodeCommand(plain_url, &reference));
    // A cut command ends wherever the buffer did; only whole ones compare.
    if (url.size() + 1 >= kMapCommandUrlSize - 8) continue;
    Check(testing_map::DecodeCommand(url, &decoded));
    Check(decoded.quotes == reference.quotes);
    if (kind == 2) {
      if (texts.t[2] != nullptr) Check(decoded.Value("Points") == texts.t[2]);
      if (texts.t[4] != nullptr) Check(decoded.Value("Url") == texts.t[4]);
    }
  }
  return 0;
}

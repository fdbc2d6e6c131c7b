// MapCore ("_MapCore"): joins a map view to the map page that runs in its
// canvas. It loads the page once the canvas's web view is ready, sends
// commands to it as script calls (MapScriptBridge) and reads the page's
// "##" messages: events (the map moved, the zoom level changed, a marker
// was touched) and answers to commands, which complete the waiting calls
// of the pending-call table. What the view learns goes to its map listener.
//
// The core's lock serialises building and sending commands with reads of
// the zoom level; message and page-event dispatch take only the queue's
// mutex, around the pending-call table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/runtime/heap/global_heap.h"
#include "framework/widget/web/map/map_call_queue.h"
#include "framework/widget/web/map/map_client.h"
#include "framework/widget/web/map/map_command.h"

namespace qel {
class Mutex;
}  // namespace qel

namespace qel::widget {

class MapListener;
class MapPageHost;
class MapScriptBridge;
class Mapview;

inline constexpr char kMapCoreName[] = "_MapCore";
inline constexpr uint32_t kMapZoomFunction = 269;
inline constexpr uint32_t kMapZoomToLevelFunction = 270;
inline constexpr uint32_t kMapDirectionStepsFunction = 1434;
inline constexpr uint32_t kMapCountryFunction = 1564;
// The hooks' "no value" argument.
inline constexpr int32_t kMapHookNoValue = -3;

class MapCore : public MapClient, public GlobalHeapObject {
 public:
  // Makes the core with its canvas, a child of `owner` sized like it.
  explicit MapCore(Mapview* owner);
  // The same over a page host the caller keeps (and destroys).
  MapCore(Mapview* owner, MapPageHost* page);
  ~MapCore() override;
  MapCore(const MapCore&) = delete;
  MapCore& operator=(const MapCore&) = delete;

  // Zoom commands: the level (kept in 2..21) becomes the command record's
  // level and current level, with the zoom centres (null: unchanged), sent
  // as function 269 (A) or 270 (B); 4 without a bridge, else the send's
  // result.
  [[nodiscard]] virtual int32_t SendZoomA(int32_t level, const MapZoomCentre* centre,
                                          const MapZoomCentre* new_centre);  // 21
  [[nodiscard]] virtual int32_t SendZoomB(int32_t level, const MapZoomCentre* centre,
                                          const MapZoomCentre* new_centre);  // 22
  // A message of the page; 1 handled, 0 not (the page's confirm result).
  [[nodiscard]] virtual int32_t OnScriptMessage(const char* text, size_t length);  // 23
  virtual void OnPageEvent(const MapPageEvent& event);                            // 24
  virtual MapListener* GetMapListener();                                          // 25
  virtual Mapview* GetOwner() { return owner_; }                                  // 26
  // The command record's current level; 4 for a null out.
  [[nodiscard]] virtual int32_t GetZoomLevel(uint32_t* level);  // 27

  // Sends a route's steps (function 1434); always 0, sent or not.
  [[nodiscard]] int32_t SendDirectionSteps(const MapSteps* steps);
  // Loads a URL (the map page or a command) into the canvas; 0x80AF0001
  // without one.
  [[nodiscard]] int32_t LoadPage(const char* text);

  const MapCommand& command() const { return command_; }
  MapScriptBridge* bridge() const { return bridge_; }
  MapPageHost* page() const { return page_; }
  MapCallQueue& queue() { return queue_; }

  // Whether any map page of the process has finished loading.
  static bool PageReady();
  static void ResetPageReadyForTesting();

 private:
  void Build(Mapview* owner);
  int32_t SendZoom(int32_t level, const MapZoomCentre* centre, const MapZoomCentre* new_centre,
                   uint32_t function_id);
  // The event of a message: true when its kind is known.
  bool HandleEvent(int32_t kind, const class MapMessage& message);
  void ReportZoomLevel(const class MapMessage& message);
  void HandleCommonAnswer(const class MapMessage& message);
  void HandleCountryAnswer(const class MapMessage& message);
  void Lock();
  void Unlock();

  Mutex* lock_ = nullptr;  // owned; null: commands run without the lock
  MapCallQueue queue_;
  MapScriptBridge* bridge_ = nullptr;  // owned
  MapCommand command_;
  Mapview* owner_ = nullptr;
  MapPageHost* page_ = nullptr;
  bool owns_page_ = false;
};

}  // namespace qel::widget

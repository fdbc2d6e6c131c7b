/*
 * Drives the map page from the native side. Senders fill the one command_ record under the core's
 * lock and hand it to the bridge. Load events come back through OnPageEvent, which renews the
 * bridge, loads the page and tells the listener. The page's messages come back through
 * OnScriptMessage, which can treat one message both as an event for the view and listener and as
 * the answer to a pending call. Answers are completed under the queue's mutex, which is separate
 * from the core's lock.
 */
#include "framework/widget/web/map/map_core.h"

#include <atomic>
#include <cstring>
#include <new>

#include "framework/runtime/sync/mutex.h"
#include "framework/widget/web/map/map_canvas_factory.h"
#include "framework/widget/web/map/map_country_table.h"
#include "framework/widget/web/map/map_listener.h"
#include "framework/widget/web/map/map_message.h"
#include "framework/widget/web/map/map_page_host.h"
#include "framework/widget/web/map/map_pending_calls.h"
#include "framework/widget/web/map/map_result.h"
#include "framework/widget/web/map/map_script_bridge.h"
#include "framework/widget/web/map/mapview.h"

namespace qel::widget {

namespace {

// Shared by all cores of the process and cleared only by ResetPageReadyForTesting, so once one
// page has finished, later cores report neither loading nor ready.
std::atomic<bool> page_ready{false};

// The event kinds the page sends.
enum EventKind : int32_t {
  kEventNone = 0,
  kEventMarkerTouched = 1,
  kEventItemTouched = 2,
  kEventPoint = 3,
  kEventPosition = 4,
  kEventAcknowledged = 5,
  kEventTraceB = 6,
  kEventCentre = 15,
  kEventZoomLevel = 16,
  kEventTraceF = 22,
  kEventQuiet = 99,
  kEventTraceD = 100,
  kEventTraceE = 101,
  kEventDone = 200,
};

// The functions whose answers complete a pending call.
bool IsCommonAnswer(int32_t function) {
  static constexpr int32_t kSingles[] = {144, 145, 160, 282, 298, 299, 314, 315,
                                         1562, 1563, 1882, 1883};
  struct Range {
    int32_t first, last;
  };
  static constexpr Range kRanges[] = {{117, 120}, {209, 211}, {215, 217}, {266, 270},
                                      {330, 333}, {1434, 1436}};
  for (int32_t single : kSingles) {
    if (function == single) return true;
  }
  for (const Range& range : kRanges) {
    if (function >= range.first && function <= range.last) return true;
  }
  return false;
}

}  // namespace

MapCore::MapCore(Mapview* owner) {
  // The canvas is handed this core and may raise page events as it starts, so the queue's owner,
  // the lock and the bridge must be in place before it is made.
  Build(owner);
  page_ = CreateMapCanvas(owner, this);
  owns_page_ = page_ != nullptr;
}

MapCore::MapCore(Mapview* owner, MapPageHost* page) {
  Build(owner);
  // The page stays the caller's: owns_page_ is set only by the other constructor, and the
  // destructor destroys an owned page only.
  page_ = page;
}

void MapCore::Build(Mapview* owner) {
  owner_ = owner;
  queue_.SetOwner(this);
  lock_ = static_cast<Mutex*>(GlobalAlloc(sizeof(Mutex)));
  // When the allocation fails lock_ stays null, and Lock and Unlock then do nothing.
  if (lock_ != nullptr) new (lock_) Mutex(kMapCoreName, 0);
  GlobalPtr<MapScriptBridge> made_bridge = MakeGlobal<MapScriptBridge>(this);
  bridge_ = made_bridge ? made_bridge.Detach() : nullptr;
}

MapCore::~MapCore() {
  if (lock_ != nullptr) {
    lock_->~Mutex();
    GlobalFree(lock_);
    lock_ = nullptr;
  }
  // The page goes before the bridge, so an event raised while it shuts down does not meet a
  // deleted bridge.
  if (owns_page_ && page_ != nullptr) page_->DestroyMapPage();
  page_ = nullptr;
  delete bridge_;
  bridge_ = nullptr;
}

void MapCore::Lock() {
  if (lock_ != nullptr) lock_->Lock();
}

void MapCore::Unlock() {
  if (lock_ != nullptr) lock_->Unlock();
}

bool MapCore::PageReady() { return page_ready.load(); }

void MapCore::ResetPageReadyForTesting() { page_ready.store(false); }

int32_t MapCore::SendZoom(int32_t level, const MapZoomCentre* centre,
                          const MapZoomCentre* new_centre, uint32_t function_id) {
  Lock();
  int32_t rc = kMapNoBridge;
  if (bridge_ != nullptr) {
    // Level 30 is sent as 21. The current level takes the requested value at once, before the page
    // answers and whatever Send returns; a later zoom report from the page replaces it.
    command_.zoom_level = ClampMapZoomLevel(level);
    command_.current_zoom_level = command_.zoom_level;
    // A null centre keeps the one left in the record by an earlier command.
    if (centre != nullptr) command_.zoom_centre = *centre;
    if (new_centre != nullptr) command_.new_zoom_centre = *new_centre;
    command_.function_id = function_id;
    rc = bridge_->Send(&command_, static_cast<uint32_t>(MapCommandKind::kZoom));
  }
  Unlock();
  return rc;
}

int32_t MapCore::SendZoomA(int32_t level, const MapZoomCentre* centre,
                           const MapZoomCentre* new_centre) {
  return SendZoom(level, centre, new_centre, kMapZoomFunction);
}

int32_t MapCore::SendZoomB(int32_t level, const MapZoomCentre* centre,
                           const MapZoomCentre* new_centre) {
  return SendZoom(level, centre, new_centre, kMapZoomToLevelFunction);
}

int32_t MapCore::SendDirectionSteps(const MapSteps* steps) {
  Lock();
  if (bridge_ != nullptr) {
    command_.steps = steps;
    command_.function_id = kMapDirectionStepsFunction;
    (void)bridge_->Send(&command_, static_cast<uint32_t>(MapCommandKind::kDirectionSteps));
    // The step data is borrowed from the caller for the length of Send, so the record must not
    // keep pointers to it or to the texts. The result is kMapOk even when there was no bridge or
    // the send failed.
    command_.points = nullptr;
    command_.levels = nullptr;
    command_.steps = nullptr;
  }
  Unlock();
  return kMapOk;
}

// Reads the level kept in the record without asking the page; kMapNoBridge here means that `level`
// was null.
int32_t MapCore::GetZoomLevel(uint32_t* level) {
  Lock();
  int32_t rc = kMapNoBridge;
  if (level != nullptr) {
    *level = static_cast<uint32_t>(command_.current_zoom_level);
    rc = kMapOk;
  }
  Unlock();
  return rc;
}

int32_t MapCore::LoadPage(const char* text) {
  const int32_t rc = page_ != nullptr ? page_->LoadMapUrl(text) : kMapMissingObject;
  if (rc != kMapOk) MapLog("cannot load the map page", rc);
  return rc;
}

MapListener* MapCore::GetMapListener() {
  return owner_ != nullptr ? owner_->map_listener() : nullptr;
}

void MapCore::OnPageEvent(const MapPageEvent& event) {
  switch (event.code) {
    case 0: {
      // A new web view gets a fresh bridge, and the page is loaded only when that bridge could be
      // made. Events with code 0 can come more than once, so the old bridge is deleted first.
      delete bridge_;
      GlobalPtr<MapScriptBridge> made_bridge = MakeGlobal<MapScriptBridge>(this);
      bridge_ = made_bridge ? made_bridge.Detach() : nullptr;
      if (bridge_ != nullptr) (void)LoadPage(kMapPageUrl);
      break;
    }
    case 2:
      if (!page_ready.load()) {
        if (MapListener* listener = GetMapListener()) listener->OnMapPageLoading(owner_);
      }
      break;
    case 3: {
      bool expected = false;
      // The canvas posts code 3 from more than one engine callback, so one load can finish twice
      // here; the exchange lets only the first through to the listener.
      if (page_ready.compare_exchange_strong(expected, true)) {
        if (MapListener* listener = GetMapListener()) listener->OnMapPageReady(owner_);
      }
      break;
    }
    default:
      break;
  }
}

// The record keeps the bounded level while the listener hears the raw one: for 25 it stores 21 and
// reports 25. A level equal to the last one is not reported again, and the last level is updated
// even without a listener, so one attached later hears nothing until the level changes.
// MapviewTraceG runs for repeats too.
void MapCore::ReportZoomLevel(const MapMessage& message) {
  const int32_t level = message.Int(kMapFieldZoomLevel);
  command_.current_zoom_level = ClampMapZoomLevel(level);
  if (static_cast<uint32_t>(level) != queue_.last_reported_level) {
    if (MapListener* listener = GetMapListener()) listener->OnMapZoomLevel(owner_, level);
    queue_.last_reported_level = static_cast<uint32_t>(level);
  }
  if (owner_ != nullptr) owner_->MapviewTraceG();
}

// The result says whether the kind is known, not whether something was done: a marker touch
// without an index, or without a view, still gives true.
bool MapCore::HandleEvent(int32_t kind, const MapMessage& message) {
  const int32_t x = message.Int(kMapFieldPointX);
  const int32_t y = message.Int(kMapFieldPointY);
  const bool has_index = message.Has(kMapFieldIndex);
  const int32_t index = message.Int(kMapFieldIndex);
  Mapview* view = owner_;
  switch (kind) {
    case kEventMarkerTouched:
      // A marker's index goes in the third argument and an item's in the fourth; kMapHookNoValue
      // fills the other, which is how the view tells them apart.
      if (has_index && view != nullptr) view->MapviewTraceC(x, y, index, kMapHookNoValue);
      return true;
    case kEventItemTouched:
      if (has_index && view != nullptr) view->MapviewTraceC(x, y, kMapHookNoValue, index);
      return true;
    case kEventPoint:
      if (view != nullptr) (void)view->MapviewTraceA(x, y, index);
      return true;
    case kEventPosition:
      if (has_index && view != nullptr) {
        (void)view->MapviewTraceA(x, y, index);
        view->SetPosition(message.Real(kMapFieldLatitude), message.Real(kMapFieldLongitude));
      }
      return true;
    case kEventAcknowledged:
    case kEventDone:
    case kEventQuiet:
      return true;
    case kEventTraceB:
      if (view != nullptr) view->MapviewTraceB();
      return true;
    case kEventTraceF:
      if (view != nullptr) view->MapviewTraceF();
      return true;
    case kEventTraceE:
      if (view != nullptr) view->MapviewTraceE();
      return true;
    case kEventTraceD:
      if (view != nullptr) view->MapviewTraceD();
      return true;
    case kEventCentre:
      command_.centre_latitude = message.Real(kMapFieldLatitude);
      command_.centre_longitude = message.Real(kMapFieldLongitude);
      // The listener gets the record with the new centre but still the previous zoom level, since
      // ReportZoomLevel runs after it.
      if (MapListener* listener = GetMapListener()) listener->OnMapCentre(view, &command_);
      ReportZoomLevel(message);
      return true;
    case kEventZoomLevel:
      ReportZoomLevel(message);
      return true;
    default:
      return false;
  }
}

void MapCore::HandleCommonAnswer(const MapMessage& message) {
  const int32_t serial = message.Int(kMapFieldSerial);
  const int32_t status = message.Int(kMapFieldStatus);
  // The fields are read beforehand, so the mutex is held just for the table's work.
  queue_.Locked([&] { MapPendingCalls::CompleteAnswer(serial, status); });
}

void MapCore::HandleCountryAnswer(const MapMessage& message) {
  const char* country = message.Country();
  // Without a country text the pending-call table is not touched.
  if (country == nullptr) return;
  const uint32_t result = MapCountryAnswer(country);
  const int32_t serial = message.Int(kMapFieldSerial);
  const int32_t status = message.Int(kMapFieldStatus);
  queue_.Locked([&] { MapPendingCalls::CompleteCountry(serial, status, result); });
}

// Gives 1 when the message was taken and 0 when not; the canvas passes this number to the page as
// the answer to its confirm request. Running out of memory also gives 1.
int32_t MapCore::OnScriptMessage(const char* text, size_t length) {
  if (text == nullptr) length = 0;
  char* copy = static_cast<char*>(GlobalAlloc(length + 1));
  if (copy == nullptr) {
    MapLog("cannot copy a map page message", kMapNoMemory);
    return 1;
  }
  if (length != 0) std::memcpy(copy, text, length);
  // The text need not end in a zero byte, since the copy has room for one more; null text becomes
  // an empty message.
  copy[length] = '\0';
  const MapMessage message(copy, length);
  GlobalFree(copy);

  // The event field is required even for a plain answer, which can carry kind 0 to skip the event
  // step.
  if (!message.Has(kMapFieldEvent)) return 0;
  const int32_t kind = message.Int(kMapFieldEvent);
  const bool event_handled = kind != kEventNone && HandleEvent(kind, message);
  const int32_t function = message.Int(kMapFieldFunction);
  if (function == 0) return event_handled ? 1 : 0;

  if (function == 10 || function == 11) {
    // The centre passed on is the one stored by the latest centre event, which may have come in
    // this same message, as events are handled first.
    if (MapListener* listener = GetMapListener()) listener->OnMapCentre(owner_, &command_);
    HandleCommonAnswer(message);
    return 1;
  }
  if (IsCommonAnswer(function)) {
    HandleCommonAnswer(message);
    return 1;
  }
  if (function == static_cast<int32_t>(kMapCountryFunction)) {
    HandleCountryAnswer(message);
    return 1;
  }
  // A function that matches no branch gives 0, even when the event part was handled.
  return 0;
}

}  // namespace qel::widget

/*
 * Keeps one time-ordered vector per kind of input and answers reads from it, under a single mutex.
 * Pad, touch and motion entries are states: a read finds the last one at or before the given time
 * and leaves it in place, and old ones are pruned as new ones arrive. Remote and input-method
 * entries are events: a read removes them, so each is handed out once. Scripts and live sources
 * both end in the Add overloads, which keep the order that the binary searches and the taking of
 * due events rely on.
 */
#include "platform/input/input_feed.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/clock/clock.h"
#include "platform/input/input_internal.h"
#include "platform/input/input_script.h"

namespace platform {
namespace {

constexpr uint64_t kKeepReplacedUs = 1000000;

// Lets the helpers below work on both entry shapes: TouchSpan names its time, the other timelines
// hold pairs with the time first.
template <typename Entry>
uint64_t TimeOf(const Entry& entry) {
  if constexpr (std::is_same_v<Entry, TouchSpan>) {
    return entry.time_us;
  } else {
    return entry.first;
  }
}

// Inserts after every entry of the same or an earlier time, so that of two
// samples for one moment the later one counts.
template <typename Entry>
void InsertInOrder(std::vector<Entry>* timeline, Entry entry) {
  const uint64_t time = TimeOf(entry);
  // Until its time a sample may still change the run (clock.h).
  NoteInputUntil(time);
  // Finds the first entry later than `time`: in 10, 20, 20, 30 a new 20 goes just before the 30.
  auto at = std::upper_bound(timeline->begin(), timeline->end(), time,
                             [](uint64_t t, const Entry& e) { return t < TimeOf(e); });
  timeline->insert(at, std::move(entry));
}

// The last entry at or before `now`, or null.
template <typename Entry>
const Entry* InForce(const std::vector<Entry>& timeline, uint64_t now) {
  // The result points into the vector, so it is good only while the caller holds the feed's lock;
  // the callers copy the state out before they return.
  auto after = std::upper_bound(timeline.begin(), timeline.end(), now,
                                [](uint64_t t, const Entry& e) { return t < TimeOf(e); });
  return after == timeline.begin() ? nullptr : &*(after - 1);
}

// An entry goes only when its successor is itself older than the limit, so the state in force at
// the limit survives, as does the last entry. With times 0, 100000 and 1500000 and now 2000000,
// the limit is 1000000: 0 is dropped, 100000 stays.
template <typename Entry>
void DropReplaced(std::vector<Entry>* timeline, uint64_t now) {
  // The times are unsigned: in the first second the subtraction below would wrap to a huge limit
  // and drop states still needed.
  if (now < kKeepReplacedUs) return;
  size_t drop = 0;
  while (drop + 1 < timeline->size() && TimeOf((*timeline)[drop + 1]) < now - kKeepReplacedUs) {
    ++drop;
  }
  timeline->erase(timeline->begin(), timeline->begin() + static_cast<std::ptrdiff_t>(drop));
}

bool ValidPanel(int32_t panel) { return panel == 0 || panel == 1; }

}  // namespace

InputFeed& InputFeed::Get() {
  static InputFeed* const feed = [] {
    // Never deleted, so the feed stays usable during static destruction. The script is loaded
    // through `created`, because calling Get() here would re-enter the initialisation of `feed`.
    auto* created = new InputFeed();
    if (const char* path = std::getenv("QRT_INPUT"); path != nullptr && path[0] != '\0') {
      (void)created->LoadScriptFile(path);
    }
    return created;
  }();
  return *feed;
}

void InputFeed::Add(uint64_t time_us, const PadInput& pad) {
  std::lock_guard<std::mutex> lock(guard_);
  InsertInOrder(&pad_, std::pair(time_us, pad));
  PruneLocked(Clock::NowUs());
}

void InputFeed::Add(uint64_t time_us, const TouchInput& touch) {
  // The panel number indexes the two-element touch_ array below, so it is checked first.
  if (!ValidPanel(touch.panel)) {
    InputLog("InputFeed: touch sample for panel %d ignored", touch.panel);
    return;
  }
  std::lock_guard<std::mutex> lock(guard_);
  InsertInOrder(&touch_[touch.panel], TouchSpan{time_us, touch});
  PruneLocked(Clock::NowUs());
}

void InputFeed::Add(uint64_t time_us, const MotionInput& motion) {
  std::lock_guard<std::mutex> lock(guard_);
  InsertInOrder(&motion_, std::pair(time_us, motion));
  PruneLocked(Clock::NowUs());
}

// No pruning here: an old event has not been replaced by a newer one and must wait until
// TakeRemoteEvents collects it.
void InputFeed::Add(uint64_t time_us, const RemoteInput& remote) {
  std::lock_guard<std::mutex> lock(guard_);
  InsertInOrder(&remote_, std::pair(time_us, remote));
}

void InputFeed::Add(uint64_t time_us, const ImeInput& ime) {
  std::lock_guard<std::mutex> lock(guard_);
  InsertInOrder(&ime_, std::pair(time_us, ime));
}

void InputFeed::AddScript(const InputScript& script, uint64_t origin_us) {
  for (const InputSample& sample : script.samples()) {
    // The variant's type picks the Add overload. Each Add locks guard_ itself, so the caller must
    // not hold it. With an origin of 5000000, a sample at 250000 lands at 5250000.
    std::visit([this, &sample, origin_us](const auto& value) { Add(origin_us + sample.time_us, value); },
               sample.value);
  }
}

int32_t InputFeed::LoadScript(std::string_view text, std::string* error) {
  InputScript script;
  std::string message;
  // Parses into a local script before touching the feed, which is what leaves the old samples in
  // place on failure.
  if (const int32_t rc = script.Parse(text, &message); rc < 0) {
    InputLog("input script refused: %s", message.c_str());
    if (error != nullptr) *error = message;
    return rc;
  }
  {
    // The lock ends with this block because AddScript takes it again for each sample.
    std::lock_guard<std::mutex> lock(guard_);
    ClearLocked();
  }
  AddScript(script, Clock::NowUs());
  return kInputScriptOk;
}

int32_t InputFeed::LoadScriptFile(const std::string& path, std::string* error) {
  std::string text;
  std::string message;
  if (const int32_t rc = ReadInputScriptFile(path, &text, &message); rc != kInputScriptOk) {
    InputLog("input script refused: %s", message.c_str());
    if (error != nullptr) *error = message;
    return rc;
  }
  return LoadScript(text, error);
}

void InputFeed::Clear() {
  std::lock_guard<std::mutex> lock(guard_);
  ClearLocked();
}

// The caller holds guard_.
void InputFeed::ClearLocked() {
  pad_.clear();
  touch_[0].clear();
  touch_[1].clear();
  motion_.clear();
  remote_.clear();
  ime_.clear();
}

void InputFeed::PruneLocked(uint64_t now) {
  DropReplaced(&pad_, now);
  DropReplaced(&touch_[0], now);
  DropReplaced(&touch_[1], now);
  DropReplaced(&motion_, now);
}

PadInput InputFeed::PadAt(uint64_t now) const {
  std::lock_guard<std::mutex> lock(guard_);
  const auto* entry = InForce(pad_, now);
  return entry != nullptr ? entry->second : PadInput();
}

MotionInput InputFeed::MotionAt(uint64_t now) const {
  std::lock_guard<std::mutex> lock(guard_);
  const auto* entry = InForce(motion_, now);
  return entry != nullptr ? entry->second : MotionInput();
}

std::vector<TouchSpan> InputFeed::TouchSpans(int32_t panel, uint64_t from, uint64_t now) const {
  std::vector<TouchSpan> spans;
  if (!ValidPanel(panel) || now < from) return spans;
  std::lock_guard<std::mutex> lock(guard_);
  const std::vector<TouchSpan>& timeline = touch_[panel];
  const TouchSpan* first = InForce(timeline, from);
  if (first != nullptr) {
    // The span is restamped to `from`. With entries at 100, 200 and 300, asking for 150 to 300
    // gives 150 (the state of 100), 200 and 300.
    spans.push_back({from, first->input});
  } else {
    TouchInput none;
    none.panel = panel;
    spans.push_back({from, none});
  }
  for (const TouchSpan& span : timeline) {
    // Strictly later than `from`, or an entry exactly at `from` would be listed twice.
    if (span.time_us > from && span.time_us <= now) spans.push_back(span);
  }
  return spans;
}

namespace {

// Relies on the time order: it stops at the first entry later than `now`, and an entry exactly at
// `now` is due.
template <typename Event>
std::vector<Event> TakeDue(std::vector<std::pair<uint64_t, Event>>* timeline, uint64_t now) {
  std::vector<Event> due;
  size_t count = 0;
  while (count < timeline->size() && (*timeline)[count].first <= now) {
    due.push_back(std::move((*timeline)[count].second));
    ++count;
  }
  timeline->erase(timeline->begin(), timeline->begin() + static_cast<std::ptrdiff_t>(count));
  return due;
}

}  // namespace

std::vector<RemoteInput> InputFeed::TakeRemoteEvents(uint64_t now) {
  std::lock_guard<std::mutex> lock(guard_);
  return TakeDue(&remote_, now);
}

std::vector<ImeInput> InputFeed::TakeImeEvents(uint64_t now) {
  std::lock_guard<std::mutex> lock(guard_);
  return TakeDue(&ime_, now);
}

}  // namespace platform

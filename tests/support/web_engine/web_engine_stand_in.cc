/*
 * Queues view requests from cores and answers them later, either from a call posted on the
 * main-thread queue or from DeliverHeld; both end in Deliver, which makes the view and hands it to
 * the core. Calls that can fail go through Answer, which picks a configured fault, then a
 * programmed result, then nothing. Registered pages and the call log are shared by the views of
 * one engine. A set of live engines lets a posted call find out that its engine has been
 * destroyed.
 */
#include "tests/support/web_engine/web_engine_stand_in.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "framework/runtime/thread/main_thread_call_queue.h"
#include "framework/widget/web/core/web_view_core.h"
#include "framework/widget/web/engine/web_view_records.h"
#include "platform/clock/clock.h"
#include "platform/unit/unit_calls.h"

namespace qrt_test {
namespace {

constexpr char kFaultPrefix[] = "fault.web.";
// One 60 Hz frame.
constexpr uint64_t kFrameUs = 16667;

// Engines alive now: a posted delivery finds its engine gone when a test
// ended before the queue drained.
std::set<WebEngineStandIn*>& LiveEngines() {
  static std::set<WebEngineStandIn*> engines;
  return engines;
}

}  // namespace

WebEngineStandIn::WebEngineStandIn() {
  LiveEngines().insert(this);
  ReloadFaults();
}

WebEngineStandIn::~WebEngineStandIn() { LiveEngines().erase(this); }

void WebEngineStandIn::RegisterPage(const std::string& engine_url, WebPageScript page) {
  // Registering a URL again overwrites its page in place, so a pointer from FindPage then sees the
  // new script. Adding other URLs leaves such pointers valid.
  pages_[engine_url] = std::move(page);
}

const WebPageScript* WebEngineStandIn::FindPage(const std::string& engine_url) const {
  const auto found = pages_.find(engine_url);
  return found == pages_.end() ? nullptr : &found->second;
}

void WebEngineStandIn::SetResult(const std::string& call, int32_t result) {
  results_[call] = result;
}

void WebEngineStandIn::ReloadFaults() {
  // Faults that were removed from the settings stop applying. The call counts are kept, so after a
  // reload N still counts from the making of the engine.
  fault_specs_.clear();
  const platform::UnitConfig config = platform::LoadUnitConfig();
  for (const std::string& key : config.KeysWithPrefix(kFaultPrefix)) {
    if (std::optional<std::string> spec = config.Get(key)) {
      // sizeof includes the terminating null, hence the minus one: `fault.web.LoadUrl` is stored
      // as `LoadUrl`, the name that Answer looks up.
      fault_specs_[key.substr(sizeof(kFaultPrefix) - 1)] = *spec;
    }
  }
}

std::optional<int32_t> WebEngineStandIn::Answer(const std::string& call) {
  // Counted before any lookup, so calls that meet no fault count too: with `3:CODE` the first two
  // calls move the counter to 2 and the third one matches.
  const uint32_t count = ++counts_[call];
  if (const auto spec = fault_specs_.find(call); spec != fault_specs_.end()) {
    if (std::optional<int32_t> fault = platform::FaultForCount(spec->second, count)) return fault;
  }
  if (const auto result = results_.find(call); result != results_.end()) return result->second;
  return std::nullopt;
}

void WebEngineStandIn::DeliverHeld() {
  while (!requests_.empty()) {
    qel::widget::WebViewCore* core = requests_.front();
    // Taken off the list before the delivery, because the core may request or cancel inside
    // OnViewCreated and change the list. A request added that way is delivered by this same loop.
    requests_.erase(requests_.begin());
    Deliver(core);
  }
}

void WebEngineStandIn::Pump() {
  // A step may make a view; walk by index.
  for (size_t i = 0; i < views_.size(); ++i) views_[i]->Pump();
}

void WebEngineStandIn::RunFrames(int32_t frames) {
  for (int32_t i = 0; i < frames; ++i) {
    // The clock moves first, so both the drained calls and the timed steps see the new time.
    // Pumping after the drain lets steps of a load that has just run start in the same frame.
    platform::Clock::Delay(kFrameUs);
    qel::MainThreadCallQueue::Get().Drain();
    Pump();
  }
}

int32_t WebEngineStandIn::RequestView(qel::widget::WebViewCore* core) {
  const int32_t result = Answer("RequestView").value_or(0);
  log_.Call("RequestView").Pointer(core).EndWith(result);
  // A refused request is never queued, so no view follows it.
  if (result != 0) return result;
  requests_.push_back(core);
  if (delivery_ == Delivery::kPost) {
    qel::MainThreadCallQueue::Get().Post("qrt_web_engine_deliver", &DeliverPosted,
                                         reinterpret_cast<uintptr_t>(this));
  }
  return 0;
}

int32_t WebEngineStandIn::DeliverPosted(uintptr_t argument) {
  auto* engine = reinterpret_cast<WebEngineStandIn*>(argument);
  // The set is searched by pointer value first; the engine may be read only after it is found
  // there. After a switch to kHold the request stays queued for DeliverHeld.
  if (LiveEngines().count(engine) == 0 || engine->delivery_ != Delivery::kPost) return 0;
  // A posted call serves whichever request is in front, not the one that posted it. With A and B
  // queued and A cancelled, the first call delivers B and the second finds nothing.
  if (engine->requests_.empty()) return 0;  // cancelled since
  qel::widget::WebViewCore* core = engine->requests_.front();
  engine->requests_.erase(engine->requests_.begin());
  engine->Deliver(core);
  return 0;
}

void WebEngineStandIn::Deliver(qel::widget::WebViewCore* core) {
  // Stored before the callback, so LastView already answers this view while the core handles it.
  // The view's address stays the same when the vector grows.
  views_.push_back(std::make_unique<StandInWebView>(this, core));
  StandInWebView* view = views_.back().get();
  log_.Callback("OnViewCreated").Pointer(view).End();
  const int32_t result = core->OnViewCreated(view);
  log_.Callback("OnViewCreated returned").Int(result).End();
}

void WebEngineStandIn::CancelRequest(qel::widget::WebViewCore* core) {
  log_.Call("CancelRequest").Pointer(core).End();
  const auto found = std::find(requests_.begin(), requests_.end(), core);
  // Removes one entry at most. For a core whose view was already delivered, only the log line
  // remains.
  if (found != requests_.end()) requests_.erase(found);
}

void WebEngineStandIn::OnViewReady(qel::widget::WebViewCore* core) {
  log_.Call("OnViewReady").Pointer(core).End();
}

void WebEngineStandIn::ShowSelectList(qel::widget::WebViewCore* core,
                                      const qel::widget::WebSelectList& list) {
  WebCallLog::Line line = log_.Call("ShowSelectList");
  // The group count comes first, then the option texts without group borders: groups {a, b} and
  // {c} log `ShowSelectList 2 "a" "b" "c"`.
  line.Int(list.groups.Count());
  for (const qel::widget::WebSelectGroup& group : list.groups) {
    for (const qel::widget::WebSelectOption& option : group.options) {
      line.Text(option.text.Data(), option.text.Length());
    }
  }
  line.End();
}

void WebEngineStandIn::RequestTextPair(qel::widget::WebViewCore* core) {
  log_.Call("RequestTextPair").Pointer(core).End();
}

void WebEngineStandIn::EditTextArea(qel::widget::WebViewCore* core) {
  log_.Call("EditTextArea").Pointer(core).End();
}

void WebEngineStandIn::EndTextAreaEdit() { log_.Call("EndTextAreaEdit").End(); }

void InstallWebEngine(qel::widget::UiSystemParams* params, WebEngineStandIn* engine) {
  // The core reads the word back as a WebViewHost*.
  params->webViewInterface = static_cast<qel::widget::WebViewHost*>(engine);
}

ScopedWebEngineStartUp::ScopedWebEngineStartUp(WebEngineStandIn* engine) {
  InstallWebEngine(&params_, engine);
  init_result_ = qel::widget::UiSystemInit(&params_);
}

ScopedWebEngineStartUp::~ScopedWebEngineStartUp() { (void)qel::widget::UiSystemTerm(); }

}  // namespace qrt_test

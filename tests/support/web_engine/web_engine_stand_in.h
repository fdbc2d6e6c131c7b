// WebEngineStandIn: the scripted web engine that tests put into the UI
// start-up record in place of an application's engine.
//
// How it works:
//   - It is the WebViewHost. RequestView never answers inside the call (the
//     asking core may still be a base part under construction): the request
//     is queued and a call is posted on the main-thread call queue, whose
//     next drain delivers the view through WebViewCore::OnViewCreated. With
//     Delivery::kHold requests wait until the test calls DeliverHeld.
//   - Each delivered StandInWebView logs every call into the shared
//     WebCallLog and answers programmed results (SetResult) or faults. A
//     fault comes from the unit's settings, `fault.web.<call> = N:CODE`
//     (the Nth call of that name, counted over every view of this engine,
//     answers CODE and does nothing else), read when the engine is made and
//     again on ReloadFaults.
//   - Pages are registered per URL in the engine's form (what the core hands
//     to WebEngineView::LoadUrl). Loading one posts the load, which runs on
//     the next drain: load started, CreateSubDocument, AttachSurface,
//     SetContentSize, ClearPage, the page's title when it has one, load
//     finished. The page's timed steps then
//     run on Pump once the platform clock has passed their time after the
//     load began (tests use the virtual clock and advance it). An unknown
//     URL gives load started, a load error (kUnknownUrlError) and load
//     finished.
//
// Install it with InstallWebEngine (into the parameters that UiSystemInit
// takes) or ScopedWebEngineStartUp (runs UiSystemInit and UiSystemTerm).
// Main-loop thread only, like the engine it stands for.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/widget/screen/ui_system.h"
#include "framework/widget/web/engine/web_engine_interface.h"
#include "tests/support/web_engine/stand_in_web_view.h"
#include "tests/support/web_engine/web_call_log.h"
#include "tests/support/web_engine/web_page_script.h"

namespace qrt_test {

// The engine's error code for a URL no page is registered for.
inline constexpr int32_t kUnknownUrlError = 404;
// The request id that the stand-in's load error carries.
inline constexpr uint32_t kLoadErrorRequestId = 7001;

class WebEngineStandIn final : public qel::widget::WebViewHost {
 public:
  enum class Delivery { kPost, kHold };

  WebEngineStandIn();
  ~WebEngineStandIn() override;
  WebEngineStandIn(const WebEngineStandIn&) = delete;
  WebEngineStandIn& operator=(const WebEngineStandIn&) = delete;

  // --- Arranging.
  void SetDelivery(Delivery delivery) { delivery_ = delivery; }
  // With a history each view remembers the pages loaded into it: GoBack and
  // GoForward (when they answer 0) load the page before or after the one
  // shown, and every finished load reports OnHistoryChanged. Off by default
  // (the views then only log those calls).
  void SetKeepsHistory(bool keeps) { keeps_history_ = keeps; }
  bool keeps_history() const { return keeps_history_; }
  void RegisterPage(const std::string& engine_url, WebPageScript page);
  // What the named call answers from now on (AttachClient, LoadUrl, GoBack,
  // GoForward, Reload, SetFlag, RequestView, and the document view's
  // PaintRegion, SetVisibleRegion, SendKeyEvent, SendPointerEvent,
  // RepaintRegion); faults come first.
  void SetResult(const std::string& call, int32_t result);
  // Reads `fault.web.<call>` lines of the current unit again.
  void ReloadFaults();

  // --- Running.
  // Delivers every held request now (to cores still waiting).
  void DeliverHeld();
  // Runs the timed steps whose time has come, on every view.
  void Pump();
  // Drains the main-thread call queue and pumps, `frames` times, advancing
  // the virtual clock one 60 Hz frame before each.
  void RunFrames(int32_t frames);

  // --- Looking.
  WebCallLog& Log() { return log_; }
  // Cores whose requests wait (held or not yet drained).
  int32_t PendingRequests() const { return static_cast<int32_t>(requests_.size()); }
  // Views made so far, in order (destroyed ones included).
  const std::vector<std::unique_ptr<StandInWebView>>& Views() const { return views_; }
  StandInWebView* LastView() { return views_.empty() ? nullptr : views_.back().get(); }
  const WebPageScript* FindPage(const std::string& engine_url) const;

  // --- For the views.
  // The fault or programmed result of a call, counting it.
  std::optional<int32_t> Answer(const std::string& call);

  // WebViewHost.
  [[nodiscard]] int32_t RequestView(qel::widget::WebViewCore* core) override;
  void CancelRequest(qel::widget::WebViewCore* core) override;
  void OnViewReady(qel::widget::WebViewCore* core) override;
  void ShowSelectList(qel::widget::WebViewCore* core,
                      const qel::widget::WebSelectList& list) override;
  void RequestTextPair(qel::widget::WebViewCore* core) override;
  void EditTextArea(qel::widget::WebViewCore* core) override;
  void EndTextAreaEdit() override;

 private:
  static int32_t DeliverPosted(uintptr_t serial);
  void Deliver(qel::widget::WebViewCore* core);

  Delivery delivery_ = Delivery::kPost;
  bool keeps_history_ = false;
  WebCallLog log_;
  std::map<std::string, WebPageScript> pages_;
  std::map<std::string, int32_t> results_;
  std::map<std::string, std::string> fault_specs_;
  std::map<std::string, uint32_t> counts_;
  std::vector<qel::widget::WebViewCore*> requests_;
  std::vector<std::unique_ptr<StandInWebView>> views_;
  uintptr_t serial_ = 0;
};

// Puts the engine into the start-up parameters (the host word); the dialog
// handler word stays as it is.
void InstallWebEngine(qel::widget::UiSystemParams* params, WebEngineStandIn* engine);

// UiSystemInit with the engine installed, UiSystemTerm at the end.
class ScopedWebEngineStartUp {
 public:
  explicit ScopedWebEngineStartUp(WebEngineStandIn* engine);
  ~ScopedWebEngineStartUp();
  ScopedWebEngineStartUp(const ScopedWebEngineStartUp&) = delete;
  ScopedWebEngineStartUp& operator=(const ScopedWebEngineStartUp&) = delete;
  int32_t init_result() const { return init_result_; }

 private:
  qel::widget::UiSystemParams params_;
  int32_t init_result_ = 0;
};

}  // namespace qrt_test

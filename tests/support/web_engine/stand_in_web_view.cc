#include "tests/support/web_engine/stand_in_web_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "framework/runtime/thread/main_thread_call_queue.h"
#include "framework/widget/web/core/web_view_core.h"
#include "platform/clock/clock.h"
#include "tests/support/web_engine/web_engine_stand_in.h"

namespace qrt_test {
namespace {

std::set<StandInWebView*>& LiveViews() {
  static std::set<StandInWebView*> views;
  return views;
}

}  // namespace

StandInWebView::StandInWebView(WebEngineStandIn* engine, qel::widget::WebViewCore* core)
    : engine_(engine), core_(core) {
  LiveViews().insert(this);
}

StandInWebView::~StandInWebView() { LiveViews().erase(this); }

qel::widget::WebDocumentHost* StandInWebView::document_host() const {
  return render_client_ != nullptr ? static_cast<qel::widget::WebDocumentHost*>(render_client_)
                                   : nullptr;
}

bool StandInWebView::Alive(const char* name) {
  if (!destroyed_) return true;
  ADD_FAILURE() << "the program called " << name << " on an engine view it destroyed";
  return false;
}

int32_t StandInWebView::Result(const char* name) { return engine_->Answer(name).value_or(0); }

int32_t StandInWebView::AttachClient(qel::widget::WebEngineClient* client) {
  if (!Alive("AttachClient")) return -1;
  const int32_t result = Result("AttachClient");
  engine_->Log().Call("AttachClient").Pointer(client).EndWith(result);
  if (result == 0) client_ = client;
  return result;
}

void StandInWebView::Destroy() {
  if (!Alive("Destroy")) return;
  engine_->Log().Call("Destroy").End();
  destroyed_ = true;
  client_ = nullptr;
  render_client_ = nullptr;
  steps_.clear();
  next_step_ = 0;
}

int32_t StandInWebView::LoadUrl(const char* text, uint32_t length) {
  if (!Alive("LoadUrl")) return -1;
  const int32_t result = Result("LoadUrl");
  engine_->Log().Call("LoadUrl").Text(text, length).Int(length).EndWith(result);
  if (result != 0) return result;
  const std::string url = text != nullptr ? std::string(text, length) : std::string();
  if (engine_->keeps_history() && url.rfind("javascript:", 0) != 0) {
    if (!history_.empty()) history_.resize(history_at_ + 1);
    history_.push_back(url);
    history_at_ = history_.size() - 1;
  }
  PostLoad(url);
  return 0;
}

void StandInWebView::PostLoad(const std::string& engine_url) {
  posted_loads_.push_back(engine_url);
  qel::MainThreadCallQueue::Get().Post("qrt_web_engine_load", &LoadPosted,
                                       reinterpret_cast<uintptr_t>(this));
}

bool StandInWebView::Travel(int step) {
  if (!engine_->keeps_history() || history_.empty()) return false;
  if (step < 0 && history_at_ == 0) return false;
  if (step > 0 && history_at_ + 1 >= history_.size()) return false;
  history_at_ = step < 0 ? history_at_ - 1 : history_at_ + 1;
  PostLoad(history_[history_at_]);
  return true;
}

int32_t StandInWebView::LoadPosted(uintptr_t argument) {
  auto* view = reinterpret_cast<StandInWebView*>(argument);
  if (LiveViews().count(view) == 0 || view->posted_loads_.empty()) return 0;
  const std::string url = view->posted_loads_.front();
  view->posted_loads_.erase(view->posted_loads_.begin());
  if (view->destroyed_) return 0;
  if (url.rfind("javascript:", 0) == 0) {
    const WebPageScript* page = view->engine_->FindPage(view->loaded_url_);
    if (page != nullptr && page->script_url) {
      view->engine_->Log().Callback("script").Int(static_cast<int64_t>(url.size())).End();
      page->script_url(*view, url);
      return 0;
    }
  }
  view->RunLoad(url);
  return 0;
}

void StandInWebView::RunLoad(const std::string& engine_url) {
  WebCallLog& log = engine_->Log();
  loaded_url_ = engine_url;
  steps_.clear();
  next_step_ = 0;
  load_began_us_ = platform::Clock::NowUs();
  if (client_ == nullptr) {
    log.Callback("load without a client").Text(engine_url).End();
    return;
  }
  log.Callback("OnLoadStarted").End();
  client_->OnLoadStarted();
  const WebPageScript* page = engine_->FindPage(engine_url);
  if (page == nullptr) {
    if (destroyed_) return;
    log.Callback("OnLoadError").Int(kUnknownUrlError).Int(kLoadErrorRequestId).End();
    client_->OnLoadError(kUnknownUrlError, kLoadErrorRequestId);
    if (destroyed_) return;
    log.Callback("OnLoadFinished").End();
    client_->OnLoadFinished();
    return;
  }
  // An earlier document stays alive: the program may still hold and release
  // its companions.
  if (document_ != nullptr) old_documents_.push_back(std::move(document_));
  document_ = std::make_unique<StandInDocumentView>(engine_, page->width, page->height);
  StandInDocumentView* document = document_.get();
  if (text_input_ != nullptr) old_text_inputs_.push_back(std::move(text_input_));
  if (page->text_input) text_input_ = std::make_unique<StandInTextInput>(&engine_->Log());
  if (qel::widget::WebDocumentHost* host = document_host(); host != nullptr && !destroyed_) {
    log.Callback("CreateSubDocument").End();
    const int32_t created = host->CreateSubDocument(
        text_input_.get(), document, document->first_companion(), &document->surface_client,
        document->second_companion(), &document->page_client);
    log.Callback("CreateSubDocument returned").Int(created).End();
    if (created == 0 && document->surface_client != nullptr && !destroyed_) {
      // The engine's surface is the view's size; the content size follows.
      log.Callback("AttachSurface").Int(view_width_).Int(view_height_).End();
      const int32_t attached =
          document->surface_client->AttachSurface(view_width_, view_height_, &document->port);
      log.Callback("AttachSurface returned").Int(attached).End();
    }
    if (created == 0 && document->page_client != nullptr && !destroyed_) {
      log.Callback("SetContentSize").Int(page->width).Int(page->height).End();
      const int32_t sized = document->page_client->SetContentSize(page->width, page->height);
      log.Callback("SetContentSize returned").Int(sized).End();
      document->ForgetPainted();
      if (!destroyed_) {
        log.Callback("ClearPage").End();
        const int32_t cleared = document->page_client->ClearPage();
        log.Callback("ClearPage returned").Int(cleared).End();
        document->ForgetPainted();
      }
    }
  }
  if (destroyed_ || client_ == nullptr) return;
  if (!page->title.empty()) {
    log.Callback("OnTitleChanged").Text(page->title).End();
    client_->OnTitleChanged(page->title.data(), static_cast<uint32_t>(page->title.size()));
    if (destroyed_ || client_ == nullptr) return;
  }
  log.Callback("OnLoadFinished").End();
  client_->OnLoadFinished();
  if (engine_->keeps_history() && !destroyed_ && client_ != nullptr) {
    const uint8_t back = history_at_ > 0 ? 1 : 0;
    const uint8_t forward = history_at_ + 1 < history_.size() ? 1 : 0;
    log.Callback("OnHistoryChanged").Int(back).Int(forward).End();
    client_->OnHistoryChanged(back, forward);
  }
  if (destroyed_ || client_ == nullptr) return;
  steps_ = page->steps;
  std::stable_sort(steps_.begin(), steps_.end(),
                   [](const WebPageStep& a, const WebPageStep& b) { return a.at_ms < b.at_ms; });
}

void StandInWebView::Pump() {
  const uint64_t now = platform::Clock::NowUs();
  while (!destroyed_ && next_step_ < steps_.size() &&
         load_began_us_ + uint64_t{steps_[next_step_].at_ms} * 1000 <= now) {
    const WebPageStep step = steps_[next_step_++];
    if (step.run) step.run(*this);
  }
}

int32_t StandInWebView::GoBack() {
  if (!Alive("GoBack")) return -1;
  const int32_t result = Result("GoBack");
  engine_->Log().Call("GoBack").EndWith(result);
  if (result == 0) (void)Travel(-1);
  return result;
}

int32_t StandInWebView::GoForward() {
  if (!Alive("GoForward")) return -1;
  const int32_t result = Result("GoForward");
  engine_->Log().Call("GoForward").EndWith(result);
  if (result == 0) (void)Travel(1);
  return result;
}

int32_t StandInWebView::Reload() {
  if (!Alive("Reload")) return -1;
  const int32_t result = Result("Reload");
  engine_->Log().Call("Reload").EndWith(result);
  if (result == 0 && !loaded_url_.empty()) PostLoad(loaded_url_);
  return result;
}

int32_t StandInWebView::SetFlag(uint8_t flag) {
  if (!Alive("SetFlag")) return -1;
  const int32_t result = Result("SetFlag");
  engine_->Log().Call("SetFlag").Int(flag).EndWith(result);
  return result;
}

void StandInWebView::SetViewSize(int32_t width, int32_t height) {
  if (!Alive("SetViewSize")) return;
  engine_->Log().Call("SetViewSize").Int(width).Int(height).End();
  view_width_ = width;
  view_height_ = height;
}

void StandInWebView::AnswerAlert(uint32_t id) {
  if (Alive("AnswerAlert")) engine_->Log().Call("AnswerAlert").Int(id).End();
}

void StandInWebView::AnswerConfirm(uint8_t accepted, uint32_t id) {
  if (Alive("AnswerConfirm")) engine_->Log().Call("AnswerConfirm").Int(accepted).Int(id).End();
}

void StandInWebView::AnswerPrompt(uint8_t accepted, const char* text, uint32_t length,
                                  uint32_t id) {
  if (Alive("AnswerPrompt")) {
    engine_->Log().Call("AnswerPrompt").Int(accepted).Text(text, length).Int(length).Int(id).End();
  }
}

void StandInWebView::AnswerNavigationCheck(uint8_t allowed, uint32_t id) {
  if (Alive("AnswerNavigationCheck")) {
    engine_->Log().Call("AnswerNavigationCheck").Int(allowed).Int(id).End();
  }
}

void StandInWebView::AnswerConfirmRequest(uint8_t accepted, uint32_t id) {
  if (Alive("AnswerConfirmRequest")) {
    engine_->Log().Call("AnswerConfirmRequest").Int(accepted).Int(id).End();
  }
}

void StandInWebView::AnswerCertificateRequest(uint8_t accepted, uint32_t id) {
  if (Alive("AnswerCertificateRequest")) {
    engine_->Log().Call("AnswerCertificateRequest").Int(accepted).Int(id).End();
  }
}

void StandInWebView::AnswerBadCertificate(uint8_t accepted, uint32_t id) {
  if (Alive("AnswerBadCertificate")) {
    engine_->Log().Call("AnswerBadCertificate").Int(accepted).Int(id).End();
  }
}

void StandInWebView::AnswerNavigationWarning(uint8_t proceed, uint32_t id) {
  if (Alive("AnswerNavigationWarning")) {
    engine_->Log().Call("AnswerNavigationWarning").Int(proceed).Int(id).End();
  }
}

void StandInWebView::AnswerAuthentication(uint8_t accepted, const char* user, uint32_t user_length,
                                          const char* password, uint32_t password_length,
                                          uint8_t remember, uint32_t id) {
  if (Alive("AnswerAuthentication")) {
    engine_->Log()
        .Call("AnswerAuthentication")
        .Int(accepted)
        .Text(user, user_length)
        .Int(user_length)
        .Text(password, password_length)
        .Int(password_length)
        .Int(remember)
        .Int(id)
        .End();
  }
}

void StandInWebView::AnswerTextPair(const char* first, uint32_t first_length, const char* second,
                                    uint32_t second_length, uint32_t id) {
  if (Alive("AnswerTextPair")) {
    engine_->Log()
        .Call("AnswerTextPair")
        .Text(first, first_length)
        .Int(first_length)
        .Text(second, second_length)
        .Int(second_length)
        .Int(id)
        .End();
  }
}

void StandInWebView::SetRenderClient(qel::widget::WebViewCore* core) {
  if (!Alive("SetRenderClient")) return;
  engine_->Log().Call("SetRenderClient").Pointer(core).End();
  render_client_ = core;
}

void StandInWebView::AnswerSelect(int32_t index, uint32_t id) {
  if (Alive("AnswerSelect")) engine_->Log().Call("AnswerSelect").Int(index).Int(id).End();
}

void StandInWebView::Notice(uint32_t first, uint32_t second, uint32_t third) {
  if (Alive("Notice")) engine_->Log().Call("Notice").Int(first).Int(second).Int(third).End();
}

void StandInWebView::StartTouchAction(int32_t x, int32_t y, int32_t code) {
  if (Alive("StartTouchAction")) {
    engine_->Log().Call("StartTouchAction").Int(x).Int(y).Int(code).End();
  }
}

void StandInWebView::AnswerLoadError(int32_t value, uint32_t id) {
  if (Alive("AnswerLoadError")) engine_->Log().Call("AnswerLoadError").Int(value).Int(id).End();
}

void StandInWebView::AnswerPlugin(uint8_t allowed, uint32_t reserved, uint32_t id) {
  if (Alive("AnswerPlugin")) {
    engine_->Log().Call("AnswerPlugin").Int(allowed).Int(reserved).Int(id).End();
  }
}

}  // namespace qrt_test

// StandInWebView: one engine view of the stand-in engine. Every operation
// logs a line; result-bearing ones answer the engine's fault or programmed
// result (0 by default). A call after Destroy fails the running test.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/widget/web/engine/web_engine_interface.h"
#include "tests/support/web_engine/document_view.h"
#include "tests/support/web_engine/stand_in_text_input.h"
#include "tests/support/web_engine/web_page_script.h"

namespace qrt_test {

class WebEngineStandIn;

class StandInWebView final : public qel::widget::WebEngineView {
 public:
  StandInWebView(WebEngineStandIn* engine, qel::widget::WebViewCore* core);
  ~StandInWebView() override;

  qel::widget::WebViewCore* core() const { return core_; }
  qel::widget::WebEngineClient* client() const { return client_; }
  // The core as the document host (from SetRenderClient).
  qel::widget::WebDocumentHost* document_host() const;
  bool destroyed() const { return destroyed_; }
  const std::string& loaded_url() const { return loaded_url_; }
  // The document of the current page; null before the load ran or after a
  // new load replaced it.
  StandInDocumentView* document() const { return document_.get(); }
  // The text input of the current page's document; null when the page has
  // none (WebPageScript::text_input).
  StandInTextInput* text_input() const { return text_input_.get(); }
  WebEngineStandIn* engine() const { return engine_; }

  // Runs the load of `engine_url` now (LoadUrl posts this).
  void RunLoad(const std::string& engine_url);
  // Runs the timed steps of the current page that are due.
  void Pump();

  // WebEngineView.
  [[nodiscard]] int32_t AttachClient(qel::widget::WebEngineClient* client) override;
  void Destroy() override;
  [[nodiscard]] int32_t LoadUrl(const char* text, uint32_t length) override;
  [[nodiscard]] int32_t GoBack() override;
  [[nodiscard]] int32_t GoForward() override;
  [[nodiscard]] int32_t Reload() override;
  [[nodiscard]] int32_t SetFlag(uint8_t flag) override;
  void SetViewSize(int32_t width, int32_t height) override;
  void AnswerAlert(uint32_t id) override;
  void AnswerConfirm(uint8_t accepted, uint32_t id) override;
  void AnswerPrompt(uint8_t accepted, const char* text, uint32_t length, uint32_t id) override;
  void AnswerNavigationCheck(uint8_t allowed, uint32_t id) override;
  void AnswerConfirmRequest(uint8_t accepted, uint32_t id) override;
  void AnswerCertificateRequest(uint8_t accepted, uint32_t id) override;
  void AnswerBadCertificate(uint8_t accepted, uint32_t id) override;
  void AnswerNavigationWarning(uint8_t proceed, uint32_t id) override;
  void AnswerAuthentication(uint8_t accepted, const char* user, uint32_t user_length,
                            const char* password, uint32_t password_length, uint8_t remember,
                            uint32_t id) override;
  void AnswerTextPair(const char* first, uint32_t first_length, const char* second,
                      uint32_t second_length, uint32_t id) override;
  void SetRenderClient(qel::widget::WebViewCore* core) override;
  void AnswerSelect(int32_t index, uint32_t id) override;
  void Notice(uint32_t first, uint32_t second, uint32_t third) override;
  void StartTouchAction(int32_t x, int32_t y, int32_t code) override;
  void AnswerLoadError(int32_t value, uint32_t id) override;
  void AnswerPlugin(uint8_t allowed, uint32_t reserved, uint32_t id) override;

 private:
  static int32_t LoadPosted(uintptr_t argument);
  void PostLoad(const std::string& engine_url);
  // Moves through the history by `step` and loads the page there; false
  // when there is no entry that way.
  bool Travel(int step);
  // Logs the call; false (and a test failure) once destroyed.
  bool Alive(const char* name);
  int32_t Result(const char* name);

  WebEngineStandIn* engine_;
  qel::widget::WebViewCore* core_;
  qel::widget::WebEngineClient* client_ = nullptr;
  qel::widget::WebViewCore* render_client_ = nullptr;
  bool destroyed_ = false;
  // What SetViewSize gave: the size of the surface the engine attaches.
  int32_t view_width_ = 0;
  int32_t view_height_ = 0;
  std::string loaded_url_;
  std::vector<std::string> posted_loads_;
  // With an engine that keeps a history: the pages loaded, and the one
  // shown.
  std::vector<std::string> history_;
  size_t history_at_ = 0;
  std::unique_ptr<StandInDocumentView> document_;
  std::vector<std::unique_ptr<StandInDocumentView>> old_documents_;
  std::unique_ptr<StandInTextInput> text_input_;
  std::vector<std::unique_ptr<StandInTextInput>> old_text_inputs_;
  // The steps of the page being shown, and where the load began.
  std::vector<WebPageStep> steps_;
  size_t next_step_ = 0;
  uint64_t load_began_us_ = 0;
};

}  // namespace qrt_test

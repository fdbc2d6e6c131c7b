// What the page core's tests share: a core with the dialog replies a web
// view would add, a page client that records what it is told, and a fixture
// with its own unit, the virtual clock and the stand-in engine in the UI
// start-up record.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/resource/file/dual_string.h"
#include "framework/resource/uri/uri.h"
#include "framework/runtime/thread/main_thread_call_queue.h"
#include "framework/widget/web/core/web_view_core.h"
#include "framework/widget/web/engine/web_page_client.h"
#include "platform/clock/clock_testing.h"
#include "tests/support/temp_unit.h"
#include "tests/support/web_engine/web_engine_stand_in.h"

namespace qel::widget::test {

// The plain core, made concrete: a web view adds the dialog replies.
class TestCore : public WebViewCore {
 public:
  ~TestCore() override { Shutdown(); }
  void ReplyDialog(uint8_t accepted) override {}
  void ReplyNavigationWarning(uint8_t proceed) override {}
  void ReplyLoadError(int32_t value) override {}
  void ReplyCertificate(uint8_t accepted, uint8_t show_details) override {}
  void ReplyBasicAuthentication(uint8_t accepted) override {}
  void ReplyPermission(uint8_t allowed) override {}
};

inline std::string Narrow(const DualString* text) {
  if (text == nullptr) return "(null)";
  const String s = text->ToString();
  return std::string(s.Data(), s.Length());
}

inline std::string UriText(const Uri& uri) {
  const String s = uri.ToString();
  return std::string(s.Data(), s.Length());
}

// Records each call as one line: "OnProgress 30", "OnUrlChanged file:///a".
class RecordingPageClient : public WebPageClient {
 public:
  void OnLoadStarted() override { calls.push_back("OnLoadStarted"); }
  void OnLoadFinished() override { calls.push_back("OnLoadFinished"); }
  void OnLoadState(uint32_t state) override {
    calls.push_back("OnLoadState " + std::to_string(state));
  }
  void OnLoadError(int32_t code, const DualString* text) override {
    calls.push_back("OnLoadError " + std::to_string(code) + " \"" + Narrow(text) + "\"");
  }
  void OnViewCreated() override { calls.push_back("OnViewCreated"); }
  void OnProgress(uint32_t percent) override {
    calls.push_back("OnProgress " + std::to_string(percent));
  }
  void OnTitleChanged(const DualString* title) override {
    calls.push_back("OnTitleChanged " + Narrow(title));
  }
  void OnUrlChanged(const Uri* uri) override { calls.push_back("OnUrlChanged " + UriText(*uri)); }
  uint32_t OnStatusValue(uint32_t value) override {
    calls.push_back("OnStatusValue " + std::to_string(value));
    return value * 2;
  }
  void OnOpenUrl(const Uri* uri) override { calls.push_back("OnOpenUrl " + UriText(*uri)); }
  void OnNavigationBlocked() override { calls.push_back("OnNavigationBlocked"); }
  void OnPageInfo(const Uri* uri, const DualString* title) override {
    calls.push_back("OnPageInfo " + UriText(*uri) + " " + Narrow(title));
  }
  void OnAlert(const DualString* text) override { calls.push_back("OnAlert " + Narrow(text)); }
  void OnConfirm(const DualString* text) override {
    calls.push_back("OnConfirm " + Narrow(text));
  }
  void OnHistoryChanged(uint8_t back, uint8_t forward) override {
    calls.push_back("OnHistoryChanged " + std::to_string(back) + " " + std::to_string(forward));
  }

  std::vector<std::string> calls;
};

inline Uri MakeUri(const char* text) { return Uri(String(text)); }

class WebCoreTest : public ::testing::Test {
 protected:
  WebCoreTest() {
    platform::SetVirtualClockForTesting(true);
    MainThreadCallQueue::Get().Drain();
  }
  ~WebCoreTest() override { MainThreadCallQueue::Get().Drain(); }

  void Drain() { MainThreadCallQueue::Get().Drain(); }
  const std::vector<std::string>& Log() { return engine_.Log().Lines(); }
  // The engine's lines that start with `prefix`.
  std::vector<std::string> Lines(const char* prefix) {
    return engine_.Log().LinesStartingWith(prefix);
  }

  qrt_test::TempUnit unit_;
  qrt_test::WebEngineStandIn engine_;
  qrt_test::ScopedWebEngineStartUp start_{&engine_};
};

}  // namespace qel::widget::test

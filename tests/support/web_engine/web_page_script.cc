/*
 * Turns each scripted page event into a closure appended to the page's steps; nothing reaches the
 * program until a view runs the step. When run, a step writes its `> ` line, then looks up the
 * client or document host from the view it was given and calls it if there is one. Steps are
 * appended as they are registered, without sorting by time here.
 */
#include "tests/support/web_engine/web_page_script.h"

#include <utility>

#include "framework/widget/web/core/web_view_core.h"
#include "tests/support/web_engine/stand_in_web_view.h"
#include "tests/support/web_engine/web_engine_stand_in.h"

namespace qrt_test {
namespace {

// A callback of the engine into the program, logged first.
qel::widget::WebEngineClient* LoggedClient(StandInWebView& view, const char* name) {
  // The line is written even when the view has no client, so it shows that the step ran, not that
  // the program received the callback.
  view.engine()->Log().Callback(name).End();
  return view.client();
}

}  // namespace

WebPageScript& WebPageScript::LoadStarted(uint32_t at_ms) {
  // The view arrives as an argument when the step runs rather than being captured, so a script can
  // be built before any view exists.
  steps.push_back({at_ms, [](StandInWebView& view) {
                     if (auto* client = LoggedClient(view, "OnLoadStarted")) client->OnLoadStarted();
                   }});
  return *this;
}

WebPageScript& WebPageScript::Progress(uint32_t at_ms, uint32_t percent) {
  // The log line holds just the name; the percentage is not recorded, and the client's answer is
  // dropped.
  steps.push_back({at_ms, [percent](StandInWebView& view) {
                     if (auto* client = LoggedClient(view, "SetProgress")) {
                       (void)client->SetProgress(percent);
                     }
                   }});
  return *this;
}

WebPageScript& WebPageScript::UrlChanged(uint32_t at_ms, std::string engine_url) {
  // The closure owns the string, so the pointer handed to the client stays valid throughout the
  // call, even though the caller's argument is long gone.
  steps.push_back({at_ms, [url = std::move(engine_url)](StandInWebView& view) {
                     if (auto* client = LoggedClient(view, "OnUrlChanged")) {
                       client->OnUrlChanged(url.data(), static_cast<uint32_t>(url.size()));
                     }
                   }});
  return *this;
}

WebPageScript& WebPageScript::TitleChanged(uint32_t at_ms, std::string title) {
  steps.push_back({at_ms, [text = std::move(title)](StandInWebView& view) {
                     if (auto* client = LoggedClient(view, "OnTitleChanged")) {
                       client->OnTitleChanged(text.data(), static_cast<uint32_t>(text.size()));
                     }
                   }});
  return *this;
}

WebPageScript& WebPageScript::History(uint32_t at_ms, bool can_go_back, bool can_go_forward) {
  steps.push_back({at_ms, [can_go_back, can_go_forward](StandInWebView& view) {
                     if (auto* client = LoggedClient(view, "OnHistoryChanged")) {
                       // The flags are passed as 1 or 0: History(0, true, false) reports 1, 0.
                       client->OnHistoryChanged(can_go_back ? 1 : 0, can_go_forward ? 1 : 0);
                     }
                   }});
  return *this;
}

WebPageScript& WebPageScript::Client(uint32_t at_ms,
                                     std::function<void(qel::widget::WebEngineClient&)> call) {
  // Whatever the function does, the log shows `> client`, so a test that needs to tell such steps
  // apart must look at their effects. The function must not be empty: calling an empty
  // std::function throws when the step runs.
  steps.push_back({at_ms, [call = std::move(call)](StandInWebView& view) {
                     if (auto* client = LoggedClient(view, "client")) call(*client);
                   }});
  return *this;
}

WebPageScript& WebPageScript::DocumentHost(
    uint32_t at_ms, std::function<void(qel::widget::WebDocumentHost&)> call) {
  steps.push_back({at_ms, [call = std::move(call)](StandInWebView& view) {
                     // Logged as `> document host` before the lookup, so the line appears even if
                     // no host is set and the function is skipped.
                     view.engine()->Log().Callback("document host").End();
                     if (auto* host = view.document_host()) call(*host);
                   }});
  return *this;
}

WebPageScript& WebPageScript::FocusField(uint32_t at_ms, WebTextField field) {
  steps.push_back({at_ms, [field = std::move(field)](StandInWebView& view) {
                     // Of the field, only the text is logged, for example `> OnTextAreaFocus
                     // "abc"`; its box, options and id go to the host alone.
                     view.engine()->Log().Callback("OnTextAreaFocus").Text(field.text).End();
                     if (auto* host = view.document_host()) {
                       host->OnTextAreaFocus(field.text.data(),
                                             static_cast<uint32_t>(field.text.size()), 0,
                                             field.options, field.input_type,
                                             field.by_host ? 1 : 0, field.x, field.y,
                                             field.width, field.height, field.id);
                     }
                   }});
  return *this;
}

WebPageScript& WebPageScript::BlurField(uint32_t at_ms, bool keep_ime_open) {
  steps.push_back({at_ms, [keep_ime_open](StandInWebView& view) {
                     // The flag is logged as a number: keeping the keyboard open gives `>
                     // OnTextAreaBlur 1`, otherwise the line ends in 0.
                     view.engine()->Log().Callback("OnTextAreaBlur").Int(keep_ime_open).End();
                     if (auto* host = view.document_host()) host->OnTextAreaBlur(keep_ime_open);
                   }});
  return *this;
}

}  // namespace qrt_test

// A page of the stand-in engine: its size, title and timed steps. Steps run
// in order of their time (then of registration) once the platform clock has
// passed `at_ms` after the load began; each gets the view that loads the
// page, through which it reaches the program's client interfaces.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qel::widget {
class WebEngineClient;
class WebDocumentHost;
}  // namespace qel::widget

namespace qrt_test {

class StandInWebView;

// A text field of a page as the engine reports its focus: its text, the
// option word and input type for the keyboard, its box in page pixels and
// the request id its edits carry.
struct WebTextField {
  std::string text;
  uint32_t options = 0;
  int32_t input_type = 0;
  bool by_host = false;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint32_t id = 0;
};

struct WebPageStep {
  uint32_t at_ms = 0;
  std::function<void(StandInWebView& view)> run;
};

struct WebPageScript {
  int32_t width = 960;
  int32_t height = 544;
  std::string title;
  // The page's document comes with the engine's text input (a
  // StandInTextInput of the view) for editing its fields.
  bool text_input = false;
  std::vector<WebPageStep> steps;
  // Runs the "javascript:" URLs loaded while this page is shown (an engine
  // runs them in the page instead of navigating); null: such a URL loads
  // like any other.
  std::function<void(StandInWebView& view, const std::string& url)> script_url;

  // Common steps; each returns the script for chaining.
  WebPageScript& LoadStarted(uint32_t at_ms);
  WebPageScript& Progress(uint32_t at_ms, uint32_t percent);
  WebPageScript& UrlChanged(uint32_t at_ms, std::string engine_url);
  WebPageScript& TitleChanged(uint32_t at_ms, std::string title);
  WebPageScript& History(uint32_t at_ms, bool can_go_back, bool can_go_forward);
  // Any client callback (a question carries its request id itself).
  WebPageScript& Client(uint32_t at_ms, std::function<void(qel::widget::WebEngineClient&)> call);
  // Any document-host callback.
  WebPageScript& DocumentHost(uint32_t at_ms,
                              std::function<void(qel::widget::WebDocumentHost&)> call);
  // The field takes the focus (OnTextAreaFocus), or loses it (OnTextAreaBlur).
  WebPageScript& FocusField(uint32_t at_ms, WebTextField field);
  WebPageScript& BlurField(uint32_t at_ms, bool keep_ime_open);
};

}  // namespace qrt_test

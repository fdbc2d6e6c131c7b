// StandInTextInput: the stand-in engine's editor of a page's text fields.
// Every call logs a line ("TextInput.SetText" with the text, its runs'
// kinds and lengths, the caret and the request id; "TextInput.Commit",
// "TextInput.EndEdit", "TextInput.Release") and answers a programmed
// result (0 by default). Like an engine's editor it keeps the field's
// value: SetText replaces the composition, Commit appends the composition
// to the value.
#pragma once

#include <cstdint>
#include <string>

#include "framework/widget/web/engine/web_engine_interface.h"

namespace qrt_test {

class WebCallLog;

class StandInTextInput final : public qel::widget::WebTextInput {
 public:
  explicit StandInTextInput(WebCallLog* log) : log_(log) {}

  const std::string& value() const { return value_; }
  const std::string& composition() const { return composition_; }
  bool released() const { return released_; }
  // What SetText and Commit answer from now on.
  void set_set_text_result(int32_t result) { set_text_result_ = result; }
  void set_commit_result(int32_t result) { commit_result_ = result; }

  void Release() override;
  [[nodiscard]] int32_t SetText(const char* text, uint32_t length, const int32_t* kinds,
                                int32_t kind_count, const int32_t* lengths, int32_t length_count,
                                int32_t caret, uint32_t id) override;
  [[nodiscard]] int32_t Commit(uint32_t id) override;
  void EndEdit(uint32_t id) override;

 private:
  WebCallLog* log_;
  std::string value_;
  std::string composition_;
  bool released_ = false;
  int32_t set_text_result_ = 0;
  int32_t commit_result_ = 0;
};

}  // namespace qrt_test

#include "tests/support/web_engine/stand_in_text_input.h"

#include <gtest/gtest.h>

#include "tests/support/web_engine/web_call_log.h"

namespace qrt_test {

void StandInTextInput::Release() {
  log_->Call("TextInput.Release").End();
  if (released_) ADD_FAILURE() << "the engine's text input was released twice";
  released_ = true;
}

int32_t StandInTextInput::SetText(const char* text, uint32_t length, const int32_t* kinds,
                                  int32_t kind_count, const int32_t* lengths,
                                  int32_t length_count, int32_t caret, uint32_t id) {
  WebCallLog::Line line = log_->Call("TextInput.SetText");
  line.Text(text != nullptr ? text : "", text != nullptr ? length : 0).Int(kind_count);
  for (int32_t i = 0; kinds != nullptr && i < kind_count; ++i) line.Int(kinds[i]);
  line.Int(length_count);
  for (int32_t i = 0; lengths != nullptr && i < length_count; ++i) line.Int(lengths[i]);
  line.Int(caret).Int(id).EndWith(set_text_result_);
  if (released_) ADD_FAILURE() << "SetText on a released text input";
  if (set_text_result_ == 0) composition_.assign(text != nullptr ? text : "", text ? length : 0);
  return set_text_result_;
}

int32_t StandInTextInput::Commit(uint32_t id) {
  log_->Call("TextInput.Commit").Int(id).EndWith(commit_result_);
  if (released_) ADD_FAILURE() << "Commit on a released text input";
  if (commit_result_ == 0) {
    value_ += composition_;
    composition_.clear();
  }
  return commit_result_;
}

void StandInTextInput::EndEdit(uint32_t id) {
  log_->Call("TextInput.EndEdit").Int(id).End();
  if (released_) ADD_FAILURE() << "EndEdit on a released text input";
  composition_.clear();
}

}  // namespace qrt_test

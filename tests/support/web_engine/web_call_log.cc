/*
 * Builds each log entry in a Line's own text and adds it to the shared list when End or EndWith
 * runs. A line that is started but never ended leaves no trace, and entries stand in the order
 * they ended.
 */
#include "tests/support/web_engine/web_call_log.h"

#include <cstdio>

namespace qrt_test {

WebCallLog::Line::Line(WebCallLog* log, std::string_view name) : log_(log), text_(name) {}

WebCallLog::Line& WebCallLog::Line::Int(int64_t value) {
  text_ += ' ';
  text_ += std::to_string(value);
  return *this;
}

WebCallLog::Line& WebCallLog::Line::Float(float value) {
  // Six significant digits at most: 0.5 logs as ` 0.5` and 1.0 as ` 1`. The longest such text fits
  // well within the buffer.
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), " %g", static_cast<double>(value));
  text_ += buffer;
  return *this;
}

WebCallLog::Line& WebCallLog::Line::Text(const char* text, uint32_t length) {
  if (text == nullptr) {
    text_ += " null";
    return *this;
  }
  text_ += " \"";
  for (uint32_t i = 0; i < length; ++i) {
    // Through a signed char, a byte such as 0x80 would turn negative and print as more than two
    // hex digits.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      text_ += '\\';
      text_ += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof(escape), "\\x%02X", c);
      text_ += escape;
    } else {
      text_ += static_cast<char>(c);
    }
  }
  text_ += '"';
  return *this;
}

WebCallLog::Line& WebCallLog::Line::Text(std::string_view text) {
  return Text(text.data(), static_cast<uint32_t>(text.size()));
}

WebCallLog::Line& WebCallLog::Line::Pointer(const void* pointer) {
  text_ += pointer == nullptr ? " null" : " ptr";
  return *this;
}

void WebCallLog::Line::End() { log_->lines_.push_back(text_); }

void WebCallLog::Line::EndWith(int64_t result) {
  text_ += " -> ";
  text_ += std::to_string(result);
  End();
}

WebCallLog::Line WebCallLog::Callback(std::string_view name) {
  return Line(this, "> " + std::string(name));
}

std::vector<std::string> WebCallLog::LinesStartingWith(std::string_view prefix) const {
  std::vector<std::string> found;
  for (const std::string& line : lines_) {
    // A line shorter than the prefix compares unequal, so it is left out.
    if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
  }
  return found;
}

std::string WebCallLog::Joined() const {
  std::string text;
  for (const std::string& line : lines_) {
    text += line;
    text += '\n';
  }
  return text;
}

}  // namespace qrt_test

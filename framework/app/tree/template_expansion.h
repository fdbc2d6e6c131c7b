// TemplateExpansion: the templates being expanded right now, innermost
// last. A template that refers to itself, directly or through others, would
// otherwise expand without end; entering one already on the stack, or a
// nesting deeper than kMaxTemplateDepth, is refused with a log line.
// Each thread keeps its own stack (a plugin resolves its fast-open
// templates on the job worker that creates it).
#pragma once

#include <cstdint>

namespace qel::app {

class TemplateExpansion {
 public:
  // Entered() is false when the template may not be expanded here.
  explicit TemplateExpansion(uint32_t template_id);
  ~TemplateExpansion();
  TemplateExpansion(const TemplateExpansion&) = delete;
  TemplateExpansion& operator=(const TemplateExpansion&) = delete;

  bool Entered() const { return entered_; }
  static int32_t Depth();

 private:
  bool entered_ = false;
};

}  // namespace qel::app

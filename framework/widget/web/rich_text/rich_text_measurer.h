// What the rich text's layout asks of a measuring text: lay out one run's
// text at a width (word-wrapped) or at its natural width (one line), then
// tell the client; the layout reads the laid-out lines afterwards. The
// widget's own measurer is a hidden Text child whose text object is laid
// out on the text thread, so the answer comes a frame or more later; a
// measurer may also answer during Measure itself.
#pragma once

#include <cstdint>
#include <memory>

namespace qel::widget {

struct RichTextLineRecord {
  uint32_t count = 0;  // characters on the line
  float width = 0.0f;
  float height = 0.0f;
  float ascent = 0.0f;
};

struct RichTextMeasureRequest {
  float width = 0.0f;  // the line width; unused when fitting the content
  float font_size = 0.0f;
  bool bold = false;
  bool fit_content = false;  // one line at the text's natural width
  const char16_t* text = nullptr;
  uint32_t length = 0;
};

class RichTextMeasureClient {
 public:
  virtual ~RichTextMeasureClient() = default;
  // The last request has been laid out.
  virtual void OnMeasured() = 0;
};

class RichTextMeasurer {
 public:
  virtual ~RichTextMeasurer() = default;
  virtual void Measure(const RichTextMeasureRequest& request) = 0;
  virtual uint32_t LineCount() const = 0;
  // The line's record; a zero record outside [0, LineCount()).
  virtual RichTextLineRecord Line(uint32_t line) const = 0;
  // The font size at the text's first position.
  virtual float FontSize() const = 0;
};

class RichTextMeasurerFactory {
 public:
  virtual ~RichTextMeasurerFactory() = default;
  // A measurer that reports to `client`; null when none can be made.
  virtual std::unique_ptr<RichTextMeasurer> Create(RichTextMeasureClient* client) = 0;
};

}  // namespace qel::widget

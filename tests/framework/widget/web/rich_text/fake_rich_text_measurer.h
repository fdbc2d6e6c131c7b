// A measuring text for the rich text's layout with fixed metrics: a
// character up to U+04FF is half the font size wide, any other a whole
// font size; a line is the font size high with its baseline at 0.8 of it.
// Word wrap breaks after the last space that fits, or inside a word that
// does not fit a line on its own. The answer comes at once or, deferred,
// at the next Tick (as the text thread would answer a frame later).
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/widget/web/rich_text/rich_text_measurer.h"

namespace qel::widget::testing {

class FakeRichTextMeasurerFactory;

inline float FakeGlyphWidth(char16_t c, float font_size) {
  return c <= 0x4FF ? font_size * 0.5f : font_size;
}

class FakeRichTextMeasurer final : public RichTextMeasurer {
 public:
  FakeRichTextMeasurer(FakeRichTextMeasurerFactory* factory, RichTextMeasureClient* client);
  ~FakeRichTextMeasurer() override;

  void Measure(const RichTextMeasureRequest& request) override;
  uint32_t LineCount() const override { return static_cast<uint32_t>(lines_.size()); }
  RichTextLineRecord Line(uint32_t line) const override {
    return line < lines_.size() ? lines_[line] : RichTextLineRecord{};
  }
  float FontSize() const override { return font_size_; }

  void Complete() {
    if (!waiting_) return;
    waiting_ = false;
    client_->OnMeasured();
  }
  bool waiting() const { return waiting_; }

 private:
  FakeRichTextMeasurerFactory* factory_;
  RichTextMeasureClient* client_;
  std::vector<RichTextLineRecord> lines_;
  float font_size_ = 0.0f;
  bool waiting_ = false;
};

class FakeRichTextMeasurerFactory final : public RichTextMeasurerFactory {
 public:
  explicit FakeRichTextMeasurerFactory(bool deferred = false) : deferred_(deferred) {}
  std::unique_ptr<RichTextMeasurer> Create(RichTextMeasureClient* client) override {
    ++created;
    return std::make_unique<FakeRichTextMeasurer>(this, client);
  }
  // Answers every waiting measurement.
  void Tick() {
    const std::vector<FakeRichTextMeasurer*> now = live;
    for (FakeRichTextMeasurer* m : now) {
      if (std::find(live.begin(), live.end(), m) != live.end()) m->Complete();
    }
  }
  bool deferred() const { return deferred_; }

  int created = 0;
  int measured = 0;
  std::vector<FakeRichTextMeasurer*> live;
  std::vector<std::u16string> texts;  // every text measured, in order
  std::vector<float> widths;          // and the width it was measured at (-1: fitted)

 private:
  bool deferred_;
};

inline FakeRichTextMeasurer::FakeRichTextMeasurer(FakeRichTextMeasurerFactory* factory,
                                                  RichTextMeasureClient* client)
    : factory_(factory), client_(client) {
  factory_->live.push_back(this);
}

inline FakeRichTextMeasurer::~FakeRichTextMeasurer() {
  auto& live = factory_->live;
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

inline void FakeRichTextMeasurer::Measure(const RichTextMeasureRequest& request) {
  ++factory_->measured;
  const std::u16string text(request.text, request.length);
  factory_->texts.push_back(text);
  factory_->widths.push_back(request.fit_content ? -1.0f : request.width);
  font_size_ = request.font_size;
  lines_.clear();
  const float size = request.font_size;
  auto line = [&](size_t from, size_t to) {
    float w = 0.0f;
    for (size_t i = from; i < to; ++i) w += FakeGlyphWidth(text[i], size);
    lines_.push_back(RichTextLineRecord{static_cast<uint32_t>(to - from), w, size,
                                        std::floor(size * 0.8f)});
  };
  if (request.fit_content) {
    line(0, text.size());
  } else {
    size_t start = 0;
    while (start < text.size()) {
      float w = 0.0f;
      size_t i = start;
      size_t last_break = std::u16string::npos;
      while (i < text.size() && w + FakeGlyphWidth(text[i], size) <= request.width) {
        w += FakeGlyphWidth(text[i], size);
        if (text[i] == u' ' || text[i] > 0x4FF) last_break = i;
        ++i;
      }
      size_t end = i;
      if (i < text.size()) {
        if (text[i] == u' ') {
          end = i + 1;  // the space that did not fit stays on the line
        } else if (last_break != std::u16string::npos) {
          end = last_break + 1;
        }
      }
      if (end == start) end = start + 1;
      line(start, end);
      start = end;
    }
  }
  waiting_ = true;
  if (!factory_->deferred()) Complete();
}

}  // namespace qel::widget::testing

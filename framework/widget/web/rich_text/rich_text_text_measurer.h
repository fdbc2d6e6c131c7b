// The rich text's own measuring text: a hidden Text child of the rich text
// (colour 0, 0, 0, 0, boolean property 17 on) whose text object is laid out
// on the text thread; its ready callback (0x80004) tells the client. The
// factory makes one per flow that has work.
#pragma once

#include <memory>
#include <vector>

#include "framework/widget/web/rich_text/rich_text_measurer.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {

class Text;

inline constexpr int32_t kRichTextMeasureReadyId = 0x80004;
inline constexpr int32_t kRichTextMeasureFlag = 17;
inline constexpr int32_t kRichTextWordWrapFlag = 13;

class RichTextTextMeasurerFactory;

class RichTextTextMeasurer final : public RichTextMeasurer {
 public:
  RichTextTextMeasurer(RichTextTextMeasurerFactory* factory, WidgetBase* owner,
                       RichTextMeasureClient* client);
  ~RichTextTextMeasurer() override;
  RichTextTextMeasurer(const RichTextTextMeasurer&) = delete;
  RichTextTextMeasurer& operator=(const RichTextTextMeasurer&) = delete;

  bool IsValid() const { return text_ != nullptr; }
  void Measure(const RichTextMeasureRequest& request) override;
  uint32_t LineCount() const override;
  RichTextLineRecord Line(uint32_t line) const override;
  float FontSize() const override;

  Text* text() const { return text_; }
  // The owner's children are gone (or going) with it: the text is no
  // longer touched.
  void Forget() { text_ = nullptr; }

 private:
  RichTextTextMeasurerFactory* factory_;
  Text* text_ = nullptr;  // a child of the owner; destroyed with the measurer
  RichTextMeasureClient* client_;
};

class RichTextTextMeasurerFactory final : public RichTextMeasurerFactory {
 public:
  explicit RichTextTextMeasurerFactory(WidgetBase* owner) : owner_(owner) {}
  std::unique_ptr<RichTextMeasurer> Create(RichTextMeasureClient* client) override;
  // For the owner's destructor, which runs when its children may already
  // be freed: the live measurers let go of their texts.
  void ForgetTexts();
  void Remove(RichTextTextMeasurer* measurer);

 private:
  WidgetBase* owner_;
  std::vector<RichTextTextMeasurer*> live_;
};

}  // namespace qel::widget

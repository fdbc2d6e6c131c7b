// What the widget-class tests share: the check of the records a factory
// record makes, and a record applied from an element as the page builder
// applies it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "framework/resource/cxml/cxml_element.h"
#include "framework/widget/classes/class_pattern/widget_class.h"
#include "framework/widget/widget_result.h"

namespace qel::widget::testing {

// The type names (as addresses) of the attribute, layout, style, handler
// and sound records that the record's creators make, in that order.
inline void ExpectRecordTypes(const WidgetClassRecord& record, const char* const (&names)[5]) {
  const CreateRecordFunction creators[5] = {record.createAttributes, record.createLayout,
                                            record.createStyle, record.createHandler,
                                            record.createSound};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(names[i]);
    ASSERT_NE(nullptr, creators[i]);
    std::unique_ptr<ResourceBase> made(creators[i]());
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(names[i], made->GetTypeName());
  }
}

// Binds, builds the list, reads the element and applies.
template <class Record>
void ApplyFromElement(Record& record, WidgetBase* widget, const CxmlElement& element) {
  ASSERT_EQ(kWidgetOk, record.BindWidget(widget));
  ASSERT_EQ(kWidgetOk, record.BuildParamList(kParamListRebuild));
  ASSERT_EQ(kWidgetOk, record.ApplyElement(element));
  ASSERT_EQ(kWidgetOk, record.Apply());
}

}  // namespace qel::widget::testing

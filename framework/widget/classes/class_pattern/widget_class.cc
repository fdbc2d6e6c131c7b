/*
 * Resolves a widget class description into the flat record of creators that goes into the class
 * map. RegisterWidgetClass builds that record with MakeWidgetClassRecord, which asks
 * FindRecordCreator once per record kind, so what a class takes from its bases is settled at
 * registration. The only shared data is a constant table of generic creators, where the search
 * ends when no description names one.
 */
#include "framework/widget/classes/class_pattern/widget_class.h"

#include "framework/widget/records/handler_resource.h"
#include "framework/widget/records/layout_hint.h"
#include "framework/widget/records/sound_table_resource.h"
#include "framework/widget/records/style_widget.h"
#include "framework/widget/records/widget_base_resource.h"

namespace qel::widget {
namespace {

// Indexed by the value of RecordKind, so the entries must stay in the enum's order: kStyle is 2
// and picks the StyleWidget creator.
constexpr CreateRecordFunction kGenericCreators[kRecordKindCount] = {
    &CreateRecordOf<WidgetBaseResource>, &CreateRecordOf<LayoutHint>,
    &CreateRecordOf<StyleWidget>,        &CreateRecordOf<HandlerResource>,
    &CreateRecordOf<SoundTableResource>,
};

}  // namespace

CreateRecordFunction GenericRecordCreator(RecordKind kind) {
  return kGenericCreators[static_cast<int32_t>(kind)];
}

CreateRecordFunction FindRecordCreator(const WidgetClassDescription& description,
                                       RecordKind kind) {
  const int32_t index = static_cast<int32_t>(kind);
  // Starts at the class itself, so its own creator hides a base's; the walk ends only at a null
  // base, so the chain must not loop.
  for (const WidgetClassDescription* d = &description; d != nullptr; d = d->base) {
    if (d->records[index] != nullptr) return d->records[index];
  }
  return kGenericCreators[index];
}

WidgetClassRecord MakeWidgetClassRecord(const WidgetClassDescription& description) {
  WidgetClassRecord record;
  record.typeName = description.typeName;
  record.createWidget = description.createWidget;
  record.createAttributes = FindRecordCreator(description, RecordKind::kAttribute);
  record.createLayout = FindRecordCreator(description, RecordKind::kLayout);
  record.createStyle = FindRecordCreator(description, RecordKind::kStyle);
  record.createHandler = FindRecordCreator(description, RecordKind::kHandler);
  record.createSound = FindRecordCreator(description, RecordKind::kSound);
  return record;
}

void RegisterWidgetClass(const WidgetClassDescription& description) {
  RegisterWidgetClass(description.typeName, MakeWidgetClassRecord(description));
}

}  // namespace qel::widget

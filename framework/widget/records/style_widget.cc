/*
 * Passes one style on to its target widgets and can read it back from one. Applying goes target by
 * target: the draw-object records get the object in their slot, then the widget gets the colour.
 * Reading back runs the other way, from the first target only. Plugin, parameter and reset calls
 * are forwarded to the records too. Adding or removing a widget does the same with its draw
 * objects at the records, so both sets of targets change together.
 */
#include "framework/widget/records/style_widget.h"

#include "framework/widget/base/widget_base.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

// Every record's slot of one kind, the first non-zero result answered.
template <typename Call>
int32_t FirstFailure(Array<DrawobjResource*>& records, Call call) {
  // Later records are still called after a failure: results 0, -1, 0 mean three calls and the
  // answer -1.
  int32_t first = kWidgetOk;
  for (DrawobjResource* record : records) {
    const int32_t result = call(*record);
    if (first == kWidgetOk) first = result;
  }
  return first;
}

}  // namespace

// The callback gets this address back as a plain integer, so the style must not move in memory
// while it has targets.
StyleWidget::StyleWidget()
    : targets_(&StyleWidget::OnWidgetDestroyed, reinterpret_cast<uintptr_t>(this)) {}

StyleWidget::~StyleWidget() = default;

const char* StyleWidget::GetTypeName() const { return kStyleWidgetTypeName; }

void StyleWidget::AddDrawObjRecord(const char* name, DrawobjResource* record, uint32_t slot_id) {
  if (record == nullptr) return;
  record->name_ = name;
  record->slot_id_ = slot_id;
  (void)draw_obj_records_.PushBack(record);
}

int32_t StyleWidget::Apply() {
  if (targets_.IsEmpty()) return kWidgetRefused;
  // Walks a copy, so that a target added or removed while applying does not upset the iteration.
  const std::list<WidgetBase*> widgets = targets_.widgets();
  for (WidgetBase* widget : widgets) (void)ApplyToWidget(widget);
  return kWidgetOk;
}

// IsBound() also lands here, so merely asking whether the style is bound overwrites its colour and
// has the records read from the first target.
int32_t StyleWidget::ReadBack() {
  if (targets_.IsEmpty()) return kWidgetRefused;
  return ReadFromWidget(targets_.widgets().front());
}

int32_t StyleWidget::BuildParamList(uint32_t flags) {
  if (!BuildBaseParamList(flags)) return kWidgetOk;
  params_->Add("color", &color_, kParamFloat4);
  params_->Add("sound", &sound_, kParamSoundId);
  for (DrawobjResource* record : draw_obj_records_) {
    (void)record->BuildParamList(flags);
    params_->Add(record->name_, record, kParamRecordByHash);
  }
  return kWidgetOk;
}

int32_t StyleWidget::ReleaseParamList(uint32_t flags) {
  for (DrawobjResource* record : draw_obj_records_) (void)record->ReleaseParamList(flags);
  return ResourceBase::ReleaseParamList(flags);
}

int32_t StyleWidget::ApplyPending() {
  (void)ResourceBase::ApplyPending();
  return FirstFailure(draw_obj_records_, [](DrawobjResource& r) { return r.ApplyPending(); });
}

void StyleWidget::Hook8() {
  for (DrawobjResource* record : draw_obj_records_) record->Hook8();
}

int32_t StyleWidget::SetPlugin(RecordPlugin* plugin) {
  plugin_ = plugin;
  return FirstFailure(draw_obj_records_, [plugin](DrawobjResource& r) { return r.SetPlugin(plugin); });
}

int32_t StyleWidget::ApplyElement(const CxmlElement& element) {
  if (params_ != nullptr) (void)params_->ApplyElement(element);
  // Each record is given its own element_, not the style's element passed in.
  for (DrawobjResource* record : draw_obj_records_) (void)record->ApplyElement(record->element_);
  return kWidgetOk;
}

int32_t StyleWidget::DumpParams(const SharedRef<File>& file, int32_t mode, int32_t depth) {
  if (CurrentParams() == nullptr) return kWidgetRefused;
  const uint8_t no_file = file.Get() == nullptr ? 1 : 0;
  if (draw_obj_records_.IsEmpty()) return params_->Serialize(file, kSerializeClosed, depth, no_file);
  // With records the element is written in steps: opened, the records nested one level deeper,
  // then closed. At depth 2 the records stand at 3.
  int32_t result = params_->Serialize(file, kSerializeOpen, depth, no_file);
  if (result != kWidgetOk) return result;
  for (DrawobjResource* record : draw_obj_records_) {
    result = record->DumpParams(file, kSerializeClosed, depth + 1);
    if (result != kWidgetOk) return result;
  }
  return params_->Serialize(file, kSerializeClose, depth, no_file);
}

int32_t StyleWidget::ApplyToWidget(WidgetBase* widget) {
  if (widget == nullptr) return kWidgetRefused;
  for (DrawobjResource* record : draw_obj_records_) {
    // Covers records added or swapped in after SetPlugin(); a style without a plugin leaves the
    // record's own alone.
    if (plugin_ != nullptr) (void)record->SetPlugin(plugin_);
    (void)record->ApplyToDrawObj(widget->GetDrawObj(static_cast<uint8_t>(record->slot_id_)));
  }
  (void)widget->SetColor(color_, nullptr, kKeyColour, 0.0f);
  return kWidgetOk;
}

int32_t StyleWidget::ReadFromWidget(WidgetBase* widget) {
  if (widget == nullptr) return kWidgetRefused;
  for (DrawobjResource* record : draw_obj_records_) {
    (void)record->ReadFromDrawObj(widget->GetDrawObj(static_cast<uint8_t>(record->slot_id_)));
  }
  const uint32_t packed = widget->packed_colour_;
  // The low byte is x: 0x00FF8000 gives 0, 128 / 255 = 0.502 and 1. The top byte is not read;
  // alpha comes from its own float.
  color_ = Vector4(static_cast<float>(packed & 0xFF) / 255.0f,
                   static_cast<float>((packed >> 8) & 0xFF) / 255.0f,
                   static_cast<float>((packed >> 16) & 0xFF) / 255.0f, widget->colour_alpha_);
  return kWidgetOk;
}

DrawobjResource* StyleWidget::FindDrawObjRecord(uint32_t slot_id) {
  for (DrawobjResource* record : draw_obj_records_) {
    if (record->slot_id_ == slot_id) return record;
  }
  return nullptr;
}

void StyleWidget::SetDrawObjRecord(const char* name, DrawobjResource* record, uint32_t slot_id) {
  if (record == nullptr) return;
  // A reference to the array's pointer, so assigning to it swaps the record in place. The old one
  // is not freed here.
  for (DrawobjResource*& place : draw_obj_records_) {
    if (place->slot_id_ != slot_id) continue;
    // Reset comes first so that it cannot undo the name and slot id set next.
    record->ResetDefaults();
    record->name_ = name;
    record->slot_id_ = slot_id;
    place = record;
    return;
  }
}

int32_t StyleWidget::ResetDefaults() {
  for (DrawobjResource* record : draw_obj_records_) record->ResetDefaults();
  sound_.id = 0;
  color_ = Vector4(1.0f, 1.0f, 1.0f, 1.0f);
  return kWidgetOk;
}

int32_t StyleWidget::AddTarget(WidgetBase* widget) {
  if (widget == nullptr) return kWidgetRefused;
  if (!targets_.Add(widget)) return kWidgetOk;
  // Each record follows the draw object of its own slot id, as applying
  // does. A slot the widget does not fill has nothing to follow.
  int32_t first = kWidgetOk;
  for (DrawobjResource* record : draw_obj_records_) {
    DrawObj* object = widget->GetDrawObj(static_cast<uint8_t>(record->slot_id_));
    if (object == nullptr) continue;
    const int32_t result = record->AddTarget(object);
    // A failure neither stops the loop nor takes the widget off the targets again.
    if (first == kWidgetOk) first = result;
  }
  return first;
}

int32_t StyleWidget::Remove(WidgetBase* widget, bool from_callback) {
  if (widget == nullptr || !targets_.Contains(widget)) return kWidgetRefused;
  for (DrawobjResource* record : draw_obj_records_) {
    // Also runs from the destroy callback, so the widget must still be able to answer GetDrawObj()
    // at that point.
    DrawObj* object = widget->GetDrawObj(static_cast<uint8_t>(record->slot_id_));
    if (object != nullptr) (void)record->RemoveTarget(object);
  }
  (void)targets_.Remove(widget, from_callback);
  return kWidgetOk;
}

int32_t StyleWidget::RemoveTarget(WidgetBase* widget) { return Remove(widget, false); }

void StyleWidget::OnWidgetDestroyed(WidgetBase* widget, uintptr_t style) {
  (void)reinterpret_cast<StyleWidget*>(style)->Remove(widget, true);
}

}  // namespace qel::widget

/*
 * Carries text box settings between records and the live widget. BuildParamList ties parameter
 * names to the record's fields, Apply pushes those fields into the bound TextBox, and IsBound
 * reads the box's current values back into them. These three run the base class step first and
 * stop on a negative result. The style and sound records add a glow plane and a sound entry to
 * their bases.
 */
#include "framework/widget/web/text_box/text_box_records.h"

#include "framework/drawobj/text/text_style.h"
#include "framework/widget/classes/scrollbar/scrollbar.h"
#include "framework/widget/web/text_box/text_box.h"
#include "framework/widget/web/text_box/text_input_interface.h"
#include "framework/widget/widget_result.h"

namespace qel::widget {
namespace {

// Gives null for a zero id, a box with no screen, an unknown name or a widget of another kind; the
// kind check is what makes the downcast valid.
Scrollbar* FindBar(WidgetBase* box, const ResourceId& name) {
  if (name.id == 0 || box->screen_ == nullptr) return nullptr;
  WidgetBase* found = box->screen_->FindChild(name, 0);
  return found != nullptr && found->IsKindOf(Scrollbar::StaticTypeName()) != 0
             ? static_cast<Scrollbar*>(found)
             : nullptr;
}

}  // namespace

int32_t TextBoxBaseResource::BuildParamList(uint32_t flags) {
  if (const int32_t result = TextBaseResource::BuildParamList(flags); result < 0) return result;
  if (params_ == nullptr) return kWidgetOk;
  // The list receives the address of each field, so the kind must agree with the field's type:
  // kParamInt with int32_t, kParamBool with uint8_t, kParamHashId2 with ResourceId.
  params_->Add("max_length", &max_length_, kParamInt);
  params_->Add("password_mode", &password_mode_, kParamBool);
  params_->Add("paste_mode", &paste_mode_, kParamBool);
  params_->Add("edit_mode", &edit_mode_, kParamBool);
  params_->Add("edit_auto_transition_mode", &edit_auto_transition_mode_, kParamBool);
  params_->Add("ime_supported_languages", &ime_supported_languages_, kParamInt);
  params_->Add("ime_languages_forced", &ime_languages_forced_, kParamBool);
  params_->Add("ime_type", &ime_type_, kParamInt);
  params_->Add("ime_option", &ime_option_, kParamInt);
  params_->Add("h_scrollbar", &h_scrollbar_, kParamHashId2);
  params_->Add("v_scrollbar", &v_scrollbar_, kParamHashId2);
  return kWidgetOk;
}

int32_t TextBoxBaseResource::Apply() {
  if (const int32_t result = TextBaseResource::Apply(); result < 0) return result;
  TextBox* box = TextBox::From(widget_);
  if (box == nullptr) return kWidgetOk;
  box->SetMaxLength(static_cast<uint32_t>(max_length_));
  // A running input session has to learn of the new mask; outside editing, or with no session,
  // setting the flag is enough.
  if (box->SetRangeFlag(TextStyle::kMask, 0, 0, password_mode_ != 0) >= 0 && box->IsEditing() &&
      box->ime_session() != nullptr) {
    (void)box->ime_session()->RefreshMask(box);
  }
  if (paste_mode_ != 0) {
    box->selection_switches_ |= kTextPasteEnabled;
  } else {
    box->selection_switches_ &= ~kTextPasteEnabled;
  }
  const bool edit = edit_mode_ != 0;
  // EndEdit runs only when the mode really changes, so applying the same record again does not
  // break off an edit in progress.
  if (edit != ((box->selection_switches_ & kTextEditEnabled) != 0)) {
    (void)box->EndEdit();
    if (edit) {
      box->selection_switches_ |= kTextEditEnabled;
    } else {
      box->selection_switches_ &= ~kTextEditEnabled;
    }
  }
  box->edit_auto_transition_ = edit_auto_transition_mode_;
  box->ime_options_.supportedLanguages = static_cast<uint32_t>(ime_supported_languages_);
  box->ime_options_.languagesForced = ime_languages_forced_;
  box->ime_options_.inputType = static_cast<uint32_t>(ime_type_);
  box->ime_options_.inputOption = static_cast<uint32_t>(ime_option_);
  // When no matching bar is found, nothing is attached or detached here.
  if (Scrollbar* bar = FindBar(box, h_scrollbar_)) (void)box->AttachHorizontalBar(bar);
  if (Scrollbar* bar = FindBar(box, v_scrollbar_)) (void)box->AttachVerticalBar(bar);
  return kWidgetOk;
}

// The reverse of Apply, except that the scroll bar ids are not read back and keep the record's
// values.
int32_t TextBoxBaseResource::IsBound() {
  if (const int32_t result = TextBaseResource::IsBound(); result < 0) return result;
  TextBox* box = TextBox::From(widget_);
  if (box == nullptr) return kWidgetOk;
  max_length_ = static_cast<int32_t>(box->max_length());
  (void)box->GetPasswordMode(&password_mode_);
  (void)box->GetPasteMode(&paste_mode_);
  (void)box->GetEditMode(&edit_mode_);
  (void)box->GetFlag(&edit_auto_transition_mode_);
  TextBoxImeOptions options;
  (void)box->GetImeOptions(&options);
  ime_supported_languages_ = static_cast<int32_t>(options.supportedLanguages);
  ime_languages_forced_ = options.languagesForced;
  ime_type_ = static_cast<int32_t>(options.inputType);
  ime_option_ = static_cast<int32_t>(options.inputOption);
  return kWidgetOk;
}

StyleTextBox::StyleTextBox() {
  glowobj_.ResetDefaults();
  AddDrawObjRecord("glowobj", &glowobj_, kTextBoxSlotGlow);
}

int32_t StyleTextBox::ApplyToWidget(WidgetBase* widget) {
  TextBox* box = TextBox::From(widget);
  // The plane is made first so that it exists when the base applies the style; a zero id means no
  // glow was given.
  if (box != nullptr && glowobj_.id_.id != 0) (void)box->CreateGlowPlane();
  return StyleText::ApplyToWidget(widget);
}

SoundTextBox::SoundTextBox() { AddEntry("tapped", kTextBoxSoundTapped); }

}  // namespace qel::widget

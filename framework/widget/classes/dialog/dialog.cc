/*
 * Makes a box that stops the touches bubbling up to it and keeps a map from button ids to child
 * widgets' resource ids. The map has to be filled by RegisterButtons before FindButton or
 * SetButtonString can reach a button; both go through the shared helpers, with the dialog as the
 * root of the search.
 */
#include "framework/widget/classes/dialog/dialog.h"

#include "framework/widget/classes/dialog/dialog_buttons.h"
#include "platform/kernel/tov_kernel.h"

namespace qel::widget {
namespace {

const WidgetClassDescription kDialogClass{
    kDialogTypeName, &Box::Description(), &CreateWidgetOf<Dialog>, {}};

}  // namespace

const WidgetClassDescription& Dialog::Description() { return kDialogClass; }

Dialog::Dialog(WidgetBase* parent, int32_t creation_flags) : WidgetClass(parent, 0) {
  // Unlike a box, the dialog itself is hit by touches.
  pre_hit_mode_ = 0;
  post_hit_mode_ = 0;
}

Dialog::~Dialog() = default;

int32_t Dialog::OnTouch(WidgetEvent* event) { return StopBubbledTouch(event); }
int32_t Dialog::OnPanelTouch(WidgetEvent* event) { return StopBubbledTouch(event); }

namespace {

template <typename Record>
int32_t CountRecords(const Record* table) {
  int32_t count = 0;
  for (const Record* r = table; r != nullptr && r->id != 0; ++r) ++count;
  return count;
}

template <typename Record>
void RegisterAll(DialogButtonMap* buttons, const Record* table) {
  // A repeated id counts as stored each time it occurs, so only refused records make the two
  // numbers differ: 5 records with 2 refused print 2 of 5.
  const int32_t stored = buttons->Register(table);
  if (const int32_t count = CountRecords(table); stored != count) {
    tovKernelPrintf("[ERROR]Dialog::RegisterButtons: no room for %d of %d buttons\n",
                    count - stored, count);
  }
}

}  // namespace

void Dialog::RegisterButtons(const DialogButtonRecord* table) { RegisterAll(&buttons_, table); }
void Dialog::RegisterButtons(const DialogPartRecord* table) { RegisterAll(&buttons_, table); }

WidgetBase* Dialog::FindButton(int32_t button_id) {
  return FindDialogButton(this, buttons_, button_id);
}

int32_t Dialog::SetButtonString(int32_t button_id, const char16_t* text) {
  return SetDialogButtonString(this, buttons_, button_id, text);
}

}  // namespace qel::widget

#include "framework/widget/classes/check_box/check_box.h"

namespace qel::widget {
namespace {

// The records are the state button base's.
const WidgetClassDescription kCheckBoxClass{
    kCheckBoxTypeName, &StateButtonBase::Description(), &CreateWidgetOf<CheckBox>, {}};

}  // namespace

const WidgetClassDescription& CheckBox::Description() { return kCheckBoxClass; }

void CheckBox::Activate() { SetChecked(!checked(), true, kStateButtonDefaultDuration); }

}  // namespace qel::widget

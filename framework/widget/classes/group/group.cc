#include "framework/widget/classes/group/group.h"

namespace qel::widget {
namespace {

const WidgetClassDescription kGroupClass{kGroupTypeName, nullptr, &CreateWidgetOf<Group>, {}};

}  // namespace

const WidgetClassDescription& Group::Description() { return kGroupClass; }

}  // namespace qel::widget

// The one place where the framework fills the lower libraries' seams and
// registers the classes made from resources. Everything here is called from
// the framework's constructor, in the order its steps need, so that no
// static initialiser decides the order by accident.
#pragma once

#include <cstdint>

namespace qel::app {

// Before graphics start: the text renderer's seam, the effects and their
// world, the environment's effect steps, the scroll-view factory of the web
// library.
void RegisterFrameworkSeams();

// Once the environment exists: the widget classes in start-up order, the
// draw-object classes (planes first) and the environment's creation hooks.
// kWidgetNoMemory when a class could not be registered (pages of its kind
// would come up without those widgets), else 0.
[[nodiscard]] int32_t RegisterFrameworkClasses();

}  // namespace qel::app

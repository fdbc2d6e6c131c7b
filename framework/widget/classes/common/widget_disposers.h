// The dispose functions the widget classes hand to the control blocks of
// their shared references (each ends the object through its deleting
// destructor; a null object does nothing): DeleteDrawObject for draw
// objects (the parts and the sliders' glows) and DeleteRecord for records.
#pragma once

namespace qel::widget {

void DeleteDrawObject(void* object);
void DeleteRecord(void* object);

}  // namespace qel::widget

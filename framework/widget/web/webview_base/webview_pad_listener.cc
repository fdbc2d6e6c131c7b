#include "framework/widget/web/webview_base/webview_pad_listener.h"

#include "framework/runtime/input/input_manager.h"

namespace qel::widget {

WebviewPadListener::WebviewPadListener(Environment* environment)
    : ListenerTable(kInputDeviceNone, environment) {}

}  // namespace qel::widget

// The text-input services that the UI start-up makes: one edit menu
// (CopyPasteMenu) and one IME session for every text widget, one IME event
// bridge for every web view, and the IME
// client's locks. Installed into the widget core's start-up at framework
// registration; the UI start-up then makes and frees them.
#pragma once

namespace qel::widget {

void InstallTextInputServices();

}  // namespace qel::widget

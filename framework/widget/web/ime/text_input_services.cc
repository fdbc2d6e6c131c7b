/*
 * Fills one table of function pointers with the makers and the destroyer of the three text-input
 * objects and with the IME client's lock set-up and tear-down, then hands it to the widget core.
 * Nothing is made here; the core calls the pointers later.
 */
#include "framework/widget/web/ime/text_input_services.h"

#include "framework/widget/screen/ui_system.h"
#include "framework/widget/web/ime/ime_client.h"
#include "framework/widget/web/ime/ime_event_bridge.h"
#include "framework/widget/web/ime/ime_session.h"
#include "framework/widget/web/text_box/text_input_interface.h"
#include "framework/widget/web/text/text_menu_interface.h"
#include "framework/widget/web/text_menu/copy_paste_menu.h"

namespace qel::widget {
namespace {

// The UI hands the singletons out as the interfaces their users cast them
// to, so each is stored as that interface's pointer.
void* CreateCopyPasteMenu() { return static_cast<TextMenuInterface*>(new CopyPasteMenu()); }

void* CreateImeSession() { return static_cast<TextInputInterface*>(new ImeSession()); }

void* CreateImeEventBridge() {
  return static_cast<WebTextInputInterface*>(new ImeEventBridge());
}

// The kind numbers stand for the menu, the session and the bridge. A void pointer carries no type,
// so each cast must name the same interface its Create function returned; another base could give
// a wrong address.
void DestroyService(int32_t kind, void* object) {
  if (kind == 0) delete static_cast<TextMenuInterface*>(object);
  if (kind == 1) delete static_cast<TextInputInterface*>(object);
  if (kind == 2) delete static_cast<WebTextInputInterface*>(object);
}

}  // namespace

void InstallTextInputServices() {
  TextInputHooks hooks;
  hooks.create_copy_paste_menu = &CreateCopyPasteMenu;
  hooks.create_ime_session = &CreateImeSession;
  hooks.create_ime_event_bridge = &CreateImeEventBridge;
  hooks.destroy = &DestroyService;
  hooks.init_locks = &ImeClient::InitLocks;
  hooks.term_locks = &ImeClient::TermLocks;
  InstallTextInputHooks(hooks);
}

}  // namespace qel::widget

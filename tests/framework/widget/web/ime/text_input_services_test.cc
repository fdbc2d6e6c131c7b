// The UI start-up makes the text-input services that the text views'
// library installs, and frees them at teardown.
#include "framework/widget/web/ime/text_input_services.h"

#include <gtest/gtest.h>

#include "framework/widget/screen/ui_system.h"
#include "framework/widget/web/ime/ime_client.h"
#include "framework/widget/web/ime/ime_event_bridge.h"
#include "framework/widget/web/ime/ime_result.h"
#include "framework/widget/web/ime/ime_session.h"
#include "framework/widget/web/text_box/text_input_interface.h"
#include "framework/widget/web/text/text_menu_interface.h"
#include "framework/widget/web/text_menu/copy_paste_menu.h"

namespace qel::widget {
namespace {

TEST(TextInputServicesTest, TheStartUpMakesOneMenuOneSessionOneBridgeAndTheClientsLocks) {
  InstallTextInputServices();
  UiSystemParams params;
  ASSERT_EQ(0, UiSystemInit(&params));
  auto* menu = static_cast<TextMenuInterface*>(GetCopyPasteMenu());
  ASSERT_NE(nullptr, menu);
  EXPECT_NE(nullptr, dynamic_cast<CopyPasteMenu*>(menu));
  auto* session = static_cast<TextInputInterface*>(GetImeSession());
  ASSERT_NE(nullptr, session);
  EXPECT_NE(nullptr, dynamic_cast<ImeSession*>(session));
  auto* bridge = static_cast<WebTextInputInterface*>(GetImeEventBridge());
  ASSERT_NE(nullptr, bridge);
  EXPECT_NE(nullptr, dynamic_cast<ImeEventBridge*>(bridge));
  // Parameters without a handler: with the locks in place the client gets
  // as far as checking them.
  static uint64_t memory[kImeWorkMemorySize / 8];
  ImeParams without_handler;
  without_handler.size = kImeParamsSize;
  without_handler.workMemory = memory;
  ImeClientRecord* record = nullptr;
  EXPECT_EQ(kImeErrorNoHandler, ImeClient::Open(&record, &without_handler));
  (void)UiSystemTerm();
  EXPECT_EQ(nullptr, GetCopyPasteMenu());
  EXPECT_EQ(nullptr, GetImeSession());
  EXPECT_EQ(nullptr, GetImeEventBridge());
  EXPECT_LT(ImeClient::Open(&record, nullptr), 0);
  InstallTextInputHooks(TextInputHooks());
}

}  // namespace
}  // namespace qel::widget

/*
 * Opens the progress page and puts its title and message in at once, sharing OnFill between Open
 * and the init event. The bar and the remaining time are not touched here.
 */
#include "updater/gui/pages/progress_page.h"

#include "updater/gui/pages/gui_state.h"
#include "updater/gui/pages/page_fill.h"
#include "updater/gui/pages/updater_ids.h"

namespace updater::gui {

ProgressPage::ProgressPage(qel::app::Plugin* plugin, const qel::ResourceId& page_id)
    : PageScreen(plugin, page_id, PluginPageParam(plugin)) {}

ProgressPage::~ProgressPage() = default;

int32_t ProgressPage::Open() {
  const int32_t result = PageScreen::Open();
  // Tests the page itself, so the fill never looks for widgets without one, whatever result the
  // open gave.
  if (GetPage() != nullptr) OnFill();
  return result;
}

void ProgressPage::OnPageInit(int32_t, qel::widget::EventHandler*, qel::widget::WidgetEvent*) {
  OnFill();
}

void ProgressPage::OnFill() {
  if (QueryIsFinalUpdateKind() == 0) return;
  SetPageText(*this, kProgressTitleId, kStringFirmwareUpdate);
  SetPageText(*this, kProgressMessageId, kStringFirmwareMessage);
}

}  // namespace updater::gui

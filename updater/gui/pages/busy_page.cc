/*
 * Opens the page and fills its title within the same call. The init handler leads to the same
 * fill, which merely sets a text and so may run more than once.
 */
#include "updater/gui/pages/busy_page.h"

#include "updater/gui/pages/gui_state.h"
#include "updater/gui/pages/page_fill.h"
#include "updater/gui/pages/updater_ids.h"

namespace updater::gui {

BusyPage::BusyPage(qel::app::Plugin* plugin, const qel::ResourceId& page_id)
    : PageScreen(plugin, page_id, PluginPageParam(plugin)) {}

BusyPage::~BusyPage() = default;

int32_t BusyPage::Open() {
  const int32_t result = PageScreen::Open();
  // The page's presence decides, not the result, which goes back to the caller unchanged.
  if (GetPage() != nullptr) OnFill();
  return result;
}

void BusyPage::OnPageInit(int32_t, qel::widget::EventHandler*, qel::widget::WidgetEvent*) {
  OnFill();
}

void BusyPage::OnFill() {
  if (QueryIsFinalUpdateKind() == 0) return;
  SetPageText(*this, kBusyTitleId, kStringFirmwareUpdate);
}

}  // namespace updater::gui

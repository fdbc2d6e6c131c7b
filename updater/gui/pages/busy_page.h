// BusyPage: the page shown during the verify phases, a title above the
// spinning busy indicator and "Please wait...". For the final update kind
// it puts "Firmware Update" into the title when the page is filled; else
// the container's own labels stay.
#pragma once

#include <cstdint>

#include "updater/gui/screen/page_screen.h"

namespace updater::gui {

class BusyPage : public PageScreen {
 public:
  // The page of `page_id`, opened at the plugin's draw priority.
  BusyPage(qel::app::Plugin* plugin, const qel::ResourceId& page_id);
  ~BusyPage() override;

  // Fills the page as soon as it has opened: a page's init event is not
  // raised for the pages a plugin builds (the page is in its initial state
  // from construction on), so the fill cannot wait for it.
  int32_t Open() override;
  void OnPageInit(int32_t id, qel::widget::EventHandler* widget,
                  qel::widget::WidgetEvent* event) override;
  void OnFill();
};

}  // namespace updater::gui

// ProgressPage: the page shown during the firmware write, a title, the
// message, the progress bar and under it the remaining time. For the final
// update kind it puts "Firmware Update" and the firmware message in when
// the page is filled; else the container's own labels stay.
#pragma once

#include <cstdint>

#include "updater/gui/screen/page_screen.h"

namespace updater::gui {

class ProgressPage : public PageScreen {
 public:
  ProgressPage(qel::app::Plugin* plugin, const qel::ResourceId& page_id);
  ~ProgressPage() override;

  // Fills the page as soon as it has opened: a page's init event is not
  // raised for the pages a plugin builds (the page is in its initial state
  // from construction on), so the fill cannot wait for it.
  int32_t Open() override;
  void OnPageInit(int32_t id, qel::widget::EventHandler* widget,
                  qel::widget::WidgetEvent* event) override;
  void OnFill();
};

}  // namespace updater::gui

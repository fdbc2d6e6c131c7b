/*
 * Gives both page classes their open parameters and their way to replace a label. SetPageText
 * gives up silently when the plugin, the widget or the expected widget class is missing, so the
 * old label stays.
 */
#include "updater/gui/pages/page_fill.h"

#include "framework/app/plugin/plugin.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/web/text/text.h"

namespace updater::gui {

ScreenOpenParam PluginPageParam(qel::app::Plugin* plugin) {
  ScreenOpenParam param;
  // Without a plugin the parameter keeps its default priority.
  if (plugin != nullptr) param.drawPriority = plugin->GetDefaultDrawPriority();
  return param;
}

void SetPageText(const Screen& screen, uint32_t widget_id, uint32_t string_id) {
  qel::app::Plugin* plugin = screen.GetPlugin();
  if (plugin == nullptr) return;
  qel::widget::WidgetBase* widget = screen.FindWidget(qel::ResourceId("", widget_id), 0);
  if (widget == nullptr || widget->IsKindOf(qel::widget::Text::StaticTypeName()) == 0) return;
  // Through a pointer to const, overload resolution can pick only a const GetString.
  const qel::app::Plugin* strings = plugin;
  (void)widget->SetString(strings->GetString(qel::ResourceId("", string_id)));
}

}  // namespace updater::gui

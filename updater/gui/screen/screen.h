// Screen: the updater's handle on one page of a plugin. It knows the plugin,
// the page's id and how to open it, and offers opening, closing, activation
// and fades of the page, with hooks that the updater's screens fill in.
//
// A screen exists independently of its page: the page is open between Open
// and Close, and the plugin's page map alone answers IsOpen. Without a
// plugin every operation does nothing and answers 0 (null for widgets).
//
// The page's press, press-out and init events reach OnPress, OnPressOut and
// OnPageInit through callbacks that Open registers on the page with the
// screen as their word, and the fades end in OnFadeDone or OnHidden: a
// screen must therefore outlive its open page and its running fades.
//
// Main-loop thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/app/page/page_params.h"
#include "framework/resource/resource_id.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {
class Page;
}  // namespace qel::widget

namespace qel::app {
class Plugin;
}  // namespace qel::app

namespace updater::gui {

class PageScreen;

// The page callbacks Open registers.
inline constexpr int32_t kScreenPageInitCallback = 0x80001;
inline constexpr int32_t kScreenPressCallback = 0x10000003;
inline constexpr int32_t kScreenPressOutCallback = 0x10000004;

// What a screen opens its page with; the page operation gets a fresh
// PageOpenParam made from it each time (with its own copy of the timer).
struct ScreenOpenParam {
  int32_t drawPriority = -1;
  uint32_t options = 0;
  const qel::app::InitCallbackEntry* initCallbacks = nullptr;
  uint8_t fade = 0;
  float fadeTimeMs = qel::app::kPageDefaultFadeMs;
  int32_t transition = 0;
  std::shared_ptr<const qel::Timer> extraTimer;

  ScreenOpenParam() = default;
  explicit ScreenOpenParam(const qel::app::PageOpenParam& param);
  qel::app::PageOpenParam Make() const;
};

class Screen {
 public:
  Screen(qel::app::Plugin* plugin, const qel::ResourceId& page_id, const ScreenOpenParam& param);
  virtual ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  virtual int32_t Hook2() { return 0; }
  virtual int32_t Hook3() { return 0; }
  // Opens the page; on success registers the three page callbacks. 0
  // whether or not the page opened (IsOpen tells).
  virtual int32_t Open();
  virtual int32_t Close();
  virtual int32_t Activate();
  virtual int32_t Deactivate();
  // The page's alpha to 1 (0) over a linear timer of duration_ms after
  // delay_ms, then OnFadeDone.
  virtual void FadeIn(float duration_ms, float delay_ms);
  virtual void FadeOut(float duration_ms, float delay_ms);
  // The page's alpha to 0 at once or over duration_ms, then OnHidden.
  virtual void Hide(float duration_ms);
  virtual int32_t IsOpen();
  virtual void OnPageInit(int32_t id, qel::widget::EventHandler* widget,
                          qel::widget::WidgetEvent* event) {}
  virtual void OnPress(int32_t id, qel::widget::EventHandler* widget,
                       qel::widget::WidgetEvent* event) {}
  virtual void OnPressOut(int32_t id, qel::widget::EventHandler* widget,
                          qel::widget::WidgetEvent* event) {}
  virtual void Hook15() {}
  virtual void Hook16() {}
  virtual void Hook17() {}
  virtual void Hook18() {}
  virtual void Hook19() {}
  virtual void Hook20() {}
  virtual void OnFadeDone() {}
  virtual void OnHidden() {}

  // The screen as a page screen, or null (ours: the wizard tells the
  // incoming screen it is shown only when it is one).
  virtual PageScreen* AsPageScreen() { return nullptr; }

  // The plugin's open page of the screen's id, or null.
  qel::widget::Page* GetPage() const;
  // WidgetBase::FindChild in the open page, or null.
  qel::widget::WidgetBase* FindWidget(const qel::ResourceId& id, int32_t mode) const;
  qel::ResourceId GetPageId() const { return page_id_; }
  qel::app::Plugin* GetPlugin() const { return plugin_; }
  const ScreenOpenParam& GetOpenParam() const { return param_; }

 private:
  void Fade(float alpha, float duration_ms, float delay_ms, bool hidden_hook);
  static void OnPageEvent(int32_t id, qel::widget::EventHandler* handler,
                          qel::widget::WidgetEvent* event, uintptr_t screen);
  static void OnFadeEnd(qel::Timer* timer, qel::widget::WidgetAnimation* animation,
                        qel::widget::WidgetBase* widget, uintptr_t a, uintptr_t b);

  qel::app::Plugin* plugin_;
  qel::ResourceId page_id_;
  ScreenOpenParam param_;
};

}  // namespace updater::gui

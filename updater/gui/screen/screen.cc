/*
 * Opens, closes and fades one plugin page, which it looks up by id at each use instead of keeping
 * a page pointer. Page events and fade ends come back through static functions that get the screen
 * as an integer word, cast it back and call the matching virtual hook. A fade needs an open page:
 * without one Fade returns at once, and neither OnFadeDone nor OnHidden is called.
 */
#include "updater/gui/screen/screen.h"

#include <utility>

#include "framework/app/plugin/plugin.h"
#include "framework/runtime/timer/easing.h"
#include "framework/runtime/timer/timer.h"
#include "framework/widget/animation/widget_animation.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/classes/page/page.h"
#include "framework/widget/event/event_callback.h"

namespace updater::gui {

using qel::app::PageCloseParam;
using qel::app::PageOpenParam;
using qel::widget::WidgetBase;

// Plain values are copied, but initCallbacks stays the caller's pointer, so that table must last
// as long as the screen may open its page.
ScreenOpenParam::ScreenOpenParam(const PageOpenParam& param)
    : drawPriority(param.drawPriority),
      options(param.options),
      initCallbacks(param.initCallbacks),
      fade(param.fade),
      fadeTimeMs(param.fadeTimeMs),
      transition(param.transition) {
  // The screen gets its own copy of the timer, so the caller's timer need not live until the page
  // opens.
  if (param.extraTimer != nullptr) extraTimer = std::make_shared<qel::Timer>(*param.extraTimer);
}

PageOpenParam ScreenOpenParam::Make() const {
  PageOpenParam param;
  param.drawPriority = drawPriority;
  param.options = options;
  param.initCallbacks = initCallbacks;
  param.fade = fade;
  param.fadeTimeMs = fadeTimeMs;
  param.transition = transition;
  if (extraTimer != nullptr) {
    // Without room for the copy the screen opens without the extra timing.
    qel::GlobalPtr<qel::Timer> copy = qel::MakeGlobal<qel::Timer>(*extraTimer);
    if (copy != nullptr) param.extraTimer = copy.Take();
  }
  return param;
}

Screen::Screen(qel::app::Plugin* plugin, const qel::ResourceId& page_id,
               const ScreenOpenParam& param)
    : plugin_(plugin), page_id_(page_id), param_(param) {}

Screen::~Screen() = default;

int32_t Screen::Open() {
  if (plugin_ == nullptr) return 0;
  qel::widget::Page* page = plugin_->PageOpen(page_id_, param_.Make());
  if (page == nullptr) return 0;
  // The word is made from a Screen pointer because OnPageEvent casts it back to exactly that type.
  // A derived pointer would not do in general: with several bases, as in PageScreen, the addresses
  // of object and base may differ.
  const auto word = reinterpret_cast<uintptr_t>(this);
  for (const int32_t id : {kScreenPageInitCallback, kScreenPressCallback, kScreenPressOutCallback}) {
    (void)page->AddCallback(id,
                            qel::MakeGlobal<qel::widget::EventFunctionCallback>(
                                &Screen::OnPageEvent, word, qel::widget::kCallbackOwned),
                            0);
  }
  return 0;
}

int32_t Screen::Close() {
  // The screen keeps its page id and parameters, so Open can follow a Close.
  if (plugin_ != nullptr) plugin_->PageClose(page_id_, PageCloseParam());
  return 0;
}

int32_t Screen::Activate() {
  if (plugin_ != nullptr) plugin_->ActivatePage(page_id_);
  return 0;
}

int32_t Screen::Deactivate() {
  if (plugin_ != nullptr) plugin_->DeactivatePage(page_id_);
  return 0;
}

void Screen::FadeIn(float duration_ms, float delay_ms) { Fade(1.0f, duration_ms, delay_ms, false); }

void Screen::FadeOut(float duration_ms, float delay_ms) {
  Fade(0.0f, duration_ms, delay_ms, false);
}

// The same fade to 0 as FadeOut, without a delay; the flag makes it end in OnHidden where FadeOut
// ends in OnFadeDone.
void Screen::Hide(float duration_ms) { Fade(0.0f, duration_ms, 0.0f, true); }

int32_t Screen::IsOpen() { return GetPage() != nullptr ? 1 : 0; }

qel::widget::Page* Screen::GetPage() const {
  return plugin_ != nullptr ? plugin_->GetPage(page_id_) : nullptr;
}

WidgetBase* Screen::FindWidget(const qel::ResourceId& id, int32_t mode) const {
  qel::widget::Page* page = GetPage();
  return page != nullptr ? page->FindChild(id, mode) : nullptr;
}

void Screen::Fade(float alpha, float duration_ms, float delay_ms, bool hidden_hook) {
  qel::widget::Page* page = GetPage();
  if (page == nullptr) return;
  // Without room for the timer the fade is immediate.
  std::unique_ptr<qel::Timer> timer =
      qel::widget::TimerOrNone(qel::kCurveLinear, qel::kTimerModeOnce, 0, duration_ms, nullptr);
  // The animation's word carries the screen; bit 0 (free in an object's
  // address) says which hook ends it.
  const uintptr_t word = reinterpret_cast<uintptr_t>(this) | (hidden_hook ? 1u : 0u);
  page->SetAlpha(std::move(timer), qel::widget::kKeyAlpha, 0, alpha, delay_ms, &Screen::OnFadeEnd,
                 word);
}

void Screen::OnPageEvent(int32_t id, qel::widget::EventHandler* handler,
                         qel::widget::WidgetEvent* event, uintptr_t screen) {
  auto* self = reinterpret_cast<Screen*>(screen);
  switch (id) {
    case kScreenPageInitCallback:
      self->OnPageInit(id, handler, event);
      break;
    case kScreenPressCallback:
      self->OnPress(id, handler, event);
      break;
    case kScreenPressOutCallback:
      self->OnPressOut(id, handler, event);
      break;
    default:
      break;
  }
}

void Screen::OnFadeEnd(qel::Timer* /*timer*/, qel::widget::WidgetAnimation* animation,
                       WidgetBase* /*widget*/, uintptr_t /*a*/, uintptr_t /*b*/) {
  const uintptr_t word = animation->userWord;
  // The flag bit is cleared before the cast. A word of 0x5001 gives the screen at 0x5000 and, by
  // its set bit, OnHidden; a word of 0x5000 gives the same screen and OnFadeDone.
  auto* self = reinterpret_cast<Screen*>(word & ~uintptr_t{1});
  if ((word & 1u) != 0) {
    self->OnHidden();
  } else {
    self->OnFadeDone();
  }
}

}  // namespace updater::gui

// Wizard: the one object of the process that shows a sequence of screens
// between a background page and a foreground page, and animates the move
// from one screen to the next.
//
// How it works. Screens are registered under their page ids (the map is
// ordered by the id as an unsigned number; the wizard borrows them). Start
// opens the background and foreground pages with the plugin; Go pushes a
// screen on the stack, opens its page invisible and runs the transition of
// a kind: the outgoing page fades, moves and turns away while the incoming
// one comes in; when the incoming page's move ends, the outgoing screen
// closes and the incoming one is told it is shown. Every screen moved to
// stays on the stack (going back to one below the top pushes it again)
// until PopAll or Stop.
//
// Main-loop thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "framework/resource/resource_id.h"
#include "framework/widget/widget_forward.h"

namespace qel::widget {
class Page;
}  // namespace qel::widget

namespace qel {
class Timer;
}  // namespace qel
namespace qel::app {
class Plugin;
}  // namespace qel::app

namespace updater::gui {

class Screen;

inline constexpr char kWizardForegroundPage[] = "page_wizard_fg";
inline constexpr char kWizardBackgroundPage[] = "page_wizard_bg";
inline constexpr int32_t kWizardForegroundPriority = 140;
inline constexpr int32_t kWizardBackgroundPriority = 150;

struct WizardParam {
  // An id of 0 selects the default name (and the name's id).
  qel::ResourceId foreground;
  qel::ResourceId background;
  int32_t foregroundPriority = kWizardForegroundPriority;
  int32_t backgroundPriority = kWizardBackgroundPriority;
};

// The screen stack: its capacity grows by 10 when a push finds it full and
// shrinks by 10 when a pop leaves more than 20 entries free.
class ScreenStack {
 public:
  static constexpr uint32_t kStep = 10;
  static constexpr uint32_t kSlack = 20;

  void Push(Screen* screen);
  Screen* Pop();
  Screen* Top() const { return count_ != 0 ? entries_[count_ - 1] : nullptr; }
  uint32_t Count() const { return count_; }
  uint32_t Capacity() const { return capacity_; }
  Screen* At(uint32_t index) const { return entries_[index]; }

 private:
  void Resize(uint32_t capacity);

  std::unique_ptr<Screen*[]> entries_;
  uint32_t count_ = 0;
  uint32_t capacity_ = 0;
};

class Wizard {
 public:
  static Wizard* GetInstance();
  static void DestroyInstance();

  // kGuiNotReady for a null screen, kGuiAlreadyThere when its id is taken.
  [[nodiscard]] int32_t AddScreen(Screen* screen);
  void ClearScreens() { screens_.clear(); }
  Screen* FindScreen(const qel::ResourceId& id) const;

  // kGuiAlreadyThere while screens are on the stack; else takes the pages'
  // names, ids and priorities and, with a plugin, opens the background page
  // and then the foreground page. 0.
  [[nodiscard]] int32_t Start(qel::app::Plugin* plugin, const WizardParam& param);
  // Moves to the screen of the id with a transition kind (0..7; any other
  // moves at once, as kind 0). kGuiNotReady when not started, for an id not
  // registered, or when the screen's page does not open (the screen is then
  // popped again and the current page is left as it is); kGuiBusy while a
  // transition runs; kGuiAlreadyThere when the screen is the current one.
  [[nodiscard]] int32_t Go(const qel::ResourceId& id, int32_t kind);
  Screen* GetCurrent() const { return stack_.Top(); }
  // kGuiNotReady when not started; else pops every screen, top first, and
  // closes each.
  [[nodiscard]] int32_t PopAll();
  void Stop();

  bool IsStarted() const { return plugin_ != nullptr; }
  bool IsTransitionRunning() const { return transition_running_ != 0; }
  const ScreenStack& GetStack() const { return stack_; }
  size_t ScreenCount() const { return screens_.size(); }
  const qel::ResourceId& GetForegroundId() const { return foreground_; }
  const qel::ResourceId& GetBackgroundId() const { return background_; }
  qel::widget::Page* GetForegroundPage() const { return foreground_page_; }
  qel::widget::Page* GetBackgroundPage() const { return background_page_; }

 private:
  Wizard();
  ~Wizard();

  struct TransitionRecord {
    Screen* incoming = nullptr;
    Screen* outgoing = nullptr;
    int32_t kind = 0;
  };

  static qel::ResourceId PageIdOr(const qel::ResourceId& given, const char* default_name);
  void MoveOutgoing(qel::widget::Page* page, int32_t kind);
  void MoveIncoming(qel::widget::Page* page, int32_t kind);
  void EndTransition();
  static void OnIncomingArrived(qel::Timer* timer, qel::widget::WidgetAnimation* animation,
                                qel::widget::WidgetBase* widget, uintptr_t a, uintptr_t b);

  qel::ResourceId foreground_;
  qel::ResourceId background_;
  int32_t foreground_priority_ = kWizardForegroundPriority;
  int32_t background_priority_ = kWizardBackgroundPriority;
  qel::app::Plugin* plugin_ = nullptr;
  std::map<uint32_t, Screen*> screens_;
  ScreenStack stack_;
  qel::widget::Page* background_page_ = nullptr;
  qel::widget::Page* foreground_page_ = nullptr;
  TransitionRecord transition_;
  uint8_t transition_running_ = 0;
};

}  // namespace updater::gui

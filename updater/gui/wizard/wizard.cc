/*
 * Carries out a move between screens in two halves joined by transition_. Go pushes the screen,
 * opens its page, records both screens and starts the animations; EndTransition, reached when the
 * incoming move ends or at once when it cannot begin, closes the outgoing screen and settles the
 * incoming page. Between the two, transition_running_ turns a second Go away. Start with a plugin
 * has to come first, as Go, PopAll and Stop do no work without one.
 */
#include "updater/gui/wizard/wizard.h"

#include <utility>

#include "framework/app/plugin/plugin.h"
#include "framework/runtime/maths/quaternion.h"
#include "framework/runtime/timer/timer.h"
#include "framework/widget/animation/widget_animation.h"
#include "framework/widget/classes/page/page.h"
#include "updater/gui/gui_result.h"
#include "updater/gui/screen/page_screen.h"
#include "updater/gui/screen/screen.h"
#include "updater/gui/wizard/wizard_transitions.h"

namespace updater::gui {
namespace {

using qel::Quaternion;
using qel::Vector4;
using qel::widget::Page;

Wizard* g_instance = nullptr;

// Null when no timer could be made. The page setters take a null timer as "change at once", so a
// caller that counts on an animation has to test for null first.
std::unique_ptr<qel::Timer> TransitionTimer(float duration_ms) {
  qel::GlobalPtr<qel::Timer> made = qel::MakeGlobal<qel::Timer>(
      kWizardTransitionCurve, qel::kTimerModeOnce, 0, duration_ms, nullptr);
  return made ? made.Take() : nullptr;
}

Quaternion Turn(float angle) { return Quaternion::FromEulerYXZ(Vector4(0.0f, angle, 0.0f, 0.0f)); }

// Stops whatever moves the page and applies the kind's x alignment (-1
// keeps the page's own).
void Place(Page* page, int32_t align_x) {
  (void)page->SetPositionNow(page->GetPlacedPosition(0));
  if (align_x >= 0) {
    page->SetAlign(static_cast<uint32_t>(align_x), page->AlignMode(1), page->AlignMode(2));
  }
}

}  // namespace

// ---- ScreenStack.

void ScreenStack::Resize(uint32_t capacity) {
  // The new capacity must be at least count_, since every entry in use is copied.
  auto entries = std::make_unique<Screen*[]>(capacity);
  for (uint32_t i = 0; i < count_; ++i) entries[i] = entries_[i];
  entries_ = std::move(entries);
  capacity_ = capacity;
}

void ScreenStack::Push(Screen* screen) {
  if (count_ == capacity_) Resize(capacity_ + kStep);
  entries_[count_++] = screen;
}

Screen* ScreenStack::Pop() {
  if (count_ == 0) return nullptr;
  Screen* top = entries_[--count_];
  // With 30 slots, the pop that leaves 9 entries shrinks to 20 (9 + 20 < 30), while one that
  // leaves 10 does not. The slack keeps at least 11 slots free after a shrink, so pushes and pops
  // in turn do not reallocate each time.
  if (capacity_ >= kStep && count_ + kSlack < capacity_) Resize(capacity_ - kStep);
  return top;
}

// ---- Wizard.

Wizard* Wizard::GetInstance() {
  if (g_instance == nullptr) g_instance = new Wizard();
  return g_instance;
}

// Closes no page and no screen; that is the work of Stop, which has to run before this.
void Wizard::DestroyInstance() {
  delete g_instance;
  g_instance = nullptr;
}

Wizard::Wizard()
    : foreground_(kWizardForegroundPage), background_(kWizardBackgroundPage) {}

Wizard::~Wizard() = default;

int32_t Wizard::AddScreen(Screen* screen) {
  if (screen == nullptr) return kGuiNotReady;
  // emplace leaves an existing entry alone, so the first screen registered under an id keeps it.
  const bool added = screens_.emplace(screen->GetPageId().id, screen).second;
  return added ? 0 : kGuiAlreadyThere;
}

Screen* Wizard::FindScreen(const qel::ResourceId& id) const {
  const auto it = screens_.find(id.id);
  return it != screens_.end() ? it->second : nullptr;
}

qel::ResourceId Wizard::PageIdOr(const qel::ResourceId& given, const char* default_name) {
  return given.id != 0 ? given : qel::ResourceId(default_name);
}

int32_t Wizard::Start(qel::app::Plugin* plugin, const WizardParam& param) {
  if (stack_.Count() != 0) return kGuiAlreadyThere;
  foreground_ = PageIdOr(param.foreground, kWizardForegroundPage);
  background_ = PageIdOr(param.background, kWizardBackgroundPage);
  foreground_priority_ = param.foregroundPriority;
  background_priority_ = param.backgroundPriority;
  transition_running_ = 0;
  plugin_ = plugin;
  // Without a plugin the settings above are still taken, but the wizard counts as not started and
  // Go answers kGuiNotReady.
  if (plugin != nullptr) {
    qel::app::PageOpenParam background;
    background.drawPriority = background_priority_;
    background_page_ = plugin->PageOpen(background_, std::move(background));
    qel::app::PageOpenParam foreground;
    foreground.drawPriority = foreground_priority_;
    foreground_page_ = plugin->PageOpen(foreground_, std::move(foreground));
  }
  return 0;
}

int32_t Wizard::Go(const qel::ResourceId& id, int32_t kind) {
  if (plugin_ == nullptr) return kGuiNotReady;
  if (transition_running_ != 0) return kGuiBusy;
  Screen* screen = FindScreen(id);
  if (screen == nullptr) return kGuiNotReady;
  if (screen == stack_.Top()) return kGuiAlreadyThere;
  // MoveOutgoing and MoveIncoming dereference the record without a check, so an unknown kind has
  // to become 0 before they run.
  if (GetWizardTransition(kind) == nullptr) kind = 0;

  // Read before the push, after which Top is the new screen. Null for the first screen, which then
  // comes in with nothing to move out.
  Screen* outgoing = stack_.Top();
  stack_.Push(screen);
  if (const int32_t rc = screen->Open(); rc != 0) {
    (void)stack_.Pop();
    return rc;
  }
  // Opening answers 0 even when no page came: without this check the
  // outgoing page would be faded and moved away for a screen that never
  // arrives, and never be closed.
  Page* incoming_page = screen->GetPage();
  if (incoming_page == nullptr) {
    (void)stack_.Pop();
    return kGuiNotReady;
  }
  // Hides the page before MoveIncoming puts it at its starting place.
  screen->FadeOut(0.0f, 0.0f);
  // Must be filled before MoveIncoming, which may call EndTransition before it returns.
  transition_ = TransitionRecord{screen, outgoing, kind};
  if (outgoing != nullptr) {
    if (Page* page = outgoing->GetPage(); page != nullptr) MoveOutgoing(page, kind);
  }
  MoveIncoming(incoming_page, kind);
  return 0;
}

void Wizard::MoveOutgoing(Page* page, int32_t kind) {
  const WizardTransitionRecord& record = *GetWizardTransition(kind);
  const float duration = WizardTransitionDuration(kind);
  page->SetAlpha(duration == 0.0f ? nullptr : TransitionTimer(duration), qel::widget::kKeyAlpha, 0,
                 0.0f);
  // Placed first, so that the offset counts from the page's own place and not from wherever an
  // earlier move left it. In kind 2 a page placed at x = 0 ends at x = -60.
  Place(page, WizardOutgoingAlignX(kind));
  (void)page->SetPosition(page->GetPosition(0) + record.outgoingOffset, TransitionTimer(duration));
  (void)page->SetRotationQuat(Turn(record.outgoingTurn), TransitionTimer(duration));
}

void Wizard::MoveIncoming(Page* page, int32_t kind) {
  const WizardTransitionRecord& record = *GetWizardTransition(kind);
  const float duration = WizardTransitionDuration(kind);
  transition_running_ = 1;
  bool faded_in = true;
  if (duration == 0.0f) {
    page->SetAlpha(nullptr, qel::widget::kKeyAlpha, 0, 1.0f);
  } else {
    page->SetAlpha(nullptr, qel::widget::kKeyAlpha, 0, 0.0f);
    std::unique_ptr<qel::Timer> fade = TransitionTimer(duration);
    // A null timer would show the page at once and not report a failure, so it is ruled out before
    // the call.
    faded_in = fade != nullptr &&
               page->SetAlpha(std::move(fade), qel::widget::kKeyAlpha, 0, 1.0f) >= 0;
  }
  Place(page, WizardIncomingAlignX(kind));
  (void)page->SetRotationQuat(Turn(record.incomingTurn));
  (void)page->SetPosition(page->GetPosition(0) + record.incomingOffset);
  Vector4 target(0.0f, 0.0f, 0.0f, 0.0f);
  // Kind 3 only: a page 960 wide heads for x = -480.
  if (WizardTargetsHalfWidth(kind)) target.x = -page->GetSize(0).x / 2.0f;
  std::unique_ptr<qel::Timer> slide = TransitionTimer(duration);
  // The slide alone carries the callback that ends the transition. If the fade failed it is not
  // even tried, so the branch below can end the transition without a second end following from the
  // callback.
  const bool slides = faded_in && slide != nullptr &&
                      page->SetPosition(target, std::move(slide), qel::widget::kKeyPosition, 0.0f,
                                        0, &Wizard::OnIncomingArrived,
                                        reinterpret_cast<uintptr_t>(this)) >= 0;
  if (!slides) {
    // Without room for the move the page comes at once: left where its
    // slide would start (or faded out) it would stand off the screen, and
    // the wizard would wait for the end of a move that never began.
    page->SetAlpha(nullptr, qel::widget::kKeyAlpha, 0, 1.0f);
    (void)page->SetRotationQuat(Quaternion::Identity());
    (void)page->SetPosition(target);
    EndTransition();
    return;
  }
  (void)page->SetRotationQuat(Quaternion::Identity(), TransitionTimer(duration));
}

void Wizard::OnIncomingArrived(qel::Timer* /*timer*/, qel::widget::WidgetAnimation* animation,
                               qel::widget::WidgetBase* /*widget*/, uintptr_t /*a*/,
                               uintptr_t /*b*/) {
  // A wizard destroyed while its page still moved has nothing to end.
  if (animation->userWord != reinterpret_cast<uintptr_t>(g_instance)) return;
  g_instance->EndTransition();
}

void Wizard::EndTransition() {
  transition_running_ = 0;
  // The record is copied and cleared, and the running flag dropped, before any screen is called. A
  // screen that calls Go from OnShown is thus not told kGuiBusy, and the record of its new move is
  // not wiped here.
  const TransitionRecord record = transition_;
  transition_ = TransitionRecord{};
  // Only closed, not popped: the outgoing screen keeps its stack entry.
  if (record.outgoing != nullptr) (void)record.outgoing->Close();
  if (record.incoming == nullptr) return;
  if (Page* page = record.incoming->GetPage(); page != nullptr) {
    // Brings each kind to the same resting state. Kind 3 arrives with x alignment 1 at minus half
    // its width, and leaves here with alignment 0 at the origin.
    page->SetAlign(0, page->AlignMode(1), page->AlignMode(2));
    (void)page->SetPosition(Vector4(0.0f, 0.0f, 0.0f, 0.0f));
  }
  if (PageScreen* shown = record.incoming->AsPageScreen(); shown != nullptr) shown->OnShown();
}

// A screen moved to twice has two entries and gets a Close for each, also when EndTransition has
// closed it before.
int32_t Wizard::PopAll() {
  if (plugin_ == nullptr) return kGuiNotReady;
  while (Screen* screen = stack_.Pop()) (void)screen->Close();
  return 0;
}

// The screens go first because PopAll refuses to work once plugin_ is null. Registered screens
// stay in the map, so a later Start can use them again.
void Wizard::Stop() {
  if (plugin_ == nullptr) return;
  (void)PopAll();
  plugin_->PageClose(foreground_, qel::app::PageCloseParam());
  plugin_->PageClose(background_, qel::app::PageCloseParam());
  foreground_page_ = nullptr;
  background_page_ = nullptr;
  plugin_ = nullptr;
  transition_running_ = 0;
}

}  // namespace updater::gui

/*
 * Sets up the busy and progress pages with the wizard, moves between them and takes them down
 * again. Create makes both page objects and hands their raw pointers to the wizard; OpenBusyPage
 * then starts the wizard and ShowProgressPage moves it on, both naming the page by id. created_
 * guards these calls: Create sets it last, Destroy clears it, and the other methods use the wizard
 * only while it is set.
 */
#include "updater/gui/pages/updater_pages.h"

#include "framework/widget/base/widget_base.h"
#include "framework/widget/classes/page/page.h"
#include "framework/widget/web/text/text.h"
#include "updater/gui/gui_result.h"
#include "updater/gui/pages/busy_page.h"
#include "updater/gui/pages/progress_page.h"
#include "updater/gui/pages/updater_ids.h"
#include "updater/gui/wizard/wizard.h"

namespace updater::gui {
namespace {

constexpr char kUpdaterPagesClass[] = "UpdaterPages";

}  // namespace

UpdaterPages::UpdaterPages() : class_identity_(kUpdaterPagesClass) {}

UpdaterPages::~UpdaterPages() { (void)Destroy(); }

int32_t UpdaterPages::Create(qel::app::Plugin* plugin) {
  if (created_ != 0) return 0;
  plugin_ = plugin;
  wizard_ = Wizard::GetInstance();
  busy_page_ = std::make_unique<BusyPage>(plugin, qel::ResourceId("", kBusyPageId));
  progress_page_ = std::make_unique<ProgressPage>(plugin, qel::ResourceId("", kProgressPageId));
  (void)wizard_->AddScreen(busy_page_.get());
  (void)wizard_->AddScreen(progress_page_.get());
  created_ = 1;
  return 0;
}

int32_t UpdaterPages::Destroy() {
  if (created_ == 0) return 0;
  // The wizard was given raw pointers to the two page objects, so it drops its screens before the
  // objects are freed.
  wizard_->ClearScreens();
  busy_page_.reset();
  progress_page_.reset();
  Wizard::DestroyInstance();
  wizard_ = nullptr;
  plugin_ = nullptr;
  created_ = 0;
  return 0;
}

int32_t UpdaterPages::OpenBusyPage() {
  if (created_ == 0) return -1;
  WizardParam param;
  param.background = qel::ResourceId("", kBackgroundPageId);
  (void)wizard_->Start(plugin_, param);
  // A busy page that does not come leaves the screen blank.
  const int32_t rc = wizard_->Go(qel::ResourceId("", kBusyPageId), kPageTransitionKind);
  // Already being on the busy page counts as success; every other non-zero code becomes -1.
  return rc == 0 || rc == kGuiAlreadyThere ? 0 : -1;
}

int32_t UpdaterPages::ShowProgressPage() {
  // Before Create there is no wizard to move.
  if (created_ == 0) return 0;
  // The wizard's refusal: the progress page did not come.
  const int32_t rc = wizard_->Go(qel::ResourceId("", kProgressPageId), kPageTransitionKind);
  // Unlike OpenBusyPage, a refusal keeps the wizard's own code for the caller.
  return rc == kGuiAlreadyThere ? 0 : rc;
}

int32_t UpdaterPages::CloseCurrent() {
  if (created_ == 0) return -1;
  wizard_->Stop();
  return 0;
}

qel::widget::Text* UpdaterPages::FindTimeText() const {
  if (progress_page_ == nullptr) return nullptr;
  qel::widget::Page* page = progress_page_->GetPage();
  if (page == nullptr) return nullptr;
  const qel::ResourceId id("", kProgressTimeTextId);
  qel::widget::WidgetBase* found = page->FindChild(id, 0);
  if (found == nullptr || found->IsKindOf(qel::widget::Text::StaticTypeName()) == 0) {
    return nullptr;
  }
  return static_cast<qel::widget::Text*>(page->FindChild(id, 0));
}

// Built at the first call; its destructor runs Destroy at process exit, which does nothing when
// Destroy was already called.
UpdaterPages& GetUpdaterPages() {
  static UpdaterPages pages;
  return pages;
}

}  // namespace updater::gui

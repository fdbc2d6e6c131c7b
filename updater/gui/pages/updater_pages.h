// UpdaterPages: the updater's three pages in the graphical mode. It owns
// the busy and progress page objects, registers them with the wizard, and
// opens and switches them: the wizard's background is the background page,
// the busy page comes first and the progress page follows, each moved to
// with the sliding transition.
//
// One instance per process (GetUpdaterPages). Main-loop thread only.
#pragma once

#include <cstdint>
#include <memory>

namespace qel::app {
class Plugin;
}  // namespace qel::app
namespace qel::widget {
class Text;
}  // namespace qel::widget

namespace updater::gui {

class BusyPage;
class ProgressPage;
class Wizard;

class UpdaterPages {
 public:
  UpdaterPages();
  ~UpdaterPages();
  UpdaterPages(const UpdaterPages&) = delete;
  UpdaterPages& operator=(const UpdaterPages&) = delete;

  // When not created: keeps the plugin, takes the wizard, makes the two
  // page objects and registers them. 0.
  int32_t Create(qel::app::Plugin* plugin);
  // When created: clears the wizard's screens, destroys the page objects
  // and the wizard. 0.
  int32_t Destroy();
  // -1 when not created; else starts the wizard over the background page
  // and moves to the busy page: 0, or -1 when the busy page did not come.
  int32_t OpenBusyPage();
  // Moves to the progress page: 0 (also before Create), or the wizard's
  // refusal when the page did not come.
  int32_t ShowProgressPage();
  // -1 when not created; else stops the wizard (its screens close, then
  // its foreground and background pages). 0.
  int32_t CloseCurrent();
  // The progress page's time text, or null when the page is not open or
  // the widget is no text.
  qel::widget::Text* FindTimeText() const;

  bool IsCreated() const { return created_ != 0; }
  qel::app::Plugin* GetPlugin() const { return plugin_; }
  BusyPage* GetBusyPage() const { return busy_page_.get(); }
  ProgressPage* GetProgressPage() const { return progress_page_.get(); }

 private:
  const char* class_identity_;
  qel::app::Plugin* plugin_ = nullptr;
  Wizard* wizard_ = nullptr;
  uint8_t created_ = 0;
  std::unique_ptr<BusyPage> busy_page_;
  std::unique_ptr<ProgressPage> progress_page_;
};

UpdaterPages& GetUpdaterPages();

}  // namespace updater::gui

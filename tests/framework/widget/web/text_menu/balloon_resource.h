// A system resource for the edit menu's tests, behind SystemHooks: the three
// balloon templates (each makes the base widget in the parent it is opened
// into, with the box and one button per number), the two balloon textures
// (recorded by name, no pixels) and the five button labels.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/resource/resource_id.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/runtime/system_hooks.h"
#include "framework/widget/base/widget_base.h"

namespace qel::widget::testing {

// A balloon piece that records what it is given.
class BalloonWidget : public WidgetBase {
 public:
  BalloonWidget(WidgetBase* parent, const char* name) : WidgetBase(parent, 0) {
    id_ = ResourceId(name);
    (void)SetState(kWidgetStateReady, 0);
  }
  int32_t SetString(const char16_t* text) override {
    label = text != nullptr ? text : u"";
    return 0;
  }
  int32_t SetSurface(Surface*) override {
    ++surfaces;
    return 0;
  }
  std::u16string label;
  int surfaces = 0;
};

class BalloonResource {
 public:
  BalloonResource() {
    Current() = this;
    SystemHooks::SetFindResource(&Open);
    SystemHooks::SetGetString(&String);
    SystemHooks::SetGetTexture(&Texture);
  }
  ~BalloonResource() {
    SystemHooks::SetFindResource(nullptr);
    SystemHooks::SetGetString(nullptr);
    SystemHooks::SetGetTexture(nullptr);
    Current() = nullptr;
  }
  BalloonResource(const BalloonResource&) = delete;
  BalloonResource& operator=(const BalloonResource&) = delete;

  // The buttons of the last balloon, left to right.
  std::vector<BalloonWidget*> buttons;
  BalloonWidget* base = nullptr;
  BalloonWidget* box = nullptr;
  std::vector<int> templates_opened;  // button counts, in order
  std::vector<std::string> textures;  // names asked for, in order
  bool fail = false;
  float box_width = 200.0f;
  float box_height = 60.0f;
  // Makes the balloon's base widget in the screen under the template's
  // name; a recording widget when not set.
  std::function<WidgetBase*(WidgetBase* screen, const char* name)> make_base;

 private:
  static BalloonResource*& Current() {
    static BalloonResource* current = nullptr;
    return current;
  }
  static std::string TemplateName(int n) {
    return "_common_template_speech_balloon_menu_" + std::to_string(n);
  }
  static int32_t Open(void* parent, uint32_t id) {
    BalloonResource* self = Current();
    for (int n = 1; n <= 3; ++n) {
      if (ResourceId(TemplateName(n).c_str()).id != id) continue;
      self->templates_opened.push_back(n);
      if (self->fail) return -1;
      auto* screen = static_cast<WidgetBase*>(parent);
      constexpr char kBase[] = "_common_template_speech_balloon_menu_base";
      WidgetBase* base = self->make_base ? self->make_base(screen, kBase)
                                         : (self->base = NewForTest<BalloonWidget>(screen, kBase));
      self->box = NewForTest<BalloonWidget>(base, "_common_template_speech_balloon_menu_box");
      self->box->size_ = Vector4(self->box_width, self->box_height, 0.0f, 0.0f);
      self->buttons.clear();
      for (int i = 1; i <= n; ++i) {
        const std::string name = "_common_template_speech_balloon_menu_button_" + std::to_string(i);
        self->buttons.push_back(NewForTest<BalloonWidget>(self->box, name.c_str()));
      }
      return 0;
    }
    return -1;
  }
  static const char16_t* String(uint32_t id) {
    struct Entry {
      const char* name;
      const char16_t* text;
    };
    static const Entry kStrings[] = {{"msg_cut_vb", u"Cut"},
                                     {"msg_copy_vb", u"Copy"},
                                     {"msg_paste_vb", u"Paste"},
                                     {"msg_select_vb", u"Select"},
                                     {"msg_select_all", u"Select All"}};
    for (const Entry& e : kStrings) {
      if (ResourceId(e.name).id == id) return e.text;
    }
    return u"";
  }
  static void Texture(void** output, uint32_t id) {
    *output = nullptr;
    for (const char* name : {"_common_texture_copy_paste_menu_base_down",
                             "_common_texture_copy_paste_menu_base_up"}) {
      if (ResourceId(name).id == id) Current()->textures.push_back(name);
    }
  }
};

}  // namespace qel::widget::testing

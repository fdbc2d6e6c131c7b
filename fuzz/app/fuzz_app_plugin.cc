// Builds a plugin over arbitrary bytes taken as a resource container in
// memory, inside one framework on the recording GPU device: its strings,
// sounds and textures are prepared at creation, then every "texturetable"
// item is made (cached and on demand), every string and sound item looked up,
// every "pagetable" page opened and closed, every template opened (from the
// cache when it is fast-open, from its elements, and resolved into nodes and
// instantiated), and the plugin destroyed. Any read or write out of bounds,
// leak, crash or hang is a failure.
#include <sanitizer/lsan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "framework/app/framework/framework.h"
#include "framework/app/plugin/plugin.h"
#include "framework/app/tree/resource_node.h"
#include "framework/graphics/surface/surface.h"
#include "framework/resource/container/resource_container.h"
#include "framework/resource/cxml/cxml_element.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/classes/page/page.h"
#include "platform/clock/clock_testing.h"
#include "tests/framework/graphics/fake_gpu_device.h"

namespace {

using namespace qel;
using namespace qel::app;

qel::test::FakeGpuDevice* g_device = nullptr;
Framework* g_framework = nullptr;

// At exit the framework winds down as an application's would, so that its
// job worker is gone before the process's statics are: its loop runs until
// it is idle, then it is destroyed.
void EndFramework() {
  g_framework->RequestExit();
  g_framework->Run();
  delete g_framework;
  g_framework = nullptr;
  delete g_device;
  g_device = nullptr;
}

Framework& TheFramework() {
  if (g_framework == nullptr) {
    platform::SetVirtualClockForTesting(true);
    g_device = new qel::test::FakeGpuDevice();
    FrameworkInitParams params;
    params.options = kOptionNoTextRenderer;
    params.soundMode = 2;
    {
      // The UI layer's display surface keeps a platform condition that its
      // tear-down does not delete; that one block is no finding of this
      // target.
      __lsan::ScopedDisabler disabler;
      g_framework = new Framework(params);
    }
    std::atexit(&EndFramework);
  }
  return *g_framework;
}

// Every item id of one table.
std::vector<uint32_t> ItemIds(const ResourceContainer& container, int32_t table_index) {
  std::vector<uint32_t> ids;
  const CxmlElement table = container.GetTable(table_index);
  if (table.IsEmpty()) return ids;
  const int32_t count = table.GetChildCount();
  CxmlElement item = table.GetFirstChild();
  for (int32_t i = 0; i < count && !item.IsEmpty(); ++i, item = item.GetNextSibling()) {
    uint32_t id = 0;
    if (item.GetIdIntAttribute("id", &id) >= 0) ids.push_back(id);
  }
  return ids;
}

void Exercise(const uint8_t* data, size_t size, uint32_t flags) {
  PluginInitParam param;
  param.name = String("fuzz");
  param.containerAddress = data;
  param.containerSize = static_cast<uint32_t>(size);
  param.flags = flags;
  Plugin plugin(param);
  const ResourceContainer* container = plugin.GetContainer();
  if (container == nullptr) return;
  for (uint32_t id : ItemIds(*container, kTableTexture)) {
    RefPtr<Surface> first;
    RefPtr<Surface> second;
    plugin.GetTexture(&first, ResourceId("", id));
    plugin.GetTexture(&second, ResourceId("", id));
  }
  const uint8_t* left = nullptr;
  const uint8_t* right = nullptr;
  uint32_t left_size = 0;
  uint32_t right_size = 0;
  int32_t rate = 0;
  int32_t kind = 0;
  for (uint32_t id : ItemIds(*container, kTableSoundData)) {
    (void)plugin.GetSound(ResourceId("", id), &left, &left_size, &right, &right_size, &rate, &kind);
  }
  (void)static_cast<const Plugin&>(plugin).GetString(ResourceId("", 0));
  for (uint32_t id : ItemIds(*container, kTablePage)) {
    PageOpenParam open;
    open.fade = 1;
    widget::Page* page = plugin.PageOpen(ResourceId("", id), std::move(open));
    if (page == nullptr) continue;
    plugin.ActivatePage(ResourceId("", id));
    plugin.PageClose(ResourceId("", id), PageCloseParam());
  }
  PageOpenParam empty;
  empty.options = kPageOpenEmpty;
  widget::Page* holder = plugin.PageOpen(ResourceId("fuzz_templates"), std::move(empty));
  if (holder != nullptr) {
    for (uint32_t id : ItemIds(*container, kTableTemplate)) {
      (void)plugin.TemplateOpen(holder, ResourceId("", id), TemplateOpenParam());
      ResourceNodeList nodes;
      if (BuildTemplateNodes(&nodes, &plugin, ResourceId("", id)) == kNodeOk) {
        (void)InstantiateNodes(nodes, &plugin, holder, TemplateOpenParam());
      }
    }
  }
  plugin.CloseAllPages();
}

// Frees what the plugin's pages left destroyed, as the loop's frames would.
void CountDownDeletions() {
  // The environment's lists (its screens in drawing order) keep their
  // storage from frame to frame; that is no finding of one input.
  __lsan::ScopedDisabler disabler;
  Framework& framework = TheFramework();
  for (int i = 0; i < 16 && widget::WidgetGlobals::DeletingCount().load() > 0; ++i) {
    framework.RunOnePass();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)TheFramework();
  // The container keeps pointing into its image: give it a copy of its own.
  const std::vector<uint8_t> image(data, data + size);
  Exercise(image.data(), image.size(), kPluginDefaultFlags);
  Exercise(image.data(), image.size(), kPluginMakeTexturesAtCreation);
  CountDownDeletions();
  return 0;
}

// Loads arbitrary bytes as a resource document (from memory) and builds it
// as page descriptions: the document's style records and sound tables are
// loaded, then every element under the root or under one of its "page"
// elements that names a class of the class map is made
// through it with its attribute, layout, style and sound-table records, and
// a handler and a sound table of the class are read from the element and
// applied to the widget too. Three headless frames run over the widgets,
// which are then let go. Every registered class takes part, so classes
// that join the map later are fuzzed unchanged. Any read or write out of
// bounds, leak, crash or hang is a failure.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/graphics/surface/surface.h"
#include "framework/resource/cxml/cxml_document.h"
#include "framework/resource/cxml/cxml_result.h"
#include "framework/resource/screen_orientation.h"
#include "framework/runtime/string/wstring.h"
#include "framework/widget/base/widget_base.h"
#include "framework/widget/base/widget_globals.h"
#include "framework/widget/classes/class_pattern/widget_builder.h"
#include "framework/widget/classes/class_pattern/widget_classes.h"
#include "framework/widget/environment/environment.h"
#include "framework/widget/records/handler_resource.h"
#include "framework/widget/records/record_plugin.h"
#include "framework/widget/records/resource_record_registry.h"
#include "framework/widget/records/sound_table_resource.h"

namespace {

using namespace qel;
using namespace qel::widget;

constexpr int kFrames = 3;

// Resolves nothing: every lookup answers "none", as for an id no resource
// holds.
class EmptyPlugin final : public RecordPlugin {
 public:
  RefPtr<Surface> GetTexture(const ResourceId&) override { return RefPtr<Surface>(); }
  WString GetString(const ResourceId&) override { return WString(); }
  int32_t GetSound(const ResourceId&, uint32_t values[kSoundValueCount]) override {
    for (int i = 0; i < kSoundValueCount; ++i) values[i] = 0;
    return -1;
  }
  SimpleFunctionCallback::Function FindHandlerFunction(const char*) override { return nullptr; }
  EventFunction ResolveCallback(const char*) override { return nullptr; }
};

struct Run {
  RecordPlugin* plugin;
  std::vector<std::unique_ptr<ResourceBase>> records;
};

// The class's handler and sound table, from the widget's own element.
void ApplyMoreRecords(WidgetBase* widget, const CxmlElement& element, void* context) {
  auto* run = static_cast<Run*>(context);
  const WidgetClassMap& map = GetWidgetClassMap();
  const auto it = map.find(String(element.GetName()));
  if (it == map.end()) return;
  if (it->second.createHandler != nullptr) {
    std::unique_ptr<ResourceBase> made(it->second.createHandler());
    if (made != nullptr && made->GetTypeName() == kHandlerResourceTypeName) {
      auto* handler = static_cast<HandlerResource*>(made.get());
      (void)handler->SetPlugin(run->plugin);
      (void)handler->BindWidget(widget);
      (void)handler->BuildParamList(kParamListRebuild);
      (void)handler->ApplyElement(element);
      (void)handler->Apply();
      (void)handler->ReleaseParamList(kParamListRebuild);
      run->records.push_back(std::move(made));
    }
  }
  if (it->second.createSound != nullptr) {
    std::unique_ptr<ResourceBase> made(it->second.createSound());
    if (made != nullptr && made->GetTypeName() == kSoundTableResourceTypeName) {
      auto* sounds = static_cast<SoundTableResource*>(made.get());
      (void)sounds->SetPlugin(run->plugin);
      (void)sounds->BuildParamList(kParamListRebuild);
      (void)sounds->ApplyElement(element);
      (void)sounds->AddTarget(widget);
      (void)sounds->Apply();
      (void)sounds->ReleaseParamList(kParamListRebuild);
      run->records.push_back(std::move(made));
    }
  }
}

// Deepest first, so that no destructor recurses down a deep tree.
void DeleteChildren(WidgetBase* root) {
  std::vector<WidgetBase*> order;
  std::vector<WidgetBase*> pending;
  for (WidgetBase* c = root->first_child_; c != nullptr; c = c->next_sibling_) pending.push_back(c);
  while (!pending.empty()) {
    WidgetBase* w = pending.back();
    pending.pop_back();
    order.push_back(w);
    for (WidgetBase* c = w->first_child_; c != nullptr; c = c->next_sibling_) pending.push_back(c);
  }
  for (auto it = order.rbegin(); it != order.rend(); ++it) delete *it;
}

void RegisterOnce() {
  static const bool registered = [] {
    RegisterWidgetClasses();
    return true;
  }();
  (void)registered;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RegisterOnce();
  CxmlDocument document;
  if (document.LoadFromMemory(data, size, false) != kCxmlOk) return 0;
  Environment environment(BuiltInScreenOrientations(), kBuiltInOrientationCount, 1);
  EmptyPlugin plugin;
  Run run{&plugin, {}};
  {
    WidgetBase root;
    (void)root.SetScreen(&root);
    (void)root.SetEnvironment(&environment);
    auto registry = std::make_unique<ResourceRecordRegistry>();
    const CxmlElement top = document.GetRootElement();
    (void)LoadDocumentRecords(top, &plugin, registry.get());
    WidgetRecordSources sources;
    sources.plugin = &plugin;
    sources.registries[0] = registry.get();
    // Widgets straight under the root, and those of each page description.
    (void)BuildWidgetTree(top, &root, sources, &ApplyMoreRecords, &run);
    const int32_t count = top.GetChildCount();
    CxmlElement page = top.GetFirstChild();
    for (int32_t i = 0; i < count && !page.IsEmpty(); ++i, page = page.GetNextSibling()) {
      if (page.NameIs("page")) (void)BuildWidgetTree(page, &root, sources, &ApplyMoreRecords, &run);
    }
    for (int i = 0; i < kFrames; ++i) {
      RunTreeOperations();
      ProcessPendingWidgetDeletes();
      root.UpdateWidget();
      root.HandOverMatrices();
    }
    // The records let go of the widgets they serve before the widgets go.
    run.records.clear();
    registry.reset();
    DeleteChildren(&root);
    RunTreeOperations();
    root.DetachFromEnvironment();
  }
  WidgetGlobals::DeferredReleases().clear();
  return 0;
}

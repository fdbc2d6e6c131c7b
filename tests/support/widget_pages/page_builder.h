// TestPageBuilder: pages built the way the application's page builder
// builds them, from a resource document that the container compiler lays
// out from nodes made in code.
//
// The document's root holds the page descriptions (elements named "page"
// with an "id") and the records they refer to: style records, named
// "style_" and the class they style ("style_plane", "style_box", ...) with
// an "id" and their draw-object records as children, and sound tables
// (elements named "handler" with an "id"). Load makes each style through
// that class's style creator (a box's is a plane style), reads it from its
// element and keeps it in the builder's registry under the element's name.
// Destroy the builder before deleting pages that were not destroyed: its
// records let go of the widgets they serve.
//
// BuildPage follows the page builder's steps: a page on the environment
// (the widget classes' page when their hook is installed, else a stand-in
// that is its own screen), the page's id from its name, a camera as the
// page's first child (likewise), then every widget element of the
// description through the class map with its records. The builder owns
// what it loaded; pages belong to the caller (Destroy them, or delete a
// stand-in).
#pragma once

#include <cstdint>
#include <vector>

#include "framework/resource/cxml/cxml_document.h"
#include "framework/resource/cxml/cxml_result.h"
#include "framework/runtime/hash/sha1.h"
#include "framework/runtime/heap/global_heap_testing.h"
#include "framework/widget/classes/class_pattern/widget_builder.h"
#include "framework/widget/classes/widget_class_result.h"
#include "framework/widget/environment/environment_hooks.h"
#include "framework/widget/records/resource_record_registry.h"
#include "framework/widget/widget_result.h"
#include "tests/framework/widget/widget_test_support.h"
#include "tools/container_compiler/cxml_writer.h"

namespace qel::widget::testing {

class TestPageBuilder {
 public:
  explicit TestPageBuilder(Environment* environment, RecordPlugin* plugin = nullptr)
      : environment_(environment), plugin_(plugin) {}
  TestPageBuilder(const TestPageBuilder&) = delete;
  TestPageBuilder& operator=(const TestPageBuilder&) = delete;

  // Lays the nodes out and loads them: kCxmlOk, or the document's failure
  // (nothing is loaded then).
  int32_t Load(const tools::CxmlNode& root) { return LoadImage(tools::CxmlWriter::Write(root)); }
  // Loads a document image as it stands (a damaged one answers its
  // failure).
  int32_t LoadImage(std::vector<uint8_t> image) {
    image_ = std::move(image);
    const int32_t result = document_.LoadFromMemory(image_.data(), image_.size(), false);
    if (result != kCxmlOk) return result;
    LoadRecords();
    return kCxmlOk;
  }

  // 0 and *out the page; kWidgetRefused when the document has no page of
  // that name; 0x80AF0022 when a creator made nothing (the page made so far
  // is gone).
  int32_t BuildPage(const char* name, PageInterface** out) {
    *out = nullptr;
    const CxmlElement description =
        document_.GetRootElement().FindChildByText("page", "id", name);
    if (description.IsEmpty()) return kWidgetRefused;
    return BuildPageFrom(description, ResourceId(name), out);
  }
  // BuildPage for the first page description of the document, whatever its
  // id.
  int32_t BuildFirstPage(PageInterface** out) {
    *out = nullptr;
    const CxmlElement description = document_.GetRootElement().FindChild("page");
    if (description.IsEmpty()) return kWidgetRefused;
    return BuildPageFrom(description, ReadElementId(description), out);
  }

  const ResourceRecordRegistry& records() const { return records_; }
  WidgetRecordSources sources() const {
    WidgetRecordSources sources;
    sources.plugin = plugin_;
    sources.registries[0] = &records_;
    return sources;
  }

 private:
  int32_t BuildPageFrom(const CxmlElement& description, const ResourceId& id,
                        PageInterface** out) {
    const WidgetClassHooks& hooks = EnvironmentHooks::WidgetClasses();
    PageInterface* page = hooks.create_page != nullptr ? hooks.create_page(environment_)
                                                       : NewForTest<FakePage>(environment_);
    if (page == nullptr) return kWidgetClassNoMemory;
    page->id_ = id;
    CameraInterface* camera =
        hooks.create_camera != nullptr ? hooks.create_camera(page) : NewForTest<FakeCamera>(page);
    if (camera == nullptr) {
        Discard(page);
        return kWidgetClassNoMemory;
    }
    if (hooks.create_page == nullptr) static_cast<FakePage*>(page)->camera = camera;
    const int32_t result = BuildWidgetTree(description, page, sources());
    if (result != kWidgetOk) {
      Discard(page);
      return result;
    }
    *out = page;
    return kWidgetOk;
  }

  static void Discard(PageInterface* page) {
    page->Destroy();
    delete page;
  }

  void LoadRecords() { (void)LoadDocumentRecords(document_.GetRootElement(), plugin_, &records_); }

  Environment* environment_;
  RecordPlugin* plugin_;
  std::vector<uint8_t> image_;
  CxmlDocument document_;
  ResourceRecordRegistry records_;
};

}  // namespace qel::widget::testing

// Loads arbitrary bytes as a resource document (copied, and in place), walks
// every element it can reach and reads every attribute as every type; then
// opens the same bytes as a memory container and prepares its tables. Any
// read outside a loaded section, any overflow and any hang is a failure.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/resource/cxml/cxml_attribute.h"
#include "framework/resource/cxml/cxml_document.h"
#include "framework/resource/container/resource_container.h"

namespace {

volatile uint32_t g_sink;

void Touch(const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  uint32_t sum = 0;
  for (size_t i = 0; i < size; ++i) sum += bytes[i];
  g_sink = g_sink + sum;
}

void TouchText(const char* text) {
  if (text != nullptr) Touch(text, std::strlen(text) + 1);
}

void ReadEveryWay(const qel::CxmlDocument& doc, const qel::CxmlAttribute& a) {
  TouchText(a.GetName());
  g_sink = g_sink + static_cast<uint32_t>(a.GetType());
  int32_t i = 0;
  float f = 0;
  uint32_t u = 0;
  uint32_t n = 0;
  const char* s = nullptr;
  const char16_t* w = nullptr;
  const int32_t* is = nullptr;
  const float* fs = nullptr;
  qel::CxmlFileRef file;
  qel::CxmlElement e;
  if (a.GetInt(&i) == 0) g_sink = g_sink + static_cast<uint32_t>(i);
  if (a.GetFloat(&f) == 0) g_sink = g_sink + (f > 0 ? 1 : 0);
  if (a.GetString(&s, &n) == 0) Touch(s, n + 1);
  if (a.GetWString(&w, &n) == 0) Touch(w, (static_cast<size_t>(n) + 1) * 2);
  if (a.GetHash(&u) == 0) g_sink = g_sink + u;
  if (a.GetIntArray(&is, &n) == 0) Touch(is, static_cast<size_t>(n) * 4);
  if (a.GetFloatArray(&fs, &n) == 0) Touch(fs, static_cast<size_t>(n) * 4);
  if (a.GetFile(&file) == 0) {
    const uint8_t* data = doc.GetFileData(file);
    if (data != nullptr) Touch(data, file.size);
  }
  if (a.GetIdString(&s) == 0) TouchText(s);
  if (a.GetIdRef(&s, &e) == 0) {
    TouchText(s);
    TouchText(e.GetName());
  }
  if (a.GetIdInt(&u) == 0) g_sink = g_sink + u;
  if (a.GetIdIntRef(&u, &e) == 0) TouchText(e.GetName());
}

// Depth-first over first-child and next-sibling links, with a budget: links
// may form cycles, and the walk itself must end.
void Walk(const qel::CxmlDocument& doc) {
  std::vector<qel::CxmlElement> stack;
  stack.push_back(doc.GetRootElement());
  int budget = 512;
  while (!stack.empty() && budget-- > 0) {
    const qel::CxmlElement element = stack.back();
    stack.pop_back();
    if (element.IsEmpty()) continue;
    TouchText(element.GetName());
    g_sink = g_sink + static_cast<uint32_t>(element.GetChildCount());
    const int32_t count = element.GetAttributeCount();
    for (int32_t k = 0; k < count && k < 256; ++k) {
      qel::CxmlAttribute a;
      if (element.GetAttribute(k, &a) == 0) ReadEveryWay(doc, a);
    }
    qel::CxmlAttribute named;
    (void)element.FindAttribute("id", &named);
    (void)element.FindChildByText("locale", "id", "en");
    (void)element.FindChildById("texture", "id", 0x12345678);
    (void)element.IsOn("compress");
    stack.push_back(element.GetNextSibling());
    stack.push_back(element.GetFirstChild());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy in a fresh block, so that in-place loads see the alignment that
  // real images have.
  const std::vector<uint8_t> image(data, data + size);
  for (const bool copy : {true, false}) {
    qel::CxmlDocument doc;
    if (doc.LoadFromMemory(image.data(), image.size(), copy) == 0) {
      Walk(doc);
      (void)doc.HasIdInt(0x12345678);
    }
  }
  qel::ResourceContainer container(image.data(), static_cast<uint32_t>(image.size()),
                                   qel::ResourceContainerOptions{});
  if (container.GetLoadError() == 0) {
    (void)container.MapTextures(64);
    (void)container.MapSounds(64);
    for (int32_t locale = 0; locale < 2; ++locale) {
      if (container.LoadStrings(locale, nullptr) == 0) {
        const char16_t* text = nullptr;
        uint32_t length = 0;
        if (container.GetString(0x12345678, &text, &length) == 0) Touch(text, length * 2);
      }
    }
  }
  return 0;
}

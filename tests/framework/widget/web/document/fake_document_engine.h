// Small doubles for the document code: an engine document view that records
// its calls as text lines and answers programmed results, companions that
// count their releases, and a document host that keeps what it is given.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/drawobj/base/draw_obj.h"
#include "framework/runtime/maths/vector2.h"
#include "framework/widget/web/document/document_host.h"
#include "framework/widget/web/engine/web_engine_interface.h"

namespace qel::widget::testing {

inline std::string FormatFloat(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

class FakeDocumentView : public EngineDocumentView {
 public:
  std::vector<std::string> calls;
  std::map<std::string, int32_t> results;  // by call name; 0 when absent

  int32_t PaintRegion(int32_t sw, int32_t sh, float x, float y, float w, float h) override {
    return Record("PaintRegion " + std::to_string(sw) + " " + std::to_string(sh) + " " +
                      Floats(x, y, w, h),
                  "PaintRegion");
  }
  int32_t SetVisibleRegion(float x, float y, float w, float h) override {
    return Record("SetVisibleRegion " + Floats(x, y, w, h), "SetVisibleRegion");
  }
  int32_t SendKeyEvent(int32_t phase, int32_t code, int32_t ch, int32_t modifiers) override {
    return Record("SendKeyEvent " + std::to_string(phase) + " " + std::to_string(code) + " " +
                      std::to_string(ch) + " " + std::to_string(modifiers),
                  "SendKeyEvent");
  }
  int32_t SendPointerEvent(int32_t kind, int32_t x, int32_t y, int32_t a, int32_t b, int32_t c,
                           int32_t d) override {
    return Record("SendPointerEvent " + std::to_string(kind) + " " + std::to_string(x) + " " +
                      std::to_string(y) + " " + std::to_string(a) + " " + std::to_string(b) +
                      " " + std::to_string(c) + " " + std::to_string(d),
                  "SendPointerEvent");
  }
  int32_t RepaintRegion(int32_t sw, int32_t sh, float x, float y, float w, float h) override {
    return Record("RepaintRegion " + std::to_string(sw) + " " + std::to_string(sh) + " " +
                      Floats(x, y, w, h),
                  "RepaintRegion");
  }

  // The calls whose line starts with `name`.
  std::vector<std::string> Named(const std::string& name) const {
    std::vector<std::string> out;
    for (const std::string& c : calls) {
      if (c.compare(0, name.size(), name) == 0) out.push_back(c);
    }
    return out;
  }

 private:
  static std::string Floats(float x, float y, float w, float h) {
    return FormatFloat(x) + " " + FormatFloat(y) + " " + FormatFloat(w) + " " + FormatFloat(h);
  }
  int32_t Record(const std::string& line, const std::string& name) {
    calls.push_back(line);
    auto it = results.find(name);
    return it == results.end() ? 0 : it->second;
  }
};

class FakeCompanion : public WebEngineCompanion {
 public:
  void Release() override { ++releases; }
  int32_t releases = 0;
};

class FakeDocumentHost : public DocumentHost {
 public:
  struct Added {
    DrawObj* object;
    uint8_t slot;
  };
  std::vector<Vector2> resized;
  int32_t cleared = 0;
  std::vector<Added> added;
  int32_t resize_result = 0;

  ~FakeDocumentHost() override {
    for (const Added& a : added) delete a.object;
  }
  int32_t OnContentResized(const Vector2& size) override {
    resized.push_back(size);
    return resize_result;
  }
  int32_t OnPageCleared() override {
    ++cleared;
    return 0;
  }
  int32_t AddDrawObj(DrawObj* object, uint8_t slot_id) override {
    if (object == nullptr) return static_cast<int32_t>(0x80AF0001);
    added.push_back({object, slot_id});
    return 0;
  }
};

}  // namespace qel::widget::testing

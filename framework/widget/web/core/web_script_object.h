// WebScriptObject: an object of the program that a page's scripts may call,
// as the engine enumerates it through WebScriptObjectProvider. It has a
// 16-bit name and two lists of names (the first names its properties).
// Nothing in this system adds one to a core; the provider callbacks meet an
// empty list.
#pragma once

#include <cstdint>

#include "framework/runtime/containers/array.h"
#include "framework/runtime/string/wstring.h"

namespace qel::widget {

// A script value: a text and a kind 0 to 5 (any other kind reads as 0).
struct WebScriptValue {
  WString text;
  uint32_t kind = 0;
};

inline uint32_t NormalisedScriptKind(uint32_t kind) { return kind <= 5 ? kind : 0; }

class WebScriptObject {
 public:
  virtual ~WebScriptObject() = default;
  [[nodiscard]] virtual int32_t Invoke(const WString& name, uint8_t flag) = 0;
  virtual void GetProperty(const WString& name, WebScriptValue* value) = 0;
  virtual void SetProperty(const WString& name, WebScriptValue* value) = 0;

  WString name;
  Array<WString> propertyNames;
  Array<WString> methodNames;
};

}  // namespace qel::widget

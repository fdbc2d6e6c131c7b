// The small records that the web views hand to their hosts, handlers and page
// clients: the select list of a page's select box, the focus information
// with its link items, the dialog request and the certificate details.
//
// Every record owns what it holds and is valid only during the call it is
// handed to; the receiver copies what it keeps. The arrays follow the
// framework's growth rule (steps of 10, no doubling); copies keep the
// source's capacity, and destruction runs from the last element to the
// first.
#pragma once

#include <cstdint>

#include "framework/resource/file/dual_string.h"
#include "framework/resource/uri/uri.h"
#include "framework/runtime/containers/array.h"
#include "framework/runtime/maths/rect.h"
#include "framework/runtime/string/string.h"
#include "framework/runtime/time/date_time.h"

namespace qel {
class Surface;
}

namespace qel::widget {

class WebDialogResponder;

class WebSelectOption {
 public:
  WebSelectOption() = default;
  explicit WebSelectOption(const String& option_text) : text(option_text) {}
  virtual ~WebSelectOption() = default;
  WebSelectOption(const WebSelectOption&) = default;
  WebSelectOption& operator=(const WebSelectOption&) = default;

  String text;
  uint8_t flag0 = 0;
  uint8_t flag1 = 0;
};

class WebSelectGroup {
 public:
  WebSelectGroup() = default;
  virtual ~WebSelectGroup() = default;
  WebSelectGroup(const WebSelectGroup&) = default;
  WebSelectGroup& operator=(const WebSelectGroup&) = default;

  Array<WebSelectOption> options;
  String label;
  uint8_t flag = 0;
};

class WebSelectList {
 public:
  WebSelectList() = default;
  virtual ~WebSelectList() = default;
  WebSelectList(const WebSelectList&) = default;
  WebSelectList& operator=(const WebSelectList&) = default;

  Array<WebSelectGroup> groups;
  String text;
  uint8_t flag = 0;
};

// One link of a focus report: kind 1 from the report's first text, 2 from
// its second.
class WebFocusItem {
 public:
  WebFocusItem() = default;
  WebFocusItem(uint32_t item_kind, const String& target_text)
      : kind(item_kind), target(target_text) {}
  virtual ~WebFocusItem() = default;
  WebFocusItem(const WebFocusItem&) = default;
  WebFocusItem& operator=(const WebFocusItem&) = default;

  uint32_t kind = 0;
  String label;
  Uri target;
};

class WebFocusInfo {
 public:
  // Copies the rectangle (centre and size in view coordinates) and the
  // action point (relative to the scroll position); no items yet.
  WebFocusInfo(const Rect& focus_rect, float action_x, float action_y)
      : rect(focus_rect), actionX(action_x), actionY(action_y) {}
  virtual ~WebFocusInfo() = default;
  WebFocusInfo(const WebFocusInfo&) = default;
  WebFocusInfo& operator=(const WebFocusInfo&) = default;

  // Appends {kind, empty label, the text parsed as a URI}. An empty text
  // adds nothing and answers kWebErrorBadTarget; no room: kWebErrorNoMemory.
  [[nodiscard]] int32_t AddItem(uint32_t kind, const String& text);

  Rect rect;
  float actionX = 0.0f;
  float actionY = 0.0f;
  Array<WebFocusItem> items;
};

// The question a web view hands to the dialog handler. Categories: 0 plain
// dialog, 1 script dialog, 2 certificate problem, 3 certificate details,
// 4 navigation warning, 6 authentication.
struct WebDialogRequest {
  // Every word to 0 (the responder too) and the three texts to empty.
  void Reset();

  WebDialogResponder* responder = nullptr;
  uint32_t category = 0;
  uint32_t kind = 0;
  uint32_t reserved0 = 0;
  uint32_t subCategory = 0;
  uint32_t reserved1 = 0;
  DualString firstText;
  DualString secondText;
  DualString thirdText;
};

// What a web view keeps of a certificate problem and hands over with
// category 3.
struct WebCertificateDetails {
  String firstText;
  String secondText;
  DateTime firstDate;
  DateTime secondDate;
  String thirdText;
};

// The record of WebPageClient::OnPageImage: holds one reference to the
// surface (taken on construction, given back on destruction).
struct WebPageImage {
  WebPageImage(Surface* image_surface, const Uri& image_uri);
  ~WebPageImage();
  WebPageImage(const WebPageImage&) = delete;
  WebPageImage& operator=(const WebPageImage&) = delete;

  Surface* surface = nullptr;
  Uri uri;
};

}  // namespace qel::widget

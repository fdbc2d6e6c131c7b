// A map page host that records the URLs it is asked to load and answers
// like a web view: the empty URL fails with 0x80AF0001.
#pragma once

#include <string>
#include <vector>

#include "framework/widget/web/map/map_page_host.h"
#include "framework/widget/web/map/map_result.h"
#include "framework/widget/web/map/mapview.h"

namespace qel::widget::testing_map {

class FakeMapPageHost : public MapPageHost {
 public:
  int32_t LoadMapUrl(const char* url) override {
    loads.emplace_back(url != nullptr ? url : "");
    if (url == nullptr || url[0] == '\0') return kMapMissingObject;
    return answer;
  }
  void DestroyMapPage() override { ++destroyed; }

  std::vector<std::string> loads;
  int32_t answer = 0;
  int destroyed = 0;
};

// A map view whose core loads into a fake host.
class TestMapview : public Mapview {
 public:
  TestMapview(WidgetBase* parent, MapPageHost* page) : Mapview(parent, 0, page) {}
};

}  // namespace qel::widget::testing_map

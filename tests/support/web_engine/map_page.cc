#include "tests/support/web_engine/map_page.h"

#include <curl/curl.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "framework/drawobj/web/web_obj_port.h"
#include "framework/widget/web/engine/web_engine_interface.h"
#include "tests/support/web_engine/document_view.h"
#include "tests/support/map_command_text.h"
#include "tests/support/web_engine/stand_in_web_view.h"
#include "tests/support/web_engine/web_call_log.h"
#include "tests/support/web_engine/web_engine_stand_in.h"

namespace qrt_test {
namespace {

constexpr uint32_t kUnfetchedTile = 0xFF808080;  // grey, opaque

size_t CollectBody(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

int32_t ReadInt(const qel::widget::testing_map::DecodedCommand& command, const char* key,
                int32_t fallback) {
  const std::string value = command.Value(key);
  if (value.empty() || value == "<missing>") return fallback;
  return static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
}

}  // namespace

StandInMapPage::StandInMapPage(std::string tile_base, int32_t zoom, double centre_x,
                               double centre_y)
    : tile_base_(std::move(tile_base)), zoom_(zoom), centre_x_(centre_x), centre_y_(centre_y) {}

WebPageScript StandInMapPage::Script() {
  WebPageScript page;
  page.width = kWidth;
  page.height = kHeight;
  page.title = "map";
  page.script_url = [this](StandInWebView& view, const std::string& url) { OnScriptUrl(view, url); };
  page.steps.push_back({0, [this](StandInWebView& view) {
                          Answer(view, "0##16##0##0##0##0##0##" + std::to_string(zoom_) + "##");
                          Paint(view);
                        }});
  return page;
}

void StandInMapPage::OnScriptUrl(StandInWebView& view, const std::string& url) {
  qel::widget::testing_map::DecodedCommand command;
  if (!qel::widget::testing_map::DecodeCommand(url, &command)) {
    commands_.push_back("<undecodable>");
    return;
  }
  commands_.push_back(command.notation);
  const int32_t function = ReadInt(command, "Id", 0);
  if (function == 269 || function == 270) {
    const int32_t level = ReadInt(command, "level", zoom_);
    if (level != zoom_) {
      const double scale = std::ldexp(1.0, level - zoom_);
      centre_x_ *= scale;
      centre_y_ *= scale;
      zoom_ = level;
    }
    Answer(view, std::to_string(function) + "##16##0##0##0##0##0##" + std::to_string(zoom_) + "##");
    Paint(view);
    return;
  }
  Answer(view, std::to_string(function) + "##0##");
}

void StandInMapPage::Answer(StandInWebView& view, const std::string& text) {
  answers_.push_back(text);
  if (view.client() == nullptr) return;
  view.client()->OnConfirm(text.data(), static_cast<uint32_t>(text.size()), next_request_id_++);
}

bool StandInMapPage::FetchTile(int32_t z, int32_t x, int32_t y, std::vector<uint8_t>* rgba) {
  const std::string path =
      "/tiles/" + std::to_string(z) + "/" + std::to_string(x) + "/" + std::to_string(y) + ".png";
  fetched_.push_back(path);
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return false;
  std::string body;
  const std::string url = tile_base_ + path;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CollectBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 5000L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  if (code != CURLE_OK || status != 200) return false;

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, body.data(), body.size()) == 0) return false;
  // The page surface's byte order: blue, green, red, alpha.
  image.format = PNG_FORMAT_BGRA;
  if (image.width != static_cast<uint32_t>(kTileSize) ||
      image.height != static_cast<uint32_t>(kTileSize)) {
    png_image_free(&image);
    return false;
  }
  rgba->assign(PNG_IMAGE_SIZE(image), 0);
  const bool ok = png_image_finish_read(&image, nullptr, rgba->data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

void StandInMapPage::Paint(StandInWebView& view) {
  view_pixels_.assign(static_cast<size_t>(kWidth) * kHeight * 4, 0);
  const double left = centre_x_ * kTileSize - kWidth / 2.0;
  const double top = centre_y_ * kTileSize - kHeight / 2.0;
  const int32_t first_x = static_cast<int32_t>(std::floor(left / kTileSize));
  const int32_t last_x = static_cast<int32_t>(std::floor((left + kWidth - 1) / kTileSize));
  const int32_t first_y = static_cast<int32_t>(std::floor(top / kTileSize));
  const int32_t last_y = static_cast<int32_t>(std::floor((top + kHeight - 1) / kTileSize));
  std::vector<uint8_t> tile;
  for (int32_t ty = first_y; ty <= last_y; ++ty) {
    for (int32_t tx = first_x; tx <= last_x; ++tx) {
      const bool fetched = FetchTile(zoom_, tx, ty, &tile);
      if (!fetched) ++failed_tiles_;
      for (int32_t py = 0; py < kTileSize; ++py) {
        const int32_t vy = static_cast<int32_t>(std::floor(ty * kTileSize + py - top));
        if (vy < 0 || vy >= kHeight) continue;
        for (int32_t px = 0; px < kTileSize; ++px) {
          const int32_t vx = static_cast<int32_t>(std::floor(tx * kTileSize + px - left));
          if (vx < 0 || vx >= kWidth) continue;
          uint8_t* out = &view_pixels_[(static_cast<size_t>(vy) * kWidth + vx) * 4];
          if (fetched) {
            std::memcpy(out, &tile[(static_cast<size_t>(py) * kTileSize + px) * 4], 4);
          } else {
            std::memcpy(out, &kUnfetchedTile, 4);
          }
        }
      }
    }
  }
  ++paints_;
  StandInDocumentView* document = view.document();
  if (document == nullptr || document->port == nullptr) {
    last_paint_result_ = -1;
    return;
  }
  last_paint_result_ = document->port->Paint(kWidth, kHeight, 4, view_pixels_.data(), 0, 0.0f,
                                             0.0f, static_cast<float>(kWidth),
                                             static_cast<float>(kHeight));
}

uint32_t StandInMapPage::PaintedPixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || view_pixels_.empty()) return 0;
  const uint8_t* p = &view_pixels_[(static_cast<size_t>(y) * kWidth + x) * 4];
  return static_cast<uint32_t>(p[2]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[0]) << 8 | p[3];
}

}  // namespace qrt_test

// StandInMapPage: the map page on the stand-in engine, the counterpart of
// the map core. It is the page the map canvas loads; every
// jscallnativebinder URL the canvas loads while it is shown is decoded
// (the script string, then the entities) and acted on: zoom commands
// (functions 269 and 270) set its zoom level, keeping the centre, and are
// answered "Id##16##0##0##0##0##0##level##" through the engine's confirm
// callback; other commands are answered "Id##0##".
//
// The page shows tiles of 256 x 256 pixels, fetched with libcurl from
// `<tile base>/tiles/Z/X/Y.png` and decoded with libpng (into the page
// surface's byte order, blue first), around its centre
// (kept in tile units of the current zoom). It paints the 960 x 540 view
// through the document's page port once loaded and whenever its zoom or
// centre changes, as an engine repaints a changed page. After the load it
// reports its zoom level (event 16). Main-loop thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/web_engine/web_page_script.h"

namespace qrt_test {

class StandInWebView;

class StandInMapPage {
 public:
  static constexpr int32_t kWidth = 960;
  static constexpr int32_t kHeight = 540;
  static constexpr int32_t kTileSize = 256;

  StandInMapPage(std::string tile_base, int32_t zoom, double centre_x, double centre_y);

  // The page to register under the map page's engine URL; it refers to
  // this object, which must outlive the engine's use of it.
  WebPageScript Script();

  int32_t zoom() const { return zoom_; }
  double centre_x() const { return centre_x_; }
  double centre_y() const { return centre_y_; }
  // Every command notation decoded so far, and every answer sent.
  const std::vector<std::string>& commands() const { return commands_; }
  const std::vector<std::string>& answers() const { return answers_; }
  // The tile paths fetched, in order, and the ones that failed.
  const std::vector<std::string>& fetched() const { return fetched_; }
  int32_t failed_tiles() const { return failed_tiles_; }
  // The pixel of the last view painted as 0xRRGGBBAA (the view itself is
  // kept in the page surface's byte order, blue first), and the port's
  // answer.
  uint32_t PaintedPixel(int32_t x, int32_t y) const;
  int32_t paints() const { return paints_; }
  int32_t last_paint_result() const { return last_paint_result_; }

 private:
  void OnScriptUrl(StandInWebView& view, const std::string& url);
  void Answer(StandInWebView& view, const std::string& text);
  void Paint(StandInWebView& view);
  bool FetchTile(int32_t z, int32_t x, int32_t y, std::vector<uint8_t>* rgba);

  std::string tile_base_;
  int32_t zoom_;
  double centre_x_;
  double centre_y_;
  uint32_t next_request_id_ = 9000;
  std::vector<std::string> commands_;
  std::vector<std::string> answers_;
  std::vector<std::string> fetched_;
  int32_t failed_tiles_ = 0;
  std::vector<uint8_t> view_pixels_;
  int32_t paints_ = 0;
  int32_t last_paint_result_ = -1;
};

}  // namespace qrt_test

// The map background: the map view's file below vs0:, else the same file
// below the host folder, else 17.
#include "framework/widget/web/map/map_background.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/widget/web/map/map_result.h"
#include "platform/iofile/device_path.h"
#include "tests/support/temp_unit.h"
#include "tests/support/web_engine/web_engine_stand_in.h"

namespace qel::widget {
namespace {

// A grey square PNG of `size` pixels at the host path of `device_path`,
// its folders made one at a time as the device resolves them.
void WritePng(const std::string& device_path, uint32_t size) {
  const size_t colon = device_path.find(':');
  std::string host;
  for (size_t slash = device_path.find('/', colon); slash != std::string::npos;
       slash = device_path.find('/', slash + 1)) {
    ASSERT_EQ(0, platform::ResolveDevicePath(device_path.substr(0, slash).c_str(), &host));
    std::filesystem::create_directories(host);
  }
  ASSERT_EQ(0, platform::ResolveDevicePath(device_path.c_str(), &host));
  std::vector<uint8_t> rgba(size * size * 4, 0x80);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = size;
  image.height = size;
  image.format = PNG_FORMAT_RGBA;
  ASSERT_NE(png_image_write_to_file(&image, host.c_str(), 0, rgba.data(), 0, nullptr), 0);
}

TEST(MapBackgroundTest, TheViewsOwnFileComesFirstThenTheHostsCopy) {
  struct Case {
    const char* name;
    bool on_vs0;
    bool on_host;
    int32_t result;
    int16_t width;  // of the surface loaded: 4 from vs0:, 8 from the host
  };
  const Case cases[] = {{"both", true, true, kMapOk, 4},
                        {"vs0: only", true, false, kMapOk, 4},
                        {"host0: only", false, true, kMapOk, 8},
                        {"neither", false, false, kMapNoBackground, 0}};
  qrt_test::WebEngineStandIn engine;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qrt_test::TempUnit unit;
    qrt_test::ScopedWebEngineStartUp start(&engine);
    if (c.on_vs0) WritePng(kMapBackgroundPath, 4);
    if (c.on_host) WritePng(kMapBackgroundHostPath, 8);
    MapBackground background;
    EXPECT_EQ(background.Load(), c.result);
    if (c.result == kMapOk) {
      ASSERT_TRUE(background.surface());
      EXPECT_EQ(background.surface()->GetWidth(), c.width);
      // A second load keeps what is there.
      EXPECT_EQ(background.Load(), kMapOk);
    } else {
      EXPECT_FALSE(background.surface());
    }
  }
}

}  // namespace
}  // namespace qel::widget

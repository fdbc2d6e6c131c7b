// Divided planes on the GPU: whatever size a nine-slice plane is drawn at,
// its borders keep the texel size of the texture's borders (times the
// border scale) and only the parts between them stretch; borders that do
// not fit share the drawn size in proportion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/drawobj/plane/plane_obj.h"
#include "framework/graphics/surface/surface.h"
#include "tests/framework/drawobj/drawobj_gl_env.h"

namespace qel {
namespace {

using test::Rgba;

constexpr int kTexels = 30;  // three bands of 10 texels on each axis

// The colour of band (column, row), each 0, 1 or 2.
uint32_t Band(int column, int row) {
  return Rgba(static_cast<uint8_t>(30 + column * 100), static_cast<uint8_t>(30 + row * 100), 90,
              255);
}

struct SliceCase {
  int width;   // drawn size in pixels
  int height;
  float border_scale;
  int left;    // expected border sizes in pixels
  int right;
  int top;
  int bottom;
  const char* name;
};

const SliceCase kSliceCases[] = {
    {200, 100, 1.0f, 10, 10, 10, 10, "wide"},
    {120, 60, 1.0f, 10, 10, 10, 10, "smaller"},
    {40, 24, 1.0f, 10, 10, 10, 10, "small"},
    // Twice the border scale: 20-pixel borders.
    {200, 100, 2.0f, 20, 20, 20, 20, "border_scale_two"},
    // 16 pixels across cannot hold two 10-texel borders: they share it.
    {16, 60, 1.0f, 8, 8, 10, 10, "narrow"},
};

class NineSliceGlTest : public test::DrawObjGlTest,
                        public testing::WithParamInterface<SliceCase> {};

TEST_P(NineSliceGlTest, BordersKeepTheirTexelSize) {
  const SliceCase& c = GetParam();
  constexpr int kScreenW = 256;
  constexpr int kScreenH = 128;
  constexpr uint32_t kBlack = 0xFF000000;
  Surface* target = Screen(kScreenW, kScreenH, 0, 0, 0, 1);
  Surface* texture =
      Image(kTexels, kTexels, [](int x, int y) { return Band(x / 10, y / 10); });
  texture->SetDivMode(3);  // nine-slice, borders a third of the texture
  RefPtr<Surface> texture_ref(texture);

  PlaneObj plane(0);
  plane.SetTexture(texture_ref, 0);
  plane.SetSize(Vector4(static_cast<float>(c.width), static_cast<float>(c.height), 0, 0));
  plane.SetDivBorderScale(c.border_scale);
  DrawFrame({&plane});
  ASSERT_EQ(2, plane.GetMeshKind()) << "the nine-slice mesh";
  const std::vector<uint32_t> p = Pixels(target, std::string("drawobj_nine_slice_") + c.name);

  // The plane's pixel rectangle on the screen, the plane centred on it.
  const int x0 = (kScreenW - c.width) / 2;
  const int y0 = (kScreenH - c.height) / 2;
  // Which band a pixel column or row of the plane shows.
  auto band = [](int offset, int size, int low, int high) {
    return offset < low ? 0 : offset >= size - high ? 2 : 1;
  };
  const int mid_y = y0 + c.height / 2;
  for (int x = x0 - 2; x < x0 + c.width + 2; ++x) {
    SCOPED_TRACE(testing::Message() << "column " << x - x0);
    const bool inside = x >= x0 && x < x0 + c.width;
    const uint32_t expected =
        inside ? Band(band(x - x0, c.width, c.left, c.right), 1) : kBlack;
    EXPECT_EQ(expected, At(p, kScreenW, x, mid_y));
  }
  // Down the middle column (the left band when the borders fill the width).
  const int mid_x = x0 + c.width / 2;
  const int column_band = c.width > c.left + c.right ? 1 : 2;
  for (int y = y0 - 2; y < y0 + c.height + 2; ++y) {
    SCOPED_TRACE(testing::Message() << "row " << y - y0);
    const bool inside = y >= y0 && y < y0 + c.height;
    const uint32_t expected =
        inside ? Band(column_band, band(y - y0, c.height, c.top, c.bottom)) : kBlack;
    EXPECT_EQ(expected, At(p, kScreenW, mid_x, y));
  }
  // The four corners are the texture's corner bands.
  EXPECT_EQ(Band(0, 0), At(p, kScreenW, x0, y0));
  EXPECT_EQ(Band(2, 0), At(p, kScreenW, x0 + c.width - 1, y0));
  EXPECT_EQ(Band(0, 2), At(p, kScreenW, x0, y0 + c.height - 1));
  EXPECT_EQ(Band(2, 2), At(p, kScreenW, x0 + c.width - 1, y0 + c.height - 1));
  plane.ReleaseResources();
}

INSTANTIATE_TEST_SUITE_P(Sizes, NineSliceGlTest, testing::ValuesIn(kSliceCases),
                         [](const testing::TestParamInfo<SliceCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace qel

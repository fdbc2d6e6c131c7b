#include "framework/resource/screen_orientation.h"

#include <gtest/gtest.h>

#include "framework/runtime/hash/sha1.h"

namespace qel {
namespace {

TEST(ScreenOrientationTest, BuiltInTable) {
  struct Row {
    uint32_t code;
    uint32_t kind;
    const char* name;
    const char* base;
    float rotation;
    uint32_t oriented_width;
    uint32_t oriented_height;
  };
  const Row rows[kBuiltInOrientationCount] = {
      {1, 9, "landscape_padkey_footside", "landscape", 0.0f, 960, 544},
      {2, 10, "portrait_padkey_leftside", "portrait", 1.5707964f, 544, 960},
      {0, 9, "landscape_padkey_headside", "landscape", 3.1415927f, 960, 544},
      {3, 10, "portrait_padkey_rightside", "portrait", -1.5707964f, 544, 960},
  };
  const ScreenOrientation* table = BuiltInScreenOrientations();
  for (int i = 0; i < kBuiltInOrientationCount; ++i) {
    const Row& row = rows[i];
    const ScreenOrientation& e = table[i];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.code, e.code);
    EXPECT_EQ(row.kind, e.kind);
    EXPECT_STREQ(row.name, e.name.name.CStr());
    EXPECT_EQ(HashIdFromString(row.name), e.name.id);
    EXPECT_STREQ(row.base, e.baseName.name.CStr());
    EXPECT_EQ(HashIdFromString(row.base), e.baseName.id);
    EXPECT_EQ(row.rotation, e.rotation);
    EXPECT_EQ(960u, e.displayWidth);
    EXPECT_EQ(544u, e.displayHeight);
    EXPECT_EQ(960u, e.screenWidth);
    EXPECT_EQ(544u, e.screenHeight);
    EXPECT_EQ(960u, e.layoutWidth);
    EXPECT_EQ(544u, e.layoutHeight);
    EXPECT_EQ(row.oriented_width, e.orientedWidth);
    EXPECT_EQ(row.oriented_height, e.orientedHeight);
  }
  EXPECT_EQ(table[0].baseName, table[2].baseName);
}

TEST(ScreenOrientationTest, SelectionByCode) {
  const ScreenOrientation* table = BuiltInScreenOrientations();
  const ScreenOrientation* selected =
      FindScreenOrientation(table, kBuiltInOrientationCount, kDefaultOrientationCode);
  ASSERT_NE(nullptr, selected);
  EXPECT_STREQ("landscape_padkey_footside", selected->name.name.CStr());
  EXPECT_EQ(&table[2], FindScreenOrientation(table, kBuiltInOrientationCount, 0));
  EXPECT_EQ(nullptr, FindScreenOrientation(table, kBuiltInOrientationCount, 7));
  EXPECT_EQ(nullptr, FindScreenOrientation(nullptr, 4, 1));
}

}  // namespace
}  // namespace qel

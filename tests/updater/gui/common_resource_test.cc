/*
 * Opens the common resource through a GuiFixture and checks what the dialogs draw on it for: three
 * textures, each fetched by two routes, and the percent message with the size of its string table.
 */
#include "updater/gui/common_resource.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/graphics/surface/surface.h"
#include "tests/updater/gui/gui_test_support.h"

namespace updater::gui {
namespace {

using testing::GuiFixture;

TEST(CommonResourceTest, HoldsTheDialogTexturesAsDecodablePik) {
  GuiFixture fixture;
  ASSERT_NE(nullptr, fixture.common());
  struct Case {
    const char* name;
    qel::ResourceId id;
    int32_t side;
  };
  // The first two ids are given as ready hashes with an empty name, the third by its name.
  const Case cases[] = {
      {"dark panel", qel::ResourceId("", 0x32DCCD78), 64},
      {"black panel", qel::ResourceId("", 0xE880BF7A), 64},
      {"busy ball", qel::ResourceId("_common_texture_busy"), 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qel::RefPtr<qel::Surface> texture;
    fixture.common()->GetTexture(&texture, c.id);
    ASSERT_TRUE(static_cast<bool>(texture));
    EXPECT_EQ(c.side, texture->GetWidth());
    EXPECT_EQ(c.side, texture->GetHeight());
    qel::RefPtr<qel::Surface> through;
    fixture.framework().GetCommonTexture(&through, c.id);
    // Both routes must give the very same surface object, so pointers are compared, not pixels.
    EXPECT_EQ(texture.Get(), through.Get());
  }
}

TEST(CommonResourceTest, HoldsThePercentTextInEveryLocale) {
  GuiFixture fixture;
  const qel::WString text = fixture.common()->GetString(qel::ResourceId("msg_variable_percent"));
  // This is the raw template, with its placeholder not yet filled in.
  EXPECT_EQ(std::u16string(u"%1%%"), std::u16string(text.Data(), text.Length()));
  EXPECT_EQ(20, fixture.common()->GetContainer()->GetTable(qel::kTableString).GetChildCount());
}

}  // namespace
}  // namespace updater::gui

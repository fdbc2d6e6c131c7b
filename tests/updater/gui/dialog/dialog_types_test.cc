/*
 * Holds the built-in dialog tables and the scroll grid check against expected values written out
 * by hand. The type test walks one expected row per type, fetches the live entry, copies its
 * zero-terminated part and button lists into vectors and compares them whole, so a missing, extra
 * or reordered entry fails. A second test does the same for the parts fetched without a type. No
 * framework or fixture is started, as only static lookups and arithmetic are exercised.
 */
#include "updater/gui/dialog/dialog_types.h"

#include <gtest/gtest.h>

#include <vector>

#include "updater/gui/dialog/dialog_scroll_handler.h"

namespace updater::gui {
namespace {

// The defaulted equality lets whole vectors be compared, so all four fields must match.
struct Button {
  int32_t part;
  uint32_t label;
  int32_t result;
  uint32_t sound;
  friend bool operator==(const Button&, const Button&) = default;
};

struct TypeCase {
  int32_t type;
  uint32_t frame;
  uint32_t content;
  std::vector<int32_t> parts;
  std::vector<Button> buttons;
};

// Shared rows for part 11; types with a different part or label spell theirs out.
const Button kOk{11, 0x805BECA6, 2, 0x20413274};
const Button kCancel{11, 0xADCD9ADF, 3, 0xC17D7980};
const Button kPlaneButton{7, 0, 1, 0x25D6D211};

// A result goes with its label, not its position: in type 2 part 11 reports 5 and part 12 reports
// 4, while type 3 swaps both labels and results.
const std::vector<TypeCase>& Types() {
  static const std::vector<TypeCase> types = {
      {0, 0x3A918C2C, 0xD3AA1490, {1, 11}, {kOk}},
      {1, 0x3A918C2C, 0xD3AA1490, {1, 11}, {kCancel}},
      {2, 0x3A918C2C, 0x72F4CDB2, {1, 11, 12},
       {{11, 0xA060AED9, 5, 0xC17D7980}, {12, 0x18A9DA04, 4, 0x20413274}}},
      {3, 0x3A918C2C, 0x318EB055, {1, 11, 12},
       {{11, 0x18A9DA04, 4, 0x20413274}, {12, 0xA060AED9, 5, 0xC17D7980}}},
      {4, 0x3A918C2C, 0x1876EDB9, {1, 11, 12, 13},
       {{11, 0x18A9DA04, 4, 0x20413274}, {12, 0xA060AED9, 5, 0xC17D7980},
        {13, 0xADCD9ADF, 3, 0xC17D7980}}},
      {5, 0x3A918C2C, 0x72F4CDB2, {1, 11, 12}, {kCancel, {12, 0x805BECA6, 2, 0x20413274}}},
      {6, 0x3A918C2C, 0x72F4CDB2, {1, 11, 12}, {kCancel, {12, 0x38C3968C, 6, 0x20413274}}},
      {7, 0x3A918C2C, 0xB99EACE9, {1, 11, 17, 18}, {kCancel}},
      {8, 0x3A918C2C, 0x62B94EAC, {1, 11, 17, 18}, {kCancel}},
      {9, 0x3A918C2C, 0x3605C1D0, {1, 17, 18}, {}},
      {10, 0x3A918C2C, 0x0EAB1063, {1}, {}},
      {11, 0xFE5EC831, 0x91DECE53, {1}, {}},
      {12, 0x3A918C2C, 0x094FBF94, {8, 9}, {}},
      {13, 0x3A918C2C, 0xC062E36D, {8, 9, 7}, {kPlaneButton}},
      {14, 0x3A918C2C, 0xF0CB76BD, {8, 9, 11}, {kOk}},
      {15, 0x3A918C2C, 0xF0CB76BD, {8, 9, 11, 12},
       {{11, 0xA060AED9, 5, 0xC17D7980}, {12, 0x18A9DA04, 4, 0x20413274}}},
      {16, 0x3A918C2C, 0xE9DBC9FD, {10, 7}, {kPlaneButton}},
      {17, 0x3A918C2C, 0x633F7C06, {10, 11}, {kOk}},
      {18, 0xFE5EC831, 0x0C7FA69C, {1}, {}},
      {19, 0x3A918C2C, 0x9AA18618, {1, 11}, {kCancel}},
  };
  return types;
}

// A part maps to the same widget in every type. An unlisted part yields 0, so a new part needs a
// case here.
uint32_t PartWidget(int32_t part) {
  switch (part) {
    case 1: return 0xD0791765;
    case 7: return 0xC57612A0;
    case 8: return 0xE9C61C2C;
    case 9: return 0x019BC95D;
    case 10: return 0xD635CD6F;
    case 11: return 0x5049F5E4;
    case 12: return 0xBD559A97;
    case 13: return 0xBCFBF95C;
    case 17: return 0x8EED7923;
    case 18: return 0x71D8557B;
    default: return 0;
  }
}

TEST(DialogTypesTest, EveryTypeHasItsFramePartsAndButtons) {
  // A type added without a row here stops the test before the loop.
  ASSERT_EQ(kCommonDialogTypeCount, static_cast<int32_t>(Types().size()));
  for (const TypeCase& c : Types()) {
    SCOPED_TRACE(c.type);
    const DialogType* type = GetCommonDialogType(c.type);
    ASSERT_NE(nullptr, type);
    EXPECT_EQ(c.frame, type->frame->frameTemplate);
    EXPECT_EQ(0x438C7285u, type->frame->dialogWidget);
    EXPECT_EQ(c.content, type->frame->contentTemplate);
    std::vector<int32_t> parts;
    for (const DialogPartEntry* p = type->parts; p->id != 0; ++p) {
      parts.push_back(p->id);
      EXPECT_EQ(PartWidget(p->id), p->widgetId) << p->id;
    }
    EXPECT_EQ(c.parts, parts);
    std::vector<Button> buttons;
    // The part ends the list, not the label, since the plane button has label 0. A type without
    // buttons still needs the terminating entry.
    for (const DialogButtonEntry* b = type->buttons; b->part != 0; ++b) {
      buttons.push_back({b->part, b->label, b->result, b->sound});
    }
    EXPECT_EQ(c.buttons, buttons);
  }
  // The valid types are 0 to 19, so these are the nearest ids outside; the 20 must grow with the
  // table.
  EXPECT_EQ(nullptr, GetCommonDialogType(-1));
  EXPECT_EQ(nullptr, GetCommonDialogType(20));
}

TEST(DialogTypesTest, TheFixedPartsAreTitleTitlePlaneAndScrollBox) {
  std::vector<std::pair<int32_t, uint32_t>> parts;
  for (const DialogPartEntry* p = GetFixedDialogParts(); p->id != 0; ++p) {
    parts.emplace_back(p->id, p->widgetId);
  }
  const std::vector<std::pair<int32_t, uint32_t>> expected = {
      {5, 0x34B37956}, {6, 0x5B219F0A}, {9, 0x019BC95D}};
  EXPECT_EQ(expected, parts);
}

TEST(DialogScrollHandlerTest, TheGridCheckWantsBothEdgesSixteenBeforeAMultipleOfThirtyTwo) {
  struct Case {
    const char* name;
    float centre_y;
    float height;
    bool on_grid;
  };
  // The edges are the centre plus and minus half the height: -16 with 64 gives 16 and -48, which
  // are 32 - 16 and -32 - 16. Centre -8 with 48 gives 16 and -32, so only the top fits.
  const Case cases[] = {
      {"edges at 16 and -48", -16.0f, 64.0f, true},
      {"edges at 48 and -16", 16.0f, 64.0f, true},
      {"a half-pixel shift", -15.5f, 64.0f, false},
      {"the top on the grid, the bottom not", -8.0f, 48.0f, false},
      {"a height that is no multiple of 32", -16.0f, 48.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.on_grid, IsOnDialogGrid(c.centre_y, c.height));
  }
}

}  // namespace
}  // namespace updater::gui

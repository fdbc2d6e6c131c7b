// The common dialog types: for each, the frame and content templates it is
// built from, the parts of the dialog the service finds by number, and the
// buttons with their labels, results and sounds. Ids name items of the
// common resource (templates, widgets, strings and sound records).
#pragma once

#include <cstdint>

#include "framework/widget/classes/dialog/dialog_button_map.h"

namespace updater::gui {

// Part numbers: the pieces of a dialog a caller reaches by number.
inline constexpr int32_t kPartMessage = 1;
inline constexpr int32_t kPartContent = 3;
inline constexpr int32_t kPartDialog = 4;
inline constexpr int32_t kPartTitle = 5;
inline constexpr int32_t kPartTitlePlane = 6;
inline constexpr int32_t kPartPlaneButton = 7;
inline constexpr int32_t kPartScrollView = 8;
inline constexpr int32_t kPartScrollBox = 9;
inline constexpr int32_t kPartListView = 10;
inline constexpr int32_t kPartButton1 = 11;
inline constexpr int32_t kPartButton2 = 12;
inline constexpr int32_t kPartButton3 = 13;
inline constexpr int32_t kPartProgress = 17;
inline constexpr int32_t kPartProgress2 = 18;

// Widget ids of the parts and of the pieces the service handles itself.
inline constexpr uint32_t kWidgetMessage = 0xD0791765;
inline constexpr uint32_t kWidgetTitle = 0x34B37956;
inline constexpr uint32_t kWidgetTitlePlane = 0x5B219F0A;
inline constexpr uint32_t kWidgetPlaneButton = 0xC57612A0;
inline constexpr uint32_t kWidgetScrollView = 0xE9C61C2C;
inline constexpr uint32_t kWidgetScrollBox = 0x019BC95D;
inline constexpr uint32_t kWidgetListView = 0xD635CD6F;
inline constexpr uint32_t kWidgetButton1 = 0x5049F5E4;
inline constexpr uint32_t kWidgetButton2 = 0xBD559A97;
inline constexpr uint32_t kWidgetButton3 = 0xBCFBF95C;
inline constexpr uint32_t kWidgetProgress = 0x8EED7923;
inline constexpr uint32_t kWidgetProgress2 = 0x71D8557B;
inline constexpr uint32_t kWidgetTitleSpacer = 0xC49DC41B;
inline constexpr uint32_t kWidgetFadedChild = 0x918215F3;
inline constexpr uint32_t kWidgetBusyIndicator = 0x1332D6FC;
// Children of the frame that the dark and black backgrounds restyle.
inline constexpr uint32_t kWidgetFrameShade = 0x5066F91C;
inline constexpr uint32_t kWidgetFramePanel = 0x2C5B8B18;
inline constexpr uint32_t kWidgetFrameEdgeTop = 0x1BCD9CA1;
inline constexpr uint32_t kWidgetFrameEdgeBottom = 0x85A75B2E;

// Frames, the dialog widget and textures of the common resource.
inline constexpr uint32_t kFrameTemplate = 0x3A918C2C;
inline constexpr uint32_t kFrameTemplateWide = 0xFE5EC831;
inline constexpr uint32_t kDialogWidget = 0x438C7285;
inline constexpr uint32_t kTextureDarkPanel = 0x32DCCD78;
inline constexpr uint32_t kTextureBlackPanel = 0xE880BF7A;

// Labels and sounds of the buttons.
inline constexpr uint32_t kLabelOk = 0x805BECA6;
inline constexpr uint32_t kLabelCancel = 0xADCD9ADF;
inline constexpr uint32_t kLabelNo = 0xA060AED9;
inline constexpr uint32_t kLabelYes = 0x18A9DA04;
inline constexpr uint32_t kLabelRetry = 0x38C3968C;
inline constexpr uint32_t kSoundDecide = 0x20413274;
inline constexpr uint32_t kSoundCancel = 0xC17D7980;
inline constexpr uint32_t kSoundSelect = 0x25D6D211;

struct DialogFrame {
  uint32_t frameTemplate;
  uint32_t dialogWidget;
  uint32_t contentTemplate;
};

// A part table {part number, widget id} ends at part 0.
using DialogPartEntry = qel::widget::DialogPartRecord;

// A button table ends at part 0. Label and sound 0: none.
struct DialogButtonEntry {
  int32_t part;
  uint32_t label;
  int32_t result;
  uint32_t sound;
};

struct DialogType {
  const DialogFrame* frame;
  const DialogPartEntry* parts;
  const DialogButtonEntry* buttons;
};

inline constexpr int32_t kCommonDialogTypeCount = 20;

// The record of type 0..19, or null.
const DialogType* GetCommonDialogType(int32_t type);
// Parts 5, 6 and 9, which every dialog registers.
const DialogPartEntry* GetFixedDialogParts();

}  // namespace updater::gui

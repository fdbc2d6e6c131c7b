/*
 * Holds the constant tables behind the common dialog types and hands them out by type number. A
 * type record joins a frame record, a part table and a button table, and several types share the
 * same part or button table. The type number is simply the row's position, so the order of rows is
 * part of the interface. All of it is static constant data: the returned pointers stay valid for
 * the whole run and are never freed.
 */
#include "updater/gui/dialog/dialog_types.h"

namespace updater::gui {
namespace {

// Frame and WideFrame differ only in the frame template; both name the same dialog widget, so the
// dialog is found by one id in either frame.
constexpr DialogFrame Frame(uint32_t content) { return {kFrameTemplate, kDialogWidget, content}; }
constexpr DialogFrame WideFrame(uint32_t content) {
  return {kFrameTemplateWide, kDialogWidget, content};
}

// Indexed by type number, in step with kTypes. Types 0 and 1, types 2, 5 and 6, and types 14 and
// 15 repeat a content template and differ in their buttons instead.
constexpr DialogFrame kFrames[kCommonDialogTypeCount] = {
    Frame(0xD3AA1490),     Frame(0xD3AA1490), Frame(0x72F4CDB2), Frame(0x318EB055),
    Frame(0x1876EDB9),     Frame(0x72F4CDB2), Frame(0x72F4CDB2), Frame(0xB99EACE9),
    Frame(0x62B94EAC),     Frame(0x3605C1D0), Frame(0x0EAB1063), WideFrame(0x91DECE53),
    Frame(0x094FBF94),     Frame(0xC062E36D), Frame(0xF0CB76BD), Frame(0xF0CB76BD),
    Frame(0xE9DBC9FD),     Frame(0x633F7C06), WideFrame(0x0C7FA69C), Frame(0x9AA18618),
};

// The scroll box is also listed in the scroll tables below, with the same widget id, so for those
// types both tables give the same answer for part 9.
constexpr DialogPartEntry kFixedParts[] = {
    {kPartTitle, kWidgetTitle}, {kPartTitlePlane, kWidgetTitlePlane}, {kPartScrollBox, kWidgetScrollBox}, {0, 0}};

// DialogType keeps a bare pointer without a length, so the closing zero row is the only thing that
// ends a walk over this or any other part table.
constexpr DialogPartEntry kMessageButton[] = {
    {kPartMessage, kWidgetMessage}, {kPartButton1, kWidgetButton1}, {0, 0}};
constexpr DialogPartEntry kMessageTwoButtons[] = {{kPartMessage, kWidgetMessage},
                                                  {kPartButton1, kWidgetButton1},
                                                  {kPartButton2, kWidgetButton2},
                                                  {0, 0}};
constexpr DialogPartEntry kMessageThreeButtons[] = {{kPartMessage, kWidgetMessage},
                                                    {kPartButton1, kWidgetButton1},
                                                    {kPartButton2, kWidgetButton2},
                                                    {kPartButton3, kWidgetButton3},
                                                    {0, 0}};
constexpr DialogPartEntry kProgressButton[] = {{kPartMessage, kWidgetMessage},
                                               {kPartButton1, kWidgetButton1},
                                               {kPartProgress, kWidgetProgress},
                                               {kPartProgress2, kWidgetProgress2},
                                               {0, 0}};
constexpr DialogPartEntry kProgressOnly[] = {{kPartMessage, kWidgetMessage},
                                             {kPartProgress, kWidgetProgress},
                                             {kPartProgress2, kWidgetProgress2},
                                             {0, 0}};
constexpr DialogPartEntry kMessageOnly[] = {{kPartMessage, kWidgetMessage}, {0, 0}};
constexpr DialogPartEntry kScroll[] = {
    {kPartScrollView, kWidgetScrollView}, {kPartScrollBox, kWidgetScrollBox}, {0, 0}};
constexpr DialogPartEntry kScrollPlaneButton[] = {{kPartScrollView, kWidgetScrollView},
                                                  {kPartScrollBox, kWidgetScrollBox},
                                                  {kPartPlaneButton, kWidgetPlaneButton},
                                                  {0, 0}};
constexpr DialogPartEntry kScrollButton[] = {{kPartScrollView, kWidgetScrollView},
                                             {kPartScrollBox, kWidgetScrollBox},
                                             {kPartButton1, kWidgetButton1},
                                             {0, 0}};
constexpr DialogPartEntry kScrollTwoButtons[] = {{kPartScrollView, kWidgetScrollView},
                                                 {kPartScrollBox, kWidgetScrollBox},
                                                 {kPartButton1, kWidgetButton1},
                                                 {kPartButton2, kWidgetButton2},
                                                 {0, 0}};
constexpr DialogPartEntry kListPlaneButton[] = {
    {kPartListView, kWidgetListView}, {kPartPlaneButton, kWidgetPlaneButton}, {0, 0}};
constexpr DialogPartEntry kListButton[] = {
    {kPartListView, kWidgetListView}, {kPartButton1, kWidgetButton1}, {0, 0}};

// A result value belongs to the label, not to the button's position: OK is 2, Cancel 3, Yes 4, No
// 5 and Retry 6 in every table here. No row uses 0 as a result, since a listener gets 0 for a
// closed dialog.
constexpr DialogButtonEntry kOk[] = {{kPartButton1, kLabelOk, 2, kSoundDecide}, {0, 0, 0, 0}};
constexpr DialogButtonEntry kCancel[] = {{kPartButton1, kLabelCancel, 3, kSoundCancel},
                                         {0, 0, 0, 0}};
// Same labels and results as kYesNo with the positions swapped: button 1 reports 5 here and 4
// there, so a listener must go by the result and not by the button.
constexpr DialogButtonEntry kNoYes[] = {{kPartButton1, kLabelNo, 5, kSoundCancel},
                                        {kPartButton2, kLabelYes, 4, kSoundDecide},
                                        {0, 0, 0, 0}};
constexpr DialogButtonEntry kYesNo[] = {{kPartButton1, kLabelYes, 4, kSoundDecide},
                                        {kPartButton2, kLabelNo, 5, kSoundCancel},
                                        {0, 0, 0, 0}};
constexpr DialogButtonEntry kYesNoCancel[] = {{kPartButton1, kLabelYes, 4, kSoundDecide},
                                              {kPartButton2, kLabelNo, 5, kSoundCancel},
                                              {kPartButton3, kLabelCancel, 3, kSoundCancel},
                                              {0, 0, 0, 0}};
constexpr DialogButtonEntry kCancelOk[] = {{kPartButton1, kLabelCancel, 3, kSoundCancel},
                                           {kPartButton2, kLabelOk, 2, kSoundDecide},
                                           {0, 0, 0, 0}};
constexpr DialogButtonEntry kCancelRetry[] = {{kPartButton1, kLabelCancel, 3, kSoundCancel},
                                              {kPartButton2, kLabelRetry, 6, kSoundDecide},
                                              {0, 0, 0, 0}};
// The plane button carries no label of its own (0) and reports 1, a result no labelled button
// uses.
constexpr DialogButtonEntry kPlaneButton[] = {{kPartPlaneButton, 0, 1, kSoundSelect},
                                              {0, 0, 0, 0}};
// Just the end row, so a dialog without buttons still has a table to walk and the walk stops at
// once, with no null pointer to test for.
constexpr DialogButtonEntry kNone[] = {{0, 0, 0, 0}};

// Row n must use kFrames[n]. Each part in a row's button table also appears in its part table,
// which gives the widget for that button; keep this when pairing tables. Types 7 and 8 share both
// tables and differ only in their content template. If kCommonDialogTypeCount grows without new
// rows here, the added records hold null pointers.
constexpr DialogType kTypes[kCommonDialogTypeCount] = {
    {&kFrames[0], kMessageButton, kOk},
    {&kFrames[1], kMessageButton, kCancel},
    {&kFrames[2], kMessageTwoButtons, kNoYes},
    {&kFrames[3], kMessageTwoButtons, kYesNo},
    {&kFrames[4], kMessageThreeButtons, kYesNoCancel},
    {&kFrames[5], kMessageTwoButtons, kCancelOk},
    {&kFrames[6], kMessageTwoButtons, kCancelRetry},
    {&kFrames[7], kProgressButton, kCancel},
    {&kFrames[8], kProgressButton, kCancel},
    {&kFrames[9], kProgressOnly, kNone},
    {&kFrames[10], kMessageOnly, kNone},
    {&kFrames[11], kMessageOnly, kNone},
    {&kFrames[12], kScroll, kNone},
    {&kFrames[13], kScrollPlaneButton, kPlaneButton},
    {&kFrames[14], kScrollButton, kOk},
    {&kFrames[15], kScrollTwoButtons, kNoYes},
    {&kFrames[16], kListPlaneButton, kPlaneButton},
    {&kFrames[17], kListButton, kOk},
    {&kFrames[18], kMessageOnly, kNone},
    {&kFrames[19], kMessageButton, kCancel},
};

}  // namespace

// Types 0 to 19 give a record; -1 or 20 gives null, so a caller with an unchecked number must test
// the result before using it.
const DialogType* GetCommonDialogType(int32_t type) {
  if (type < 0 || type >= kCommonDialogTypeCount) return nullptr;
  return &kTypes[type];
}

const DialogPartEntry* GetFixedDialogParts() { return kFixedParts; }

}  // namespace updater::gui

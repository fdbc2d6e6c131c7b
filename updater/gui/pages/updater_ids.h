// The ids of the updater plugin's container (resources/updater.xml) that
// the pages, the closing dialogs and the graphical view look up: pages,
// their widgets and the strings put into them.
#pragma once

#include <cstdint>

namespace updater::gui {

// Pages.
inline constexpr uint32_t kBackgroundPageId = 0x9573096E;
inline constexpr uint32_t kBusyPageId = 0x443F6BEE;
inline constexpr uint32_t kProgressPageId = 0x2F3A480D;

// Widgets of the busy page.
inline constexpr uint32_t kBusyTitleId = 0x35E86C67;
inline constexpr uint32_t kBusyIndicatorId = 0xC2D50EE4;
inline constexpr uint32_t kBusyWaitTextId = 0x135F08CF;

// Widgets of the progress page.
inline constexpr uint32_t kProgressTitleId = 0xE25D8102;
inline constexpr uint32_t kProgressMessageId = 0x236E9CEB;
inline constexpr uint32_t kProgressBarId = 0x026B1BB7;
inline constexpr uint32_t kProgressTimeTextId = 0x6A203912;

// The move between pages: the outgoing page slides out as the incoming one
// slides in.
inline constexpr int32_t kPageTransitionKind = 2;

// The progress bar's timed callback, every 100 ms while the write runs.
inline constexpr int32_t kProgressTimedCallback = 0x2000000;
inline constexpr float kProgressIntervalMs = 100.0f;
inline constexpr float kProgressBarMaximum = 1000.0f;

// Strings.
inline constexpr uint32_t kStringSystemUpdate = 0x7F8F9DBC;
inline constexpr uint32_t kStringSystemMessage = 0xC82CECB2;
inline constexpr uint32_t kStringFirmwareUpdate = 0xD5AD2BBA;
inline constexpr uint32_t kStringFirmwareMessage = 0x6DACBDA5;
inline constexpr uint32_t kStringErrorOccurred = 0xC51AA4A4;
inline constexpr uint32_t kStringFileCorrupt = 0xC8FAD0B6;
inline constexpr uint32_t kStringCannotBeUsed = 0x5E4B250A;
inline constexpr uint32_t kStringReleaseCheckMode = 0x8C0A9557;
inline constexpr uint32_t kStringSeriousError = 0xF91B07B7;
inline constexpr uint32_t kStringUpdateNotCompleted = 0xCC058FD1;
inline constexpr uint32_t kStringUpdateWillRetry = 0xE5058F4E;
inline constexpr uint32_t kStringTryTheFollowing = 0x2F0C3670;
inline constexpr uint32_t kStringPowerOffAndRestart = 0xDE678A06;
inline constexpr uint32_t kStringOk = 0x805BECA6;
inline constexpr uint32_t kStringSecondsLeft = 0x95954687;
inline constexpr uint32_t kStringMinutesLeft = 0x1F2827C8;
// "Please wait..." (named in the container as "msg_please_wait").
uint32_t PleaseWaitStringId();

}  // namespace updater::gui

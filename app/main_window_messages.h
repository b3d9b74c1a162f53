// The main window's own window messages: those of its message table, and the
// private ones other threads hand to the window thread.
#pragma once

#include "ui/host/messages.h"

namespace Orvane {

// Messages of the main window.
namespace MainWindowMessage {
inline constexpr Velum::UINT kPayloadAction = 0x444;   // lParam: a t_key_otherdata row id
inline constexpr Velum::UINT kRecorderKey = 0x676;     // key event for the macro recorder
inline constexpr Velum::UINT kTrayNotify = 0x69A;      // lParam: the mouse message on the tray icon
inline constexpr Velum::UINT kExit = 0x69B;            // with lParam kExitCode: exit at once
inline constexpr Velum::LPARAM kExitCode = 610;
inline constexpr Velum::UINT kKeyMenu = 0x721;         // the custom key page's key menu
inline constexpr Velum::UINT kMacroMenu = 0x723;       // the macro list's menu
inline constexpr Velum::UINT kApplyLanguage = 0x7E6;   // every text again in the current language
// WM_COMMAND ids of the tray menu.
inline constexpr unsigned kTrayExit = 100;
inline constexpr unsigned kTrayCloseBehaviour = 200;
inline constexpr unsigned kTraySimulator = 300;  // with --simulate: the simulated keyboard window
// Private: what other threads hand to the window thread.
inline constexpr Velum::UINT kWorkerEnable = Velum::WM_APP + 0x110;      // wParam: enable
inline constexpr Velum::UINT kConnectionUpdate = Velum::WM_APP + 0x111;  // one queued rescan result
inline constexpr Velum::UINT kRefreshPages = Velum::WM_APP + 0x112;
inline constexpr Velum::UINT kActivate = Velum::WM_APP + 0x113;          // a second start asked for us
inline constexpr Velum::UINT kTrayMenuItem = Velum::WM_APP + 0x114;      // lParam: the chosen item id
inline constexpr Velum::UINT kSetClipboard = Velum::WM_APP + 0x115;      // lParam: const std::u16string*
inline constexpr Velum::UINT kSwitchProfile = Velum::WM_APP + 0x116;     // lParam: the profile (the custom key page shows it)
inline constexpr Velum::UINT kSdkLighting = Velum::WM_APP + 0x117;       // wParam: a new effect; lParam: the stored mode
inline constexpr Velum::UINT kProgramRequest = Velum::WM_APP + 0x118;    // one queued command line request
inline constexpr Velum::UINT kFileRequestDone = Velum::WM_APP + 0x119;   // one queued end of a request's file work
}  // namespace MainWindowMessage

}  // namespace Orvane

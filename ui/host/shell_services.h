// Desktop services of Velum's window system: icons, the tray icon, clipboard
// text, open and save file dialogs and the plain message box.
//
// UI thread only, like the window operations (see window_system.h); the
// dialogs are modal: they disable the owner and keep dispatching messages
// until the user answers, as Windows' common dialogs do.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ui/host/messages.h"

typedef struct _cairo_surface cairo_surface_t;

namespace Velum {

// ---------------------------------------------------------------------------
// Icons
// ---------------------------------------------------------------------------

// An icon is an ARGB32 picture owned by the window system until DestroyIcon.
// From a PNG or ICO file (the largest image of an ICO); null when unreadable.
HICON LoadIconFromFile(const std::u16string& path);
// A copy of an ARGB32 surface; null for a bad surface.
HICON CreateIconFromSurface(cairo_surface_t* argb32);
BOOL DestroyIcon(HICON icon);
// The icon's picture, owned by the icon (valid until DestroyIcon).
cairo_surface_t* GetIconSurface(HICON icon);
// A window's icon is set with SendMessage(hwnd, WM_SETICON, ICON_BIG, icon);
// the window keeps using the handle, so keep it alive while it is set.

// ---------------------------------------------------------------------------
// Tray icon
// ---------------------------------------------------------------------------

// NIM_ADD, NIM_MODIFY, NIM_DELETE for the icon (hWnd, uID). NIF_MESSAGE sets
// the callback message, NIF_ICON the icon (copied), NIF_TIP the tip text.
// Mouse events on the icon are posted to hWnd as the callback message with
// wParam uID and lParam the mouse message: WM_LBUTTONDOWN, WM_LBUTTONUP,
// WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MBUTTONDOWN/UP, in the
// order Windows sends them (a double click: down, up, dblclk, up). The icon is
// deleted with its window. Returns false when the icon exists (NIM_ADD) or
// does not exist (NIM_MODIFY, NIM_DELETE). A desktop without a tray area
// accepts the icon and shows it once a tray appears.
BOOL Shell_NotifyIcon(DWORD message, const NOTIFYICONDATA* data);
// Whether the icon (hWnd, uID) exists and a tray area shows it now; a window
// hidden while this is false has nothing on screen to bring it back by.
BOOL IsTrayIconShown(HWND hwnd, UINT id);

// The icon's menu, for trays that open an icon's menu themselves. A tray that
// speaks the StatusNotifierItem protocol shows the menu it was given and
// passes the program no click to open one of its own; for it the icon
// (hWnd, uID) carries these items in this order, and a chosen item is posted
// to hWnd as `message` with wParam uID and lParam the item's id (as a menu
// window reports a choice); '&' marks a mnemonic as in menu windows. Trays
// that pass clicks on ignore the menu. The items replace the earlier ones:
// set them again when their texts change. False when the icon does not exist.
struct TrayMenuItem {
  UINT id = 0;
  std::u16string text;
  bool operator==(const TrayMenuItem&) const = default;
};
BOOL SetTrayIconMenu(HWND hwnd, UINT id, UINT message, const std::vector<TrayMenuItem>& items);

// ---------------------------------------------------------------------------
// Clipboard
// ---------------------------------------------------------------------------

BOOL SetClipboardText(const std::u16string& text);
// Empty when the clipboard holds no text.
std::u16string GetClipboardText();

// ---------------------------------------------------------------------------
// File dialogs
// ---------------------------------------------------------------------------

struct FileDialogOptions {
  HWND owner = nullptr;  // disabled while the dialog is open
  std::u16string title;  // empty: "Open" or "Save As"
  // Filters in order, each a display name and ';'-separated patterns:
  // {u"Profile (*.xml)", u"*.xml"}.
  std::vector<std::pair<std::u16string, std::u16string>> filters;
  std::u16string defaultExtension;  // without the dot; added to a saved name that has none
  std::u16string initialFolder;     // '/' separated; empty: the current folder
  std::u16string fileName;          // proposed name (save) or initial selection (open)
};

// The chosen path ('/' separated), empty when cancelled. The open dialog asks
// for an existing file; the save dialog confirms before overwriting.
std::u16string GetOpenFileName(const FileDialogOptions& options);
std::u16string GetSaveFileName(const FileDialogOptions& options);

// ---------------------------------------------------------------------------
// Message box
// ---------------------------------------------------------------------------

// The desktop's plain message box (not the skinned one). style: MB_OK,
// MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL with an MB_ICON* flag. Returns IDOK,
// IDCANCEL, IDYES or IDNO; 0 when it cannot be shown.
int MessageBox(HWND owner, const std::u16string& text, const std::u16string& caption, UINT style);

}  // namespace Velum

// The "Edit" window class: the system's text field, for the toolkit's edit
// windows ("FSEditWindow" and the in-place editors of the lists build on it).
//
// An edit window is a child of the window it edits in (or, over a layered
// window, an owned pop-up at the same place). It keeps its text, caret and
// selection itself (EditTextModel) and takes keys and characters while it has
// the focus, so it works the same on every backend; a backend that can show a
// native field (GTK: a GtkEntry, or a GtkTextView for ES_MULTILINE) shows it
// over the window's picture and reports mouse selections back. On the
// headless backend it is unseen: tests type into it with the headless input
// API and read it back with WM_GETTEXT and EM_GETSEL.
//
// Styles: ES_LEFT/ES_CENTER/ES_RIGHT, ES_MULTILINE, ES_PASSWORD, ES_NUMBER,
// ES_READONLY (also EM_SETREADONLY), ES_AUTOHSCROLL and ES_AUTOVSCROLL (the
// field scrolls by itself either way).
//
// Messages it answers, as Windows' edit does: WM_SETTEXT, WM_GETTEXT,
// EM_GETSEL, EM_SETSEL, EM_REPLACESEL, EM_LIMITTEXT, EM_GETLIMITTEXT,
// EM_SETPASSWORDCHAR, EM_GETPASSWORDCHAR, EM_SETREADONLY, EM_GETMODIFY,
// EM_SETMODIFY, EM_SETMARGINS, EM_GETMARGINS, EM_CANUNDO, EM_UNDO, WM_UNDO,
// EM_EMPTYUNDOBUFFER, EM_REDO, EM_CANREDO, EM_GETLINECOUNT, EM_LINEINDEX,
// EM_LINELENGTH, EM_LINEFROMCHAR, WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR,
// WM_SETFONT (wParam: const EditFont*), WM_GETFONT (const EditFont*).
//
// Keys: arrows (Shift extends, Ctrl moves by words), Home/End (Ctrl: the
// whole text), Delete, Backspace, Shift+Delete cut, Ctrl+Insert copy,
// Shift+Insert paste; characters Ctrl+A select all, Ctrl+C, Ctrl+X, Ctrl+V,
// Ctrl+Z undo, Ctrl+Y redo. Enter and Tab insert only in multi-line fields.
// The mouse places the caret, Shift extends, a drag selects, a double click
// selects a word; a right click sends WM_CONTEXTMENU to the window itself,
// which shows no menu of its own (the toolkit's windows offer theirs).
//
// Notifications go to the parent (the owner, for a pop-up) as WM_COMMAND
// (MAKEWPARAM(id, code), the edit window): EN_SETFOCUS, EN_KILLFOCUS,
// EN_UPDATE and EN_CHANGE after every change the user makes (typing, cut,
// paste, clear, undo, EM_REPLACESEL; not WM_SETTEXT), EN_MAXTEXT when the
// limit cut an insertion. Before it shows itself it asks the parent for its
// colours with WM_CTLCOLOREDIT (wParam: EditColors*, lParam: the edit window),
// which the toolkit reflects back to the window as OCM_CTLCOLOREDIT.
//
// UI thread only.
#pragma once

#include <string>

#include "ui/host/messages.h"

namespace Velum {

inline constexpr const char16_t* kEditClassName = u"Edit";

// Registers the class; true when it exists (also after the window system was
// restarted, when it registers it again).
bool RegisterEditClass();

constexpr UINT WM_CONTEXTMENU = 0x007B;  // wParam: window, lParam: screen point (-1, -1: from the keyboard)
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_LINEINDEX = 0x00BB;
constexpr UINT EM_LINELENGTH = 0x00C1;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_CANUNDO = 0x00C6;
constexpr UINT EM_UNDO = 0x00C7;
constexpr UINT EM_LINEFROMCHAR = 0x00C9;
constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;
constexpr UINT EM_GETPASSWORDCHAR = 0x00D2;
constexpr UINT EM_GETMARGINS = 0x00D4;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;
constexpr UINT EM_REDO = WM_USER + 84;
constexpr UINT EM_CANREDO = WM_USER + 85;
constexpr UINT EN_MAXTEXT = 0x0501;
// Messages a toolkit window reflects to the child window they speak of.
constexpr UINT OCM_COMMAND = WM_COMMAND + 0x2000;
constexpr UINT OCM_CTLCOLOREDIT = WM_CTLCOLOREDIT + 0x2000;
// From the native field: the user selected with the mouse (wParam anchor,
// lParam caret, UTF-16 indexes).
constexpr UINT kEditNativeSelection = WM_USER + 0x3F00;

// The password character of ES_PASSWORD until EM_SETPASSWORDCHAR.
constexpr char16_t kDefaultPasswordChar = u'\u25CF';

struct EditFont {
  std::u16string face = u"Arial";
  int pixels = 14;
  int style = 0;  // 1 bold, 2 italic, 4 underline
};

struct EditColors {
  COLORREF text = 0x000000;
  COLORREF back = 0xFFFFFF;
  bool transparent = false;  // the window behind shows through the field
};

}  // namespace Velum

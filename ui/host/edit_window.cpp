// The "Edit" window class: messages, keys and mouse on an EditTextModel, the
// notifications to the parent and the backend's native field.
#include "ui/host/edit_window.h"

#include <pango/pangocairo.h>

#include <map>
#include <memory>
#include <mutex>

#include "ui/host/edit_text_model.h"
#include "ui/host/edit_window_internal.h"
#include "ui/host/host_internal.h"
#include "ui/host/shell_services.h"
#include "ui/host/window_system.h"
#include "ui/text.h"

namespace Velum {

using namespace Host;

namespace {

// Per-window state owned by g_edits: the model plus the display settings that SyncNative copies
// into NativeEditState.
struct EditState {
  EditTextModel model;
  DWORD style = 0;
  EditFont font;
  EditColors colours;
  char16_t password = 0;  // 0: the text shows as it is
  // Margins in pixels, set by EM_SETMARGINS; PositionAt subtracts them from the client width and
  // the hit x.
  int left_margin = 0;
  int right_margin = 0;
  bool focused = false;
  bool selecting = false;  // a left-button drag is selecting
  // Backend handle for the native field; null until OnCreate gets one and again after DropNative,
  // and every sync skips a null one.
  NativeEdit native = nullptr;
};

// Edit windows by handle. Only the UI thread touches them; the lock keeps the
// map itself sound. A state pointer is looked up again after every call that
// may run other windows' code (a notification may destroy the window).
std::mutex g_lock;
// Owns every EditState from WM_NCCREATE until WM_NCDESTROY removes it.
std::map<HWND, std::unique_ptr<EditState>> g_edits;

// The returned raw pointer stays valid only while the entry remains in the map; the lock covers
// the lookup alone.
EditState* StateOf(HWND hwnd) {
  std::lock_guard<std::mutex> lk(g_lock);
  auto it = g_edits.find(hwnd);
  return it == g_edits.end() ? nullptr : it->second.get();
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }

void ApplyStyle(EditState* e, DWORD style) {
  e->style = style;
  EditTextModel::Rules& rules = e->model.GetRules();
  // Maps the window style onto the model's rules.
  rules.multi_line = (style & ES_MULTILINE) != 0;
  rules.number_only = (style & ES_NUMBER) != 0;
  rules.read_only = (style & ES_READONLY) != 0;
  // ES_PASSWORD on a single-line field sets the default mask only when none is chosen, so a
  // character set by EM_SETPASSWORDCHAR survives a style refresh; without ES_PASSWORD the mask is
  // cleared.
  if ((style & ES_PASSWORD) && e->password == 0 && !rules.multi_line) e->password = kDefaultPasswordChar;
  if (!(style & ES_PASSWORD)) e->password = 0;
}

bool NativePlace(HWND hwnd, NativeWindow* host, RECT* rect, Backend** backend) {
  // Under the host lock, finds the window and its top-level window, and gives the backend, the
  // top-level native window that hosts the field, and the window's rectangle relative to that
  // top-level client origin; false when any of these is missing.
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  Window* w = Find(hwnd);
  Window* top = w ? Find(TopLevelOf(hwnd)) : nullptr;
  if (!w || !top || !top->native || !s.backend) return false;
  // Example: a screen rect at left 120, top 80 with the top-level client origin at (100, 50) gives
  // left 20, top 30.
  RECT screen = ScreenRectLocked(w);
  POINT origin = ClientOriginLocked(top);
  *rect = RECT{screen.left - origin.x, screen.top - origin.y, screen.right - origin.x, screen.bottom - origin.y};
  *host = top->native;
  *backend = s.backend.get();
  return true;
}

Backend* BackendNow() {
  HostState& s = State();
  // Reads the backend pointer under the host lock; it may be null.
  std::lock_guard<std::mutex> lk(s.lock);
  return s.backend.get();
}

// Shows the model on the native field, if there is one.
void SyncNative(HWND hwnd) {
  // The state is looked up afresh, so a window already gone is skipped.
  EditState* e = StateOf(hwnd);
  if (e == nullptr || e->native == nullptr) return;
  Backend* backend = BackendNow();
  if (backend == nullptr) return;
  // The backend is handed the whole state each time: text, selection, flags, font, colours and
  // margins.
  NativeEditState n;
  n.text = e->model.Text();
  n.anchor = e->model.Anchor();
  n.caret = e->model.Caret();
  n.passwordChar = e->password;
  n.readOnly = e->model.GetRules().read_only;
  n.enabled = IsWindowEnabled(hwnd) != 0;
  n.visible = IsWindowVisible(hwnd) != 0;
  n.focused = e->focused;
  // Alignment code: 2 for ES_RIGHT, 1 for ES_CENTER, 0 for left; ES_RIGHT wins when both are set.
  n.align = (e->style & ES_RIGHT) ? 2 : (e->style & ES_CENTER) ? 1 : 0;
  n.face = e->font.face;
  n.pixels = e->font.pixels;
  n.style = e->font.style;
  n.textColour = e->colours.text;
  n.backColour = e->colours.back;
  n.transparent = e->colours.transparent;
  n.leftMargin = e->left_margin;
  n.rightMargin = e->right_margin;
  backend->UpdateNativeEdit(e->native, n);
}

void SyncBounds(HWND hwnd) {
  // Moves the native field to the window's current place; does nothing without a native field or
  // when NativePlace fails.
  EditState* e = StateOf(hwnd);
  if (e == nullptr || e->native == nullptr) return;
  NativeWindow host = nullptr;
  RECT rect{};
  Backend* backend = nullptr;
  if (NativePlace(hwnd, &host, &rect, &backend)) backend->SetNativeEditBounds(e->native, rect);
}

// The parent's colours for the field (WM_CTLCOLOREDIT), defaults when it
// gives none.
void AskColours(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  EditColors colours;
  // The parent fills the EditColors passed by address in wParam; a parent that ignores the message
  // leaves the defaults.
  if (parent != nullptr) SendMessage(parent, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(&colours), reinterpret_cast<LPARAM>(hwnd));
  // Looked up after SendMessage, because the parent's handler may have destroyed this window.
  if (EditState* e = StateOf(hwnd)) e->colours = colours;
}

// WM_COMMAND to the parent; false when the window went meanwhile.
bool Notify(HWND hwnd, WORD code) {
  HWND parent = GetParent(hwnd);
  if (parent != nullptr) {
    // The control id goes in the low word of wParam and the code in the high word, with the window
    // handle in lParam.
    WORD id = static_cast<WORD>(GetWindowLongPtr(hwnd, GWLP_ID));
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(hwnd));
  }
  // The parent's handler can destroy this window, so callers stop when this reports it gone.
  return IsWindow(hwnd) != 0;
}

// The window record's title follows the text, so GetWindowText answers it.
void SyncTitle(HWND hwnd, const std::u16string& text) {
  // Stores the text through the default WM_SETTEXT handling, bypassing EditProc's own WM_SETTEXT
  // case, which would reset the model.
  DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// After an edit: the title, the field and the notifications.
void Changed(HWND hwnd, EditTextModel::Result result) {
  // Order: title, native field, EN_MAXTEXT if the limit cut the edit, then EN_UPDATE and
  // EN_CHANGE, each notification sent only if the window survived the one before. kUnchanged only
  // resyncs the field; kFull changes no text, so it skips the title and the change notifications.
  EditState* e = StateOf(hwnd);
  if (e == nullptr) return;
  if (result == EditTextModel::Result::kUnchanged) {
    SyncNative(hwnd);
    return;
  }
  if (result != EditTextModel::Result::kFull) SyncTitle(hwnd, e->model.Text());
  SyncNative(hwnd);
  if (result == EditTextModel::Result::kTruncated || result == EditTextModel::Result::kFull) {
    if (!Notify(hwnd, EN_MAXTEXT)) return;
  }
  if (result == EditTextModel::Result::kFull) return;
  if (Notify(hwnd, EN_UPDATE)) Notify(hwnd, EN_CHANGE);
}

// ---------------------------------------------------------------------------
// Mouse positions
// ---------------------------------------------------------------------------

// The text position under a client point, laid out as the field shows it.
int PositionAt(HWND hwnd, EditState* e, POINT p) {
  // Lays the text out with Pango as the field shows it, hit-tests the point, then maps the hit
  // back to a UTF-16 index in the real text.
  const std::u16string& text = e->model.Text();
  std::u16string shown = text;
  // In a password field each code point becomes one mask character, a surrogate pair skipped as
  // one, so the shown text has as many code points as the real text.
  if (e->password) {
    shown.clear();
    for (size_t i = 0; i < text.size(); ++i) {
      if (i + 1 < text.size() && text[i] >= 0xD800 && text[i] <= 0xDBFF) ++i;
      shown += e->password;
    }
  }
  RECT client{};
  GetClientRect(hwnd, &client);
  // The usable text width is the client width minus both margins.
  int width = client.right - e->left_margin - e->right_margin;
  PangoFontMap* map = pango_cairo_font_map_get_default();
  PangoContext* context = pango_font_map_create_context(map);
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* desc = pango_font_description_new();
  std::string face = Utf16ToUtf8(e->font.face);
  pango_font_description_set_family(desc, face.c_str());
  pango_font_description_set_absolute_size(desc, e->font.pixels * PANGO_SCALE);
  // Font style bit 1 selects bold and bit 2 italic.
  if (e->font.style & 1) pango_font_description_set_weight(desc, PANGO_WEIGHT_BOLD);
  if (e->font.style & 2) pango_font_description_set_style(desc, PANGO_STYLE_ITALIC);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  std::string utf8 = Utf16ToUtf8(shown);
  pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
  int x = p.x - e->left_margin;
  int y = p.y;
  // Multi-line text wraps at the usable width, so its rows match the field.
  if (e->model.GetRules().multi_line) {
    pango_layout_set_width(layout, width * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  } else {
    // A single-line field is one unwrapped row, shifted by the alignment and hit at half its
    // height, so any y hits that row.
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    // Example: width 200 and text 80 wide: right alignment shifts x by 120, centring by 60.
    if (e->style & ES_RIGHT) x -= width - logical.width;
    if (e->style & ES_CENTER) x -= (width - logical.width) / 2;
    y = logical.height / 2;
  }
  int index = 0, trailing = 0;
  // index comes back as a byte offset into utf8; trailing counts the characters to add when the
  // point falls on the trailing half of a grapheme.
  pango_layout_xy_to_index(layout, x * PANGO_SCALE, y * PANGO_SCALE, &index, &trailing);
  // Byte index in the shown text to a code point count, then to a UTF-16
  // index in the real text.
  long points = g_utf8_pointer_to_offset(utf8.c_str(), utf8.c_str() + index) + trailing;
  g_object_unref(layout);
  g_object_unref(context);
  size_t i = 0;
  // Walks the real text one code point at a time, two units for a high surrogate with a unit after
  // it, stopping at the end. Example: over u"\xD83D\xDE00x", 1 point gives 2 and 2 points give 3.
  for (long n = 0; n < points && i < text.size(); ++n) {
    i += (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size()) ? 2 : 1;
  }
  return static_cast<int>(i);
}

// Client coordinates are read as signed values, so points left of or above the window stay
// negative.
POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

// The high bit of GetKeyState is set while the key is down.
bool KeyHeld(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// ---------------------------------------------------------------------------
// Clipboard
// ---------------------------------------------------------------------------

void Copy(EditState* e) {
  // A password field never gives its text away.
  if (e->password || !e->model.HasSelection()) return;
  SetClipboardText(e->model.SelectedText());
}

void Cut(HWND hwnd, EditState* e) {
  // Cut copies, then deletes through Clear; it does nothing in a password or read-only field, so
  // text is never deleted without reaching the clipboard.
  if (e->password || e->model.GetRules().read_only || !e->model.HasSelection()) return;
  Copy(e);
  Changed(hwnd, e->model.Clear());
}

void Paste(HWND hwnd, EditState* e) {
  std::u16string text = GetClipboardText();
  // An empty clipboard leaves the field untouched, so a paste never only deletes the selection.
  if (text.empty()) return;
  Changed(hwnd, e->model.ReplaceSelection(text));
}

// ---------------------------------------------------------------------------
// Keys and characters
// ---------------------------------------------------------------------------

void OnChar(HWND hwnd, EditState* e, char16_t ch) {
  // Control characters from Ctrl chords are commands; anything else goes to Type, which refuses
  // what the rules forbid.
  switch (ch) {
    case 0x01: e->model.SelectAll(); return SyncNative(hwnd);  // Ctrl+A
    case 0x03: return Copy(e);                                  // Ctrl+C
    case 0x16: return Paste(hwnd, e);                           // Ctrl+V
    case 0x18: return Cut(hwnd, e);                             // Ctrl+X
    // Ctrl+Z undoes and Ctrl+Y redoes; a restored snapshot is reported as kChanged, so the title,
    // the field and the change notifications follow.
    case 0x1A: return Changed(hwnd, e->model.Undo() ? EditTextModel::Result::kChanged : EditTextModel::Result::kUnchanged);
    case 0x19: return Changed(hwnd, e->model.Redo() ? EditTextModel::Result::kChanged : EditTextModel::Result::kUnchanged);
    case 0x08: return Changed(hwnd, e->model.Backspace(false));
    case 0x7F: return Changed(hwnd, e->model.Backspace(true));  // Ctrl+Backspace
    // Escape is swallowed without editing.
    case 0x1B: return;
    default: return Changed(hwnd, e->model.Type(ch));
  }
}

bool OnKeyDown(HWND hwnd, EditState* e, WPARAM vk) {
  // Handles navigation and the Delete and Insert chords; any other key returns false, so EditProc
  // passes it to DefWindowProc.
  bool shift = KeyHeld(VK_SHIFT), ctrl = KeyHeld(VK_CONTROL);
  EditTextModel& m = e->model;
  switch (vk) {
    case VK_LEFT: m.MoveLeft(shift, ctrl); break;
    case VK_RIGHT: m.MoveRight(shift, ctrl); break;
    case VK_UP: m.MoveUp(shift); break;
    case VK_DOWN: m.MoveDown(shift); break;
    case VK_HOME: m.MoveHome(shift, ctrl); break;
    case VK_END: m.MoveEnd(shift, ctrl); break;
    case VK_DELETE:
      if (shift) {
        Cut(hwnd, e);
      } else {
        Changed(hwnd, m.DeleteForward(ctrl));
      }
      return true;
    case VK_INSERT:
      if (ctrl) Copy(e);
      // Ctrl+Insert copies and Shift+Insert pastes; with both held, the copy comes first.
      if (shift) Paste(hwnd, e);
      return true;
    default:
      return false;
  }
  // Moves change no text, so only the field is synced.
  SyncNative(hwnd);
  return true;
}

// ---------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------

LRESULT OnNcCreate(HWND hwnd, const CREATESTRUCT* cs) {
  // The state is built from the creation style and text before WM_CREATE, so later messages find
  // it.
  auto e = std::make_unique<EditState>();
  ApplyStyle(e.get(), static_cast<DWORD>(cs->style));
  e->model.SetText(cs->lpszName ? cs->lpszName : u"");
  // Copied before the state moves into the map; SetText may have cut it at a line break, and the
  // title follows this cut text.
  std::u16string text = e->model.Text();
  {
    std::lock_guard<std::mutex> lk(g_lock);
    g_edits[hwnd] = std::move(e);
  }
  SyncTitle(hwnd, text);
  // Nonzero lets creation continue.
  return 1;
}

void OnCreate(HWND hwnd) {
  EditState* e = StateOf(hwnd);
  NativeEditSpec spec;
  Backend* backend = nullptr;
  // Without a place or a backend the window simply has no native field.
  if (e == nullptr || !NativePlace(hwnd, &spec.host, &spec.rect, &backend)) return;
  spec.hwnd = hwnd;
  spec.multiLine = e->model.GetRules().multi_line;
  NativeEdit native = backend->CreateNativeEdit(spec);
  // Looked up again after the backend call, as the map's rule asks; if the window is gone, the new
  // field is not recorded.
  if ((e = StateOf(hwnd)) != nullptr) e->native = native;
  AskColours(hwnd);
  SyncNative(hwnd);
}

void DropNative(HWND hwnd) {
  EditState* e = StateOf(hwnd);
  if (e == nullptr || e->native == nullptr) return;
  // The handle is cleared before the backend call, so the second call (WM_DESTROY, then
  // WM_NCDESTROY) finds nothing to destroy.
  NativeEdit native = e->native;
  e->native = nullptr;
  if (Backend* backend = BackendNow()) backend->DestroyNativeEdit(native);
}

// ---------------------------------------------------------------------------
// The procedure
// ---------------------------------------------------------------------------

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE arrives before any state exists, so it is handled first; a handle without state
  // gets default handling.
  if (msg == WM_NCCREATE) return OnNcCreate(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
  EditState* e = StateOf(hwnd);
  if (e == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
  EditTextModel& m = e->model;
  switch (msg) {
    case WM_CREATE:
      OnCreate(hwnd);
      return 0;
    case WM_DESTROY:
      DropNative(hwnd);
      return 0;
    case WM_NCDESTROY: {
      DropNative(hwnd);
      // The state is moved out under the lock and destroyed when this case returns, after
      // DefWindowProc and outside the lock.
      std::unique_ptr<EditState> gone;
      {
        std::lock_guard<std::mutex> lk(g_lock);
        auto it = g_edits.find(hwnd);
        if (it != g_edits.end()) {
          gone = std::move(it->second);
          g_edits.erase(it);
        }
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    }

    // ---- text ----
    case WM_SETTEXT:
      // A program setting the text goes through SetText: no undo step, caret at 0, and the title
      // follows the possibly cut text.
      m.SetText(lParam ? reinterpret_cast<const char16_t*>(lParam) : u"");
      SyncTitle(hwnd, m.Text());
      SyncNative(hwnd);
      return 1;
    case EM_GETSEL: {
      DWORD start = static_cast<DWORD>(m.SelStart()), end = static_cast<DWORD>(m.SelEnd());
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
      // The return value packs both ends into 16-bit halves; the full values come through the
      // DWORD pointers.
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end)));
    }
    case EM_SETSEL:
      // wParam goes through intptr_t so that -1 stays -1.
      m.SetSel(static_cast<int>(static_cast<intptr_t>(wParam)), static_cast<int>(lParam));
      SyncNative(hwnd);
      return 0;
    case kEditNativeSelection:
      // No SyncNative here: the native field already shows this selection.
      m.SetSel(static_cast<int>(wParam), static_cast<int>(lParam));
      return 0;
    case EM_REPLACESEL: {
      // A program's replacement is not bound by the read-only flag.
      bool read_only = m.GetRules().read_only;
      m.GetRules().read_only = false;
      EditTextModel::Result result = m.ReplaceSelection(lParam ? reinterpret_cast<const char16_t*>(lParam) : u"");
      m.GetRules().read_only = read_only;
      // A zero wParam makes the replacement not undoable, so the history is emptied after it.
      if (!wParam) m.EmptyUndoBuffer();
      Changed(hwnd, result);
      return 0;
    }
    case EM_LIMITTEXT:
      // 0 sets the largest limit; a new limit does not cut the existing text.
      m.GetRules().limit = wParam == 0 ? EditTextModel::kMaxLimit : static_cast<size_t>(wParam);
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(m.GetRules().limit);
    case EM_SETPASSWORDCHAR: {
      e->password = static_cast<char16_t>(wParam);
      DWORD style = StyleOf(hwnd);
      // The style follows the mask: nonzero sets ES_PASSWORD, zero clears it. A style change runs
      // WM_STYLECHANGED, whose ApplyStyle may reset the mask, so the mask is set again after it.
      DWORD next = e->password ? (style | ES_PASSWORD) : (style & ~ES_PASSWORD);
      if (next != style) SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(next));
      if ((e = StateOf(hwnd)) != nullptr) e->password = static_cast<char16_t>(wParam);
      SyncNative(hwnd);
      return 0;
    }
    case EM_GETPASSWORDCHAR:
      return e->password;
    case EM_SETREADONLY: {
      DWORD style = StyleOf(hwnd);
      // Only the style changes here; the read-only rule follows through WM_STYLECHANGED and
      // ApplyStyle.
      SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(wParam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
      return 1;
    }
    case EM_GETMODIFY:
      return m.GetModify() ? 1 : 0;
    case EM_SETMODIFY:
      m.SetModify(wParam != 0);
      return 0;
    case EM_SETMARGINS:
      // The left margin comes from the low word of lParam and the right from the high word.
      if (wParam & EC_LEFTMARGIN) e->left_margin = LOWORD(static_cast<uintptr_t>(lParam));
      if (wParam & EC_RIGHTMARGIN) e->right_margin = HIWORD(static_cast<uintptr_t>(lParam));
      SyncNative(hwnd);
      return 0;
    case EM_GETMARGINS:
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(e->left_margin), static_cast<WORD>(e->right_margin)));
    case EM_CANUNDO:
      return m.CanUndo() ? 1 : 0;
    case EM_CANREDO:
      return m.CanRedo() ? 1 : 0;
    case EM_UNDO:
    case WM_UNDO: {
      bool done = m.Undo();
      Changed(hwnd, done ? EditTextModel::Result::kChanged : EditTextModel::Result::kUnchanged);
      return done ? 1 : 0;
    }
    case EM_REDO: {
      bool done = m.Redo();
      Changed(hwnd, done ? EditTextModel::Result::kChanged : EditTextModel::Result::kUnchanged);
      return done ? 1 : 0;
    }
    case EM_EMPTYUNDOBUFFER:
      m.EmptyUndoBuffer();
      return 0;
    case EM_GETLINECOUNT:
      return m.GetLineCount();
    case EM_LINEINDEX:
      return m.LineIndex(static_cast<int>(static_cast<intptr_t>(wParam)));
    case EM_LINELENGTH:
      return m.LineLength(static_cast<int>(static_cast<intptr_t>(wParam)));
    case EM_LINEFROMCHAR:
      return m.LineFromChar(static_cast<int>(static_cast<intptr_t>(wParam)));
    case WM_CUT:
      Cut(hwnd, e);
      return 0;
    case WM_COPY:
      Copy(e);
      return 0;
    case WM_PASTE:
      Paste(hwnd, e);
      return 0;
    case WM_CLEAR:
      Changed(hwnd, m.Clear());
      return 0;
    case WM_SETFONT:
      // wParam points to an EditFont that is copied; a null wParam keeps the current font.
      if (wParam) e->font = *reinterpret_cast<const EditFont*>(wParam);
      SyncNative(hwnd);
      if (lParam) InvalidateRect(hwnd, nullptr, 1);
      return 0;
    case WM_GETFONT:
      // The pointer points into the state and is valid only while the window exists.
      return reinterpret_cast<LRESULT>(&e->font);

    // ---- input ----
    case WM_CHAR:
      OnChar(hwnd, e, static_cast<char16_t>(wParam));
      return 0;
    case WM_KEYDOWN:
      if (OnKeyDown(hwnd, e, wParam)) return 0;
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SETFOCUS:
      e->focused = true;
      SyncNative(hwnd);
      // The parent is told only after the field shows the focus.
      Notify(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      e->focused = false;
      // Losing focus ends any drag selection.
      e->selecting = false;
      SyncNative(hwnd);
      Notify(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN: {
      // SetFocus runs focus handlers, so the state is looked up again.
      if (GetFocus() != hwnd) SetFocus(hwnd);
      if ((e = StateOf(hwnd)) == nullptr) return 0;
      // Shift+click extends from the anchor; while the capture holds, each mouse move extends the
      // selection further.
      e->model.PlaceCaret(PositionAt(hwnd, e, PointOf(lParam)), (wParam & MK_SHIFT) != 0);
      e->selecting = true;
      SetCapture(hwnd);
      SyncNative(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (e->selecting) {
        m.PlaceCaret(PositionAt(hwnd, e, PointOf(lParam)), true);
        SyncNative(hwnd);
      }
      return 0;
    case WM_LBUTTONUP:
      if (e->selecting) {
        e->selecting = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Losing the capture to another window ends the drag.
      e->selecting = false;
      return 0;
    case WM_LBUTTONDBLCLK:
      // This message arrives because the class is registered with CS_DBLCLKS.
      m.SelectWord(PositionAt(hwnd, e, PointOf(lParam)));
      SyncNative(hwnd);
      return 0;
    case WM_RBUTTONUP: {
      POINT screen = PointOf(lParam);
      ClientToScreen(hwnd, &screen);
      // A right-button release is turned into WM_CONTEXTMENU with screen coordinates, which this
      // procedure then swallows.
      SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), PointToLParam(screen.x, screen.y));
      return 0;
    }
    case WM_CONTEXTMENU:
      return 0;  // no menu of its own
    case WM_SETCURSOR:
      // I-beam cursor over the client area only; other hit areas get the default cursor.
      if (LOWORD(static_cast<uintptr_t>(lParam)) == HTCLIENT) {
        SetCursor(LoadCursor(nullptr, IDC_IBEAM));
        return 1;
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);

    // ---- state ----
    case WM_STYLECHANGED:
      // Only GWL_STYLE changes reapply the rules; extended style changes are ignored.
      if (static_cast<int>(wParam) == GWL_STYLE) {
        ApplyStyle(e, StyleOf(hwnd));
        SyncNative(hwnd);
      }
      return 0;
    case WM_ENABLE:
      SyncNative(hwnd);
      return 0;
    case WM_SHOWWINDOW:
    case WM_WINDOWPOSCHANGED: {
      // Default handling runs first, so the new position and visibility are in place before the
      // field is moved and synced.
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      if (msg == WM_SHOWWINDOW && wParam) AskColours(hwnd);
      SyncBounds(hwnd);
      SyncNative(hwnd);
      return r;
    }
    case WM_ERASEBKGND:
      // The background is not erased; the native field shows the content.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Begin and end validate the update region; painting here only refreshes the colours and the
      // field's state.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      AskColours(hwnd);
      SyncNative(hwnd);
      return 0;
    }
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

namespace Host {

bool EditWindowState(HWND hwnd, std::u16string* text, int* anchor, int* caret) {
  // Copies the text and selection of an edit window into whichever outputs are non-null; false for
  // a handle that is not an edit window.
  EditState* e = StateOf(hwnd);
  if (e == nullptr) return false;
  if (text != nullptr) *text = e->model.Text();
  if (anchor != nullptr) *anchor = e->model.Anchor();
  if (caret != nullptr) *caret = e->model.Caret();
  return true;
}

}  // namespace Host

bool RegisterEditClass() {
  WNDCLASSEX existing;
  // A class already registered counts as success.
  if (GetClassInfoEx(nullptr, kEditClassName, &existing)) return true;
  WNDCLASSEX wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &EditProc;
  wc.lpszClassName = kEditClassName;
  wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
  if (RegisterClassEx(&wc) != 0) return true;
  // A failed registration still succeeds when the class is found afterwards.
  return GetClassInfoEx(nullptr, kEditClassName, &existing) != 0;
}

}  // namespace Velum

/*
 * Simulates a desktop for the portable host layer: each native window is a heap record in a list,
 * and pointer, cursor, clipboard, screen, tray and dialog answers are plain fields, all guarded by
 * m_lock. Start publishes the instance through a process-wide pointer with its own mutex, which is
 * how the test API finds it via Current. Stop withdraws that pointer and frees every record.
 * Events leave only through the sink given to Start, and are sent after m_lock is released.
 * Dialogs answer synchronously, calling their completion callback before returning.
 */
#include "ui/host/headless/headless_backend.h"

#include <algorithm>

namespace Velum::Host {

namespace {

// A separate mutex from m_lock, so Current can be read without holding any instance.
std::mutex g_currentLock;  // guards g_current
HeadlessBackend* g_current = nullptr;

}  // namespace

HeadlessBackend::HeadlessBackend() {
  // The default virtual screen: one primary monitor whose work area equals its full area.
  m_screen.area = m_screen.work = RECT{0, 0, 1920, 1080};
  m_screen.primary = true;
}

HeadlessBackend::~HeadlessBackend() {
  // Clears the published pointer if it still names this instance and frees all records.
  Stop();
}

HeadlessBackend* HeadlessBackend::Current() {
  std::lock_guard<std::mutex> lk(g_currentLock);
  return g_current;
}

bool HeadlessBackend::Start(EventSink* sink) {
  // The sink is stored before the instance is published, so test calls reached through Current
  // find it set.
  m_sink = sink;
  std::lock_guard<std::mutex> lk(g_currentLock);
  g_current = this;
  return true;
}

void HeadlessBackend::Stop() {
  {
    std::lock_guard<std::mutex> lk(g_currentLock);
    // Compared first so that stopping an older instance does not unpublish a newer one that Start
    // has since published.
    if (g_current == this) g_current = nullptr;
  }
  std::lock_guard<std::mutex> lk(m_lock);
  // Records are freed here, so every NativeWindow handed out earlier becomes dangling.
  for (NativeRecord* r : m_windows) delete r;
  m_windows.clear();
}

void HeadlessBackend::Wait(int timeoutMs) {
  std::unique_lock<std::mutex> lk(m_lock);
  // A negative timeout blocks until Wake; zero does not block; a positive one waits at most that
  // long.
  if (timeoutMs < 0) {
    m_wake.wait(lk, [&] { return m_woken; });
  } else if (timeoutMs > 0) {
    m_wake.wait_for(lk, std::chrono::milliseconds(timeoutMs), [&] { return m_woken; });
  }
  // Reset on every path, so a Wake that came before Wait makes it return at once and is consumed,
  // and several Wakes collapse into one.
  m_woken = false;
}

void HeadlessBackend::Wake() {
  std::lock_guard<std::mutex> lk(m_lock);
  m_woken = true;
  m_wake.notify_all();
}

// The returned handle is the record pointer itself; the setters below cast it back.
NativeWindow HeadlessBackend::CreateNativeWindow(const NativeWindowSpec& spec) {
  auto* r = new NativeRecord;
  r->hwnd = spec.hwnd;
  r->rect = spec.rect;
  r->exStyle = spec.exStyle;
  r->title = spec.title;
  std::lock_guard<std::mutex> lk(m_lock);
  m_windows.push_back(r);
  return r;
}

void HeadlessBackend::DestroyNativeWindow(NativeWindow window) {
  std::lock_guard<std::mutex> lk(m_lock);
  auto it = std::find(m_windows.begin(), m_windows.end(), static_cast<NativeRecord*>(window));
  // An unknown or already destroyed handle is ignored.
  if (it == m_windows.end()) return;
  // Cleared before the delete so KeyboardGrabHolder never reads a freed record.
  if (m_keyboardGrab == *it) m_keyboardGrab = nullptr;
  delete *it;
  m_windows.erase(it);
}

void HeadlessBackend::SetBounds(NativeWindow window, const RECT& rect) {
  std::lock_guard<std::mutex> lk(m_lock);
  static_cast<NativeRecord*>(window)->rect = rect;
}

void HeadlessBackend::SetShowState(NativeWindow window, ShowState state, bool) {
  std::lock_guard<std::mutex> lk(m_lock);
  // The activate flag is ignored; the stored state is what GrabKeyboard and IsShown consult.
  static_cast<NativeRecord*>(window)->state = state;
}

void HeadlessBackend::SetTitle(NativeWindow window, const std::u16string& title) {
  std::lock_guard<std::mutex> lk(m_lock);
  static_cast<NativeRecord*>(window)->title = title;
}

void HeadlessBackend::SetStyle(NativeWindow window, DWORD, DWORD exStyle) {
  std::lock_guard<std::mutex> lk(m_lock);
  // Only the extended style is kept; the plain style is dropped.
  static_cast<NativeRecord*>(window)->exStyle = exStyle;
}

void HeadlessBackend::SetOpacity(NativeWindow window, double opacity) {
  std::lock_guard<std::mutex> lk(m_lock);
  static_cast<NativeRecord*>(window)->opacity = opacity;
}

// These accept the call and change nothing in the simulated desktop.
void HeadlessBackend::SetIcon(NativeWindow, cairo_surface_t*) {}
void HeadlessBackend::PlaceBelow(NativeWindow, NativeWindow) {}
void HeadlessBackend::Focus(NativeWindow) {}
void HeadlessBackend::Update(NativeWindow, cairo_surface_t*, const RECT&) {}
void HeadlessBackend::SetCapture(NativeWindow) {}

// Like a desktop, the headless one grants the keyboard only to a window that can be seen.
bool HeadlessBackend::GrabKeyboard(NativeWindow window) {
  std::lock_guard<std::mutex> lk(m_lock);
  auto* r = static_cast<NativeRecord*>(window);
  if (!r) {
    // A null window releases the grab and succeeds even while grabs are being refused.
    m_keyboardGrab = nullptr;
    return true;
  }
  // Refusal is checked before the window, and a handle not in the list fails rather than being
  // dereferenced.
  if (m_refuseGrab || std::find(m_windows.begin(), m_windows.end(), r) == m_windows.end()) return false;
  // Only a Normal or Maximized window may hold the grab; Hidden or Minimized ones are refused.
  if (r->state != ShowState::Normal && r->state != ShowState::Maximized) return false;
  m_keyboardGrab = r;
  return true;
}

HWND HeadlessBackend::KeyboardGrabHolder() {
  std::lock_guard<std::mutex> lk(m_lock);
  return m_keyboardGrab ? m_keyboardGrab->hwnd : nullptr;
}

void HeadlessBackend::SetKeyboardGrabRefused(bool refused) {
  std::lock_guard<std::mutex> lk(m_lock);
  m_refuseGrab = refused;
}

HWND HeadlessBackend::BreakKeyboardGrab() {
  HWND holder = nullptr;
  {
    std::lock_guard<std::mutex> lk(m_lock);
    if (!m_keyboardGrab) return nullptr;
    holder = m_keyboardGrab->hwnd;
    m_keyboardGrab = nullptr;
  }
  // The sink is called after the lock is released, so it can call back into this backend;
  // std::mutex is not recursive and re-entry under the lock would deadlock.
  m_sink->OnKeyboardGrabBroken(holder);
  return holder;
}

void HeadlessBackend::SetCursor(NativeWindow, UINT cursorId) {
  std::lock_guard<std::mutex> lk(m_lock);
  m_cursor = cursorId;
}

bool HeadlessBackend::GetCursorPos(POINT* point) {
  std::lock_guard<std::mutex> lk(m_lock);
  *point = m_pointer;
  return true;
}

bool HeadlessBackend::SetCursorPos(POINT point) {
  {
    std::lock_guard<std::mutex> lk(m_lock);
    // Stored under the lock; the move event goes out after release.
    m_pointer = point;
  }
  // Windows reports a warped pointer as a move.
  RawInput in;
  in.kind = RawKind::MouseMove;
  in.screen = point;
  m_sink->OnRawInput(in);
  return true;
}

std::vector<Monitor> HeadlessBackend::Monitors() {
  std::lock_guard<std::mutex> lk(m_lock);
  // Always exactly one monitor.
  return {m_screen};
}

bool HeadlessBackend::SetClipboardText(const std::u16string& text) {
  std::lock_guard<std::mutex> lk(m_lock);
  m_clipboard = text;
  return true;
}

bool HeadlessBackend::GetClipboardText(std::u16string* text) {
  std::lock_guard<std::mutex> lk(m_lock);
  *text = m_clipboard;
  return true;
}

// Every tray request succeeds; whether icons show depends only on SetTrayArea.
bool HeadlessBackend::SetTrayIcon(HWND, UINT, const TrayIconState*) { return true; }

bool HeadlessBackend::IsTrayIconShown(HWND, UINT) {
  std::lock_guard<std::mutex> lk(m_lock);
  // Ignores which icon is asked about and reports the tray area flag.
  return m_trayArea;
}

void HeadlessBackend::SetTrayArea(bool present) {
  std::lock_guard<std::mutex> lk(m_lock);
  m_trayArea = present;
}

void HeadlessBackend::StartFileDialog(bool save, const FileDialogOptions& options, NativeWindow,
                                      std::function<void(std::u16string)> done) {
  std::u16string answer;
  {
    std::lock_guard<std::mutex> lk(m_lock);
    m_lastFileDialog = options;
    m_lastSave = save;
    answer = m_fileAnswer;
  }
  // For a save dialog with a non-empty answer, the default extension is appended when the last
  // path component has no dot: "/tmp/report" with "txt" becomes "/tmp/report.txt",
  // "/tmp/a.b/report" also gains it (its dot is before the last slash), and "/tmp/report.csv" is
  // unchanged. Only '/' counts as a separator. An empty answer means cancel and is passed through
  // untouched.
  if (save && !answer.empty() && !options.defaultExtension.empty()) {
    size_t slash = answer.find_last_of(u'/');
    size_t dot = answer.find_last_of(u'.');
    if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) {
      answer += u'.' + options.defaultExtension;
    }
  }
  // Called outside the lock so the callback may use the backend again.
  done(answer);
}

void HeadlessBackend::StartMessageBox(const std::u16string& text, const std::u16string&, UINT, NativeWindow,
                                      std::function<void(int)> done) {
  int answer;
  {
    std::lock_guard<std::mutex> lk(m_lock);
    m_lastMessageBox = text;
    answer = m_messageBoxAnswer;
  }
  // The callback receives the preset answer synchronously, outside the lock.
  done(answer);
}

POINT HeadlessBackend::Pointer() {
  std::lock_guard<std::mutex> lk(m_lock);
  return m_pointer;
}

void HeadlessBackend::SetPointer(POINT p) {
  std::lock_guard<std::mutex> lk(m_lock);
  // Moves the pointer silently, unlike SetCursorPos, which also reports a move.
  m_pointer = p;
}

bool HeadlessBackend::IsShown(HWND hwnd) {
  std::lock_guard<std::mutex> lk(m_lock);
  for (NativeRecord* r : m_windows) {
    // The first record with this hwnd decides; an hwnd with no record is not shown.
    if (r->hwnd == hwnd) return r->state == ShowState::Normal || r->state == ShowState::Maximized;
  }
  return false;
}

UINT HeadlessBackend::CurrentCursor() {
  std::lock_guard<std::mutex> lk(m_lock);
  return m_cursor;
}

void HeadlessBackend::SetFileDialogAnswer(const std::u16string& path) {
  std::lock_guard<std::mutex> lk(m_lock);
  m_fileAnswer = path;
}

FileDialogOptions HeadlessBackend::LastFileDialog(bool* save) {
  std::lock_guard<std::mutex> lk(m_lock);
  if (save) *save = m_lastSave;
  return m_lastFileDialog;
}

void HeadlessBackend::SetMessageBoxAnswer(int answer) {
  std::lock_guard<std::mutex> lk(m_lock);
  m_messageBoxAnswer = answer;
}

std::u16string HeadlessBackend::LastMessageBoxText() {
  std::lock_guard<std::mutex> lk(m_lock);
  return m_lastMessageBox;
}

void HeadlessBackend::SetScreen(const RECT& area, const RECT& work) {
  std::lock_guard<std::mutex> lk(m_lock);
  // The primary flag set in the constructor is left as it is.
  m_screen.area = area;
  m_screen.work = work;
}

}  // namespace Velum::Host

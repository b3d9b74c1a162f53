/*
 * Holds the toolkit's process-wide settings in static members and file-local globals, runs the
 * plain message loop, and keeps a mutex-guarded set of window pointers. The program folder is
 * resolved lazily from the executable's location unless one has been set, and the skin folder is
 * built from it. Font, colour, instance and name settings are plain statics read and written
 * without locking.
 */
#include "ui/manager.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "ui/host/font_files.h"
#include "ui/host/module_folder.h"
#include "ui/host/window_system.h"
#include "ui/text.h"

namespace Velum {

void* Manager::m_hInstance = nullptr;
std::u16string Manager::m_fontname = u"Arial";
int Manager::m_fontwidth = 14;
uint32_t Manager::m_select_color = 0xFF285055;
std::u16string Manager::m_dev_name = u"Orvane";
unsigned Manager::m_uControlID = 0;

namespace {

std::mutex g_folder_mutex;         // guards g_program_folder
// Stays empty until GetProgramFolder first fills it, and is emptied again by SetProgramFolder with
// an empty text.
std::u16string g_program_folder;   // empty: the executable's folder

std::mutex g_windows_mutex;        // guards g_windows
// Holds raw pointers only; the windows are neither owned nor deleted here.
std::vector<MWindow*> g_windows;

}  // namespace

void Manager::SetInstance(void* instance) { m_hInstance = instance; }
void* Manager::GetInstance() { return m_hInstance; }

bool Manager::InitGdiplus() { return FontFiles::Init(); }

// Fontconfig keeps its configuration for the process; nothing to stop.
void Manager::UnInitGdiplus() {}

int Manager::PreTranslateMessage(MSG*) {
  // The high bit of GetKeyState is set while the key is down; the message itself is not examined.
  bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
  bool f4 = (GetKeyState(VK_F4) & 0x8000) != 0;
  return alt && f4 ? 1 : 0;
}

int Manager::MessageLoop() {
  MSG msg;
  for (;;) {
    int got = GetMessage(&msg, nullptr, 0, 0);
    // WM_QUIT ends the loop and its wParam becomes the exit code.
    if (got == 0) return static_cast<int>(msg.wParam);
    // A GetMessage error ends the loop with -1.
    if (got < 0) return -1;
    if (PreTranslateMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

void Manager::AddWnd(MWindow* window) {
  std::lock_guard lock(g_windows_mutex);
  // A window already in the set is not added a second time.
  if (std::find(g_windows.begin(), g_windows.end(), window) == g_windows.end()) g_windows.push_back(window);
}

void Manager::DeleteWnd(MWindow* window) {
  std::lock_guard lock(g_windows_mutex);
  std::erase(g_windows, window);
}

bool Manager::HasWnd(MWindow* window) {
  std::lock_guard lock(g_windows_mutex);
  return std::find(g_windows.begin(), g_windows.end(), window) != g_windows.end();
}

void Manager::SetDeviceName(const std::u16string& name) { m_dev_name = name; }
const std::u16string& Manager::GetDeviceName() { return m_dev_name; }

void Manager::SetFont(const std::u16string& name, int size) {
  m_fontname = name;
  m_fontwidth = size;
}
void Manager::SetFontName(const std::u16string& name) { m_fontname = name; }
const std::u16string& Manager::GetFontName() { return m_fontname; }
int Manager::GetFontWidth() { return m_fontwidth; }
uint32_t Manager::GetSelectColor() { return m_select_color; }

std::u16string Manager::GetTheme() { return u"theme1\\"; }

std::u16string Manager::GetProgramFolder() {
  std::lock_guard lock(g_folder_mutex);
  // Resolved lazily under the lock, so the first caller from any thread fills it once.
  if (g_program_folder.empty()) g_program_folder = ExecutableFolder();
  return g_program_folder;
}

void Manager::SetProgramFolder(const std::u16string& folder) {
  std::lock_guard lock(g_folder_mutex);
  if (folder.empty()) {
    g_program_folder.clear();
    return;
  }
  g_program_folder = NormalizePath(folder);
  // A trailing '/' is appended only when missing; "/opt/app" becomes "/opt/app/".
  if (g_program_folder.back() != u'/') g_program_folder += u'/';
}

// With the folder "/opt/app/" this gives "/opt/app/skins\theme1\".
std::u16string Manager::GetSkinFolder() { return GetProgramFolder() + u"skins\\" + GetTheme(); }

}  // namespace Velum

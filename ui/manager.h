// Manager: the toolkit's process-wide settings and the plain message loop.
//
// Set once at start-up on the UI thread and read from anywhere afterwards; the
// setters are not meant to race with readers.
#pragma once

#include <cstdint>
#include <string>

#include "ui/host/messages.h"

namespace Velum {

class MWindow;

class Manager {
 public:
  Manager() = delete;

  // The module handle of the program; opaque here, kept for the program's use.
  static void SetInstance(void* instance);
  static void* GetInstance();

  // Starts and stops the drawing services (the font configuration); there is
  // nothing else to start here. Safe to call more than once.
  static bool InitGdiplus();
  static void UnInitGdiplus();

  // Pumps messages until WM_QUIT; returns its exit code. Messages that arrive
  // while Alt and F4 are both held are dropped.
  static int MessageLoop();
  // 1 while Alt and F4 are both held (the message is to be dropped).
  static int PreTranslateMessage(MSG* msg);
  // A process-wide set of the toolkit's windows.
  static void AddWnd(MWindow* window);
  static void DeleteWnd(MWindow* window);
  static bool HasWnd(MWindow* window);

  // The application name: it names the single-instance lock, the main window's
  // property, the settings key and the data folder.
  static void SetDeviceName(const std::u16string& name);
  static const std::u16string& GetDeviceName();

  static void SetFont(const std::u16string& name, int size);
  static void SetFontName(const std::u16string& name);
  static const std::u16string& GetFontName();
  static int GetFontWidth();
  static uint32_t GetSelectColor();  // ARGB

  // The skin's theme folder below "skins\", with its trailing separator.
  static std::u16string GetTheme();
  // The folder of the running executable with a trailing '/'; tests may point
  // the toolkit at another folder (an empty text goes back to the real one).
  static std::u16string GetProgramFolder();
  static void SetProgramFolder(const std::u16string& folder);
  // Program folder, "skins\" and the theme.
  static std::u16string GetSkinFolder();

 private:
  static void* m_hInstance;
  static std::u16string m_fontname;   // "Arial" by default
  static int m_fontwidth;             // pixels, 14 by default
  static uint32_t m_select_color;     // ARGB 0xFF285055 by default
  static std::u16string m_dev_name;   // "Orvane" by default
  static unsigned m_uControlID;       // last id handed out for generated controls
};

}  // namespace Velum

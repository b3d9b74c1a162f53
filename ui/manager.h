// Manager: the toolkit's process-wide settings.
//
// Set once at start-up on the UI thread and read from anywhere afterwards; the
// setters are not meant to race with readers.
#pragma once

#include <cstdint>
#include <string>

namespace Velum {

class Manager {
 public:
  Manager() = delete;

  // The module handle of the program; opaque here, kept for the program's use.
  static void SetInstance(void* instance);
  static void* GetInstance();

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

 private:
  static void* m_hInstance;
  static std::u16string m_fontname;   // "Arial" by default
  static int m_fontwidth;             // pixels, 14 by default
  static uint32_t m_select_color;     // ARGB 0xFF285055 by default
  static std::u16string m_dev_name;   // "Orvane" by default
};

}  // namespace Velum

#include "ui/manager.h"

namespace Velum {

void* Manager::m_hInstance = nullptr;
std::u16string Manager::m_fontname = u"Arial";
int Manager::m_fontwidth = 14;
uint32_t Manager::m_select_color = 0xFF285055;
std::u16string Manager::m_dev_name = u"Orvane";

void Manager::SetInstance(void* instance) { m_hInstance = instance; }
void* Manager::GetInstance() { return m_hInstance; }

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

}  // namespace Velum

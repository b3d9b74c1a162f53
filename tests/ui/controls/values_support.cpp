/*
 * Support for the value-control tests: paths into the suite's data folder, a Recorder that stands
 * in as a windowless owner and logs the notifications and redraw requests its controls send,
 * golden comparison under that folder, and registration of fixture pictures as program resources
 * whose bytes are kept in a static list.
 */
#include "values_support.h"

#include <fstream>
#include <iterator>
#include <list>

#include "ui/m_control.h"
#include "ui/resources.h"

namespace ValuesTest {

namespace {
const std::string kData = ORVANE_SOURCE_DIR "/tests/ui/controls/data/values/";
}  // namespace

std::string ProgramFolder() { return kData + "program/"; }

int Recorder::OnBaseMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) {
  notes.push_back({id, code, wParam, lParam});
  return 0;
}

int Recorder::OnControlUpdate(CRect rect, int refresh, Velum::MControl* control) {
  ++updates;
  last_refresh = refresh;
  last_rect = rect;
  // Only a request with refresh set and a control given resets that control through SetUpdate(0,
  // 0); a null control is just counted.
  if (refresh && control != nullptr) control->SetUpdate(0, 0);
  return 0;
}

std::vector<unsigned> Recorder::Codes() const {
  std::vector<unsigned> codes;
  for (const Note& n : notes) codes.push_back(n.code);
  return codes;
}

void Recorder::Clear() {
  notes.clear();
  updates = 0;
  last_refresh = -1;
}

void ExpectGolden(HWND hwnd, const std::string& name) { VelumTest::ExpectGolden(kData + "golden", hwnd, name); }

bool RegisterProgramPicture(unsigned id, const std::string& skin_file) {
  // A list never moves its strings when it grows, so the pointer handed to each earlier
  // registration stays valid.
  static std::list<std::string> kept;  // resources must outlive their use
  std::ifstream in(ProgramFolder() + "skins/theme1/" + skin_file, std::ios::binary);
  if (!in) return false;
  kept.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Velum::RegisterProgramResource(id, u"PNG", kept.back().data(), kept.back().size());
  return true;
}

}  // namespace ValuesTest

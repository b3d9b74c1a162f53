// Screen size, monitors and work areas, and the system metrics built on them.
#include <algorithm>

#include "ui/host/host_internal.h"
#include "ui/host/window_system.h"

namespace Velum {

using namespace Host;

namespace {

// Handles are index plus one, so null never names a monitor. GetMonitorInfo subtracts the one
// again.
HMONITOR MonitorHandle(size_t index) { return reinterpret_cast<HMONITOR>(index + 1); }

// The monitor holding most of the rectangle, or the nearest one.
size_t BestMonitor(const std::vector<Monitor>& monitors, const RECT& r, bool* found) {
  size_t best = 0;
  long long bestArea = -1;
  for (size_t i = 0; i < monitors.size(); ++i) {
    RECT overlap;
    if (IntersectRect(&overlap, &r, &monitors[i].area)) {
      long long area = static_cast<long long>(overlap.right - overlap.left) * (overlap.bottom - overlap.top);
      // The strict comparison keeps the earlier monitor on ties, which is the primary, since
      // MonitorsLocked puts it first.
      if (area > bestArea) bestArea = area, best = i;
    }
  }
  *found = bestArea >= 0;
  if (*found) return best;
  POINT c{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  long long bestDistance = -1;
  for (size_t i = 0; i < monitors.size(); ++i) {
    const RECT& m = monitors[i].area;
    // This is the distance from the centre to the nearest pixel of the monitor, with right and
    // bottom exclusive. For a monitor spanning 0 to 1920, a centre x of 2000 gives dx = 81.
    long long dx = c.x < m.left ? m.left - c.x : c.x >= m.right ? c.x - m.right + 1 : 0;
    long long dy = c.y < m.top ? m.top - c.y : c.y >= m.bottom ? c.y - m.bottom + 1 : 0;
    long long d = dx * dx + dy * dy;
    if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = i;
  }
  return best;
}

HMONITOR MonitorFor(const RECT& r, DWORD flags) {
  std::vector<Monitor> monitors;
  {
    HostState& s = State();
    std::lock_guard<std::mutex> lk(s.lock);
    monitors = MonitorsLocked();
  }
  bool found = false;
  size_t i = BestMonitor(monitors, r, &found);
  // DEFAULTTONEAREST always takes the nearest monitor. DEFAULTTOPRIMARY takes the primary, or the
  // first one. Other flags give null when nothing overlaps.
  if (found || flags == MONITOR_DEFAULTTONEAREST) return MonitorHandle(i);
  if (flags == MONITOR_DEFAULTTOPRIMARY) {
    for (size_t k = 0; k < monitors.size(); ++k) {
      if (monitors[k].primary) return MonitorHandle(k);
    }
    return MonitorHandle(0);
  }
  return nullptr;
}

}  // namespace

namespace Host {

std::vector<Monitor> MonitorsLocked() {
  HostState& s = State();
  // The backend is asked only from the UI thread while running; other threads get the last cached
  // list. An empty list yields one 1920x1080 primary, so the result is never empty.
  if (IsUiThreadLocked() && s.backend && s.phase == Phase::Running) s.monitors = s.backend->Monitors();
  if (s.monitors.empty()) {
    Monitor m;
    m.area = m.work = RECT{0, 0, 1920, 1080};
    m.primary = true;
    return {m};
  }
  std::vector<Monitor> out = s.monitors;
  // The primary monitor first.
  std::stable_partition(out.begin(), out.end(), [](const Monitor& m) { return m.primary; });
  return out;
}

RECT WorkAreaFor(const RECT& rect) {
  HMONITOR m = MonitorFor(rect, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info;
  // Falls back to 1920x1080 if the handle has become stale after the monitor list changed.
  if (!GetMonitorInfo(m, &info)) return RECT{0, 0, 1920, 1080};
  return info.rcWork;
}

}  // namespace Host

int GetSystemMetrics(int index) {
  std::vector<Monitor> monitors;
  {
    HostState& s = State();
    std::lock_guard<std::mutex> lk(s.lock);
    // The list is copied under the lock and then read without it. front() is the primary and
    // always exists.
    monitors = MonitorsLocked();
  }
  const Monitor& primary = monitors.front();
  RECT all = primary.area;
  // The union of all monitor areas gives the virtual screen; monitors with a gap between them
  // still count the gap.
  for (const Monitor& m : monitors) UnionRect(&all, &all, &m.area);
  switch (index) {
    case SM_CXSCREEN: return primary.area.right - primary.area.left;
    case SM_CYSCREEN: return primary.area.bottom - primary.area.top;
    case SM_CXFULLSCREEN: return primary.work.right - primary.work.left;
    case SM_CYFULLSCREEN: return primary.work.bottom - primary.work.top;
    case SM_CXVSCROLL: return 17;
    case SM_CYHSCROLL: return 17;
    case SM_SWAPBUTTON: return 0;
    case SM_CXDOUBLECLK: return 4;
    case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG: return 4;
    case SM_CYDRAG: return 4;
    case SM_XVIRTUALSCREEN: return all.left;
    case SM_YVIRTUALSCREEN: return all.top;
    case SM_CXVIRTUALSCREEN: return all.right - all.left;
    case SM_CYVIRTUALSCREEN: return all.bottom - all.top;
    case SM_CMONITORS: return static_cast<int>(monitors.size());
    default: return 0;
  }
}

BOOL SystemParametersInfo(UINT action, UINT, void* out, UINT) {
  // Only SPI_GETWORKAREA is supported, and it reports the primary monitor's work area.
  if (action != SPI_GETWORKAREA || !out) return 0;
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  *static_cast<RECT*>(out) = MonitorsLocked().front().work;
  return 1;
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
  RECT r;
  if (!GetWindowRect(hwnd, &r)) return flags == MONITOR_DEFAULTTONULL ? nullptr : MonitorFor(RECT{}, flags);
  // A minimised window is placed by its normal position rather than its minimised rect.
  if (IsIconic(hwnd)) {
    WINDOWPLACEMENT p;
    GetWindowPlacement(hwnd, &p);
    r = p.rcNormalPosition;
  }
  return MonitorFor(r, flags);
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
  // A point is treated as a 1x1 rect, so it overlaps the monitor that contains it.
  return MonitorFor(RECT{point.x, point.y, point.x + 1, point.y + 1}, flags);
}

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) { return rect ? MonitorFor(*rect, flags) : nullptr; }

BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info) {
  if (!info) return 0;
  std::vector<Monitor> monitors;
  {
    HostState& s = State();
    std::lock_guard<std::mutex> lk(s.lock);
    monitors = MonitorsLocked();
  }
  size_t index = reinterpret_cast<uintptr_t>(monitor);
  if (index == 0 || index > monitors.size()) return 0;
  const Monitor& m = monitors[index - 1];
  info->rcMonitor = m.area;
  info->rcWork = m.work;
  info->dwFlags = m.primary ? MONITORINFOF_PRIMARY : 0;
  return 1;
}

}  // namespace Velum

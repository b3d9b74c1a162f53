/*
 * Puts named periodic timers on top of the multimedia timer calls. SetTimer records an entry (id,
 * name, application flag) in the object and maps the id to the object in a process-wide table.
 * Each tick reaches the static TimerCallProc with the object pointer as user data, checks that the
 * entry still exists and calls the OnMTimer hooks without holding the lock. Kills remove the entry
 * first, then stop the multimedia timer, then drop the table entry.
 */
#include "ui/host/rk_timer.h"

#include <algorithm>
#include <map>

#include "ui/host/mm_timer.h"

namespace Velum {

// Both statics are shared by every RKTimer object and guarded by g_ownersLock.
UINT RKTimer::m_uAccuracy = 1;
BOOL RKTimer::m_bIsTmierOK = 0;

namespace {

std::mutex g_ownersLock;  // guards Owners()
std::map<UINT, RKTimer*>& Owners() {
  static auto* owners = new std::map<UINT, RKTimer*>;
  return *owners;
}

}  // namespace

RKTimer::RKTimer() = default;

// Timers are killed before the period ends. Because the flag is shared, destroying any one object
// ends the period, and the next SetTimer begins it again.
RKTimer::~RKTimer() {
  KillTimer();
  std::lock_guard<std::mutex> lk(g_ownersLock);
  if (m_bIsTmierOK) {
    timeEndPeriod(m_uAccuracy);
    m_bIsTmierOK = 0;
  }
}

UINT RKTimer::SetTimer(UINT interval, const std::u16string& name, int application) {
  {
    std::lock_guard<std::mutex> lk(g_ownersLock);
    if (!m_bIsTmierOK) {
      TIMECAPS caps;
      if (timeGetDevCaps(&caps, sizeof(caps)) == TIMERR_NOERROR) {
        // The device's minimum period is clamped to at least 1 and at most the maximum: with caps
        // 1 and 1000000 this gives 1.
        m_uAccuracy = std::min(std::max<UINT>(caps.wPeriodMin, 1), caps.wPeriodMax);
      }
      timeBeginPeriod(m_uAccuracy);
      m_bIsTmierOK = 1;
    }
  }
  // The entry exists before the first tick can look it up.
  std::lock_guard<std::mutex> own(m_lock);
  UINT id = timeSetEvent(interval, m_uAccuracy, &RKTimer::TimerCallProc, reinterpret_cast<DWORD_PTR>(this),
                         TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
  if (!id) return 0;
  m_timers.push_back(Entry{id, name, application});
  std::lock_guard<std::mutex> lk(g_ownersLock);
  Owners()[id] = this;
  return id;
}

BOOL RKTimer::KillTimer(UINT id) {
  {
    std::lock_guard<std::mutex> lk(m_lock);
    auto it = std::find_if(m_timers.begin(), m_timers.end(), [&](const Entry& e) { return e.id == id; });
    if (it == m_timers.end()) return 0;
    // The entry goes first, so a tick already on its way finds nothing and returns.
    m_timers.erase(it);
  }
  // Without m_lock: a running tick may need it to finish.
  timeKillEvent(id);
  std::lock_guard<std::mutex> lk(g_ownersLock);
  Owners().erase(id);
  return 1;
}

BOOL RKTimer::KillTimer(const std::u16string& name) {
  std::vector<UINT> ids;
  {
    std::lock_guard<std::mutex> lk(m_lock);
    for (const Entry& e : m_timers) {
      if (e.name == name) ids.push_back(e.id);
    }
  }
  // The ids are copied under the lock and then killed one by one, because KillTimer(id) takes
  // m_lock itself.
  for (UINT id : ids) KillTimer(id);
  return ids.empty() ? 0 : 1;
}

void RKTimer::KillTimer() {
  std::vector<UINT> ids;
  {
    std::lock_guard<std::mutex> lk(m_lock);
    for (const Entry& e : m_timers) ids.push_back(e.id);
  }
  for (UINT id : ids) KillTimer(id);
}

std::u16string RKTimer::GetTimerName(UINT id) const {
  std::lock_guard<std::mutex> lk(m_lock);
  for (const Entry& e : m_timers) {
    if (e.id == id) return e.name;
  }
  return {};
}

BOOL RKTimer::IsAppTimer(UINT id) const {
  std::lock_guard<std::mutex> lk(m_lock);
  for (const Entry& e : m_timers) {
    if (e.id == id) return e.application ? 1 : 0;
  }
  return 0;
}

BOOL RKTimer::GetTimerIsRun(UINT id) const {
  std::lock_guard<std::mutex> lk(m_lock);
  return std::any_of(m_timers.begin(), m_timers.end(), [&](const Entry& e) { return e.id == id; }) ? 1 : 0;
}

BOOL RKTimer::GetTimerIsRun(const std::u16string& name) const {
  std::lock_guard<std::mutex> lk(m_lock);
  return std::any_of(m_timers.begin(), m_timers.end(), [&](const Entry& e) { return e.name == name; }) ? 1 : 0;
}

RKTimer* RKTimer::GetFSTimer(UINT id) {
  std::lock_guard<std::mutex> lk(g_ownersLock);
  auto it = Owners().find(id);
  return it == Owners().end() ? nullptr : it->second;
}

void RKTimer::TimerCallProc(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  // user is the RKTimer passed to timeSetEvent.
  auto* owner = reinterpret_cast<RKTimer*>(user);
  std::u16string name;
  bool application = false;
  {
    std::lock_guard<std::mutex> lk(owner->m_lock);
    auto it = std::find_if(owner->m_timers.begin(), owner->m_timers.end(), [&](const Entry& e) { return e.id == id; });
    if (it == owner->m_timers.end()) return;  // killed while this tick was on its way
    name = it->name;
    application = it->application != 0;
  }
  owner->OnMTimer(id);
  if (application) owner->OnMTimer(id, name);
}

void RKTimer::OnMTimer(UINT) {}
void RKTimer::OnMTimer(UINT, const std::u16string&) {}

}  // namespace Velum

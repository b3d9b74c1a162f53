#include "platform/linux/evdev_filter_core.h"

#include <linux/input-event-codes.h>

#include <algorithm>

#include "platform/linux/evdev_key_table.h"

namespace Orvane {
namespace {

constexpr uint32_t kKeyboardScanPage = 0x07;

}  // namespace

void EvdevFilterCore::SetInterceptedUsages(const std::set<uint16_t>& usages, TimePoint now) {
  usages_ = usages;
  for (auto& [id, source] : sources_) {
    if (usages_.empty()) {
      Ungrab(id, source);
    } else {
      source.retry_at.reset();
      TryGrab(id, source, now);
    }
  }
}

void EvdevFilterCore::AddSource(int id, const std::vector<uint16_t>& keys_down, TimePoint now) {
  Source& source = sources_[id];
  source = Source{};
  source.physical.insert(keys_down.begin(), keys_down.end());
  TryGrab(id, source, now);
  UpdateChord(now);
}

void EvdevFilterCore::RemoveSource(int id) {
  auto it = sources_.find(id);
  if (it == sources_.end()) return;
  // The node is gone; a grab needs no undoing, but the output keeps state for it.
  Close(id, it->second);
  sources_.erase(it);
  if (chord_deadline_) {
    // The chord's keys may have gone with the node.
    std::set<uint16_t> down;
    for (const auto& [other, state] : sources_) down.insert(state.physical.begin(), state.physical.end());
    if (!down.count(KEY_BACKSPACE) || !down.count(KEY_ESC) || !down.count(KEY_ENTER)) chord_deadline_.reset();
  }
}

void EvdevFilterCore::Stop() {
  for (auto& [id, source] : sources_) Close(id, source);
  chord_deadline_.reset();
}

bool EvdevFilterCore::IsGrabbed(int id) const {
  auto it = sources_.find(id);
  return it != sources_.end() && it->second.grabbed;
}

size_t EvdevFilterCore::HeldCount(int id) const {
  auto it = sources_.find(id);
  return it == sources_.end() ? 0 : it->second.passed_down.size() + it->second.intercepted.size();
}

void EvdevFilterCore::OnEvent(int id, const EvdevEvent& event, TimePoint now) {
  auto it = sources_.find(id);
  if (it == sources_.end()) return;
  Source& source = it->second;

  if (event.type == EV_SYN && event.code == SYN_DROPPED) {
    // The node's buffer overflowed: what follows up to the next report is stale.
    source.dropping = true;
    source.frame.clear();
    source.scan.reset();
    return;
  }
  if (source.dropping) {
    if (event.type == EV_SYN && event.code == SYN_REPORT) {
      source.dropping = false;
      Resync(id, source, now);
      UpdateChord(now);
    }
    return;
  }

  if (event.type == EV_KEY && event.value != 2) {
    if (event.value) source.physical.insert(event.code);
    else source.physical.erase(event.code);
  }

  if (source.grabbed) {
    HandleGrabbed(id, source, event);
  } else if (event.type == EV_SYN && event.code == SYN_REPORT) {
    TryGrab(id, source, now);
  }
  if (event.type == EV_KEY && event.value != 2) UpdateChord(now);
}

void EvdevFilterCore::HandleGrabbed(int id, Source& source, const EvdevEvent& event) {
  switch (event.type) {
    case EV_SYN:
      if (event.code == SYN_REPORT) EndFrame(id, source);
      return;
    case EV_MSC:
      if (event.code == MSC_SCAN) source.scan = static_cast<uint32_t>(event.value);
      source.frame.push_back(event);
      return;
    case EV_KEY: {
      uint16_t code = event.code;
      uint16_t usage = UsageOf(source, code);
      if (event.value == 1) {
        if (usage && IsIntercepted(usage)) {
          source.intercepted[code] = usage;
          source.frame_had_intercept = true;
          output_.Intercepted(usage, true);
        } else {
          source.passed_down.insert(code);
          source.frame.push_back(event);
        }
      } else if (event.value == 0) {
        auto held = source.intercepted.find(code);
        if (source.passed_down.erase(code)) {
          source.frame.push_back(event);
        } else if (held != source.intercepted.end()) {
          source.frame_had_intercept = true;
          output_.Intercepted(held->second, false);
          source.intercepted.erase(held);
        } else {
          source.frame.push_back(event);  // a release the system may still expect
        }
      } else if (!source.intercepted.count(code)) {
        source.frame.push_back(event);  // repeats of passed keys only
      }
      return;
    }
    default:
      source.frame.push_back(event);
      return;
  }
}

uint16_t EvdevFilterCore::UsageOf(Source& source, uint16_t code) {
  // A USB keyboard names the usage itself in MSC_SCAN; it tells apart keys that
  // share an evdev code and survives key remapping of the code.
  std::optional<uint32_t> scan = source.scan;
  source.scan.reset();
  if (scan && (*scan >> 16) == kKeyboardScanPage) return static_cast<uint16_t>(*scan & 0xFFFF);
  return EvdevToKeyboardUsage(code);
}

void EvdevFilterCore::EndFrame(int id, Source& source) {
  if (source.frame_had_intercept) {
    // Scan codes of the frame may belong to the swallowed key.
    std::erase_if(source.frame, [](const EvdevEvent& e) { return e.type == EV_MSC && e.code == MSC_SCAN; });
  }
  if (!source.frame.empty()) {
    for (const EvdevEvent& event : source.frame) output_.PassThrough(id, event);
    output_.PassThrough(id, {EV_SYN, SYN_REPORT, 0});
  }
  source.frame.clear();
  source.scan.reset();
  source.frame_had_intercept = false;
}

void EvdevFilterCore::Resync(int id, Source& source, TimePoint now) {
  std::vector<uint16_t> down = output_.KeysDown(id);
  source.physical = std::set<uint16_t>(down.begin(), down.end());
  bool passed = false;
  for (auto it = source.passed_down.begin(); it != source.passed_down.end();) {
    if (!source.physical.count(*it)) {
      output_.PassThrough(id, {EV_KEY, *it, 0});
      passed = true;
      it = source.passed_down.erase(it);
    } else {
      ++it;
    }
  }
  if (passed) output_.PassThrough(id, {EV_SYN, SYN_REPORT, 0});
  for (auto it = source.intercepted.begin(); it != source.intercepted.end();) {
    if (!source.physical.count(it->first)) {
      output_.Intercepted(it->second, false);
      it = source.intercepted.erase(it);
    } else {
      ++it;
    }
  }
  if (!source.grabbed) TryGrab(id, source, now);
}

void EvdevFilterCore::TryGrab(int id, Source& source, TimePoint now) {
  // Grabbing while a key is down would leave the system waiting for its release.
  if (source.grabbed || usages_.empty() || !source.physical.empty()) return;
  // Another program holding the keyboard refuses every try; each costs a system call per frame.
  if (source.retry_at && now < *source.retry_at) return;
  // A grab without somewhere to pass keys to would swallow the whole keyboard.
  if (!source.pass_through) source.pass_through = output_.OpenPassThrough(id);
  source.grabbed = source.pass_through && output_.SetGrab(id, true);
  if (!source.grabbed) {
    source.retry_at = now + kGrabRetry;
    return;
  }
  source.retry_at.reset();
  // A key pressed since the last event read reached the system, which would
  // never see its release: let go again until it is up.
  std::vector<uint16_t> down = output_.KeysDown(id);
  if (!down.empty()) {
    output_.SetGrab(id, false);
    source.grabbed = false;
    source.physical.insert(down.begin(), down.end());
  }
}

void EvdevFilterCore::ReleaseHeld(int id, Source& source) {
  if (!source.passed_down.empty()) {
    for (uint16_t code : source.passed_down) output_.PassThrough(id, {EV_KEY, code, 0});
    output_.PassThrough(id, {EV_SYN, SYN_REPORT, 0});
    source.passed_down.clear();
  }
  for (const auto& [code, usage] : source.intercepted) output_.Intercepted(usage, false);
  source.intercepted.clear();
  source.frame.clear();
  source.scan.reset();
  source.frame_had_intercept = false;
}

void EvdevFilterCore::Ungrab(int id, Source& source) {
  if (!source.grabbed) return;
  ReleaseHeld(id, source);
  output_.SetGrab(id, false);
  source.grabbed = false;
}

void EvdevFilterCore::Close(int id, Source& source) {
  Ungrab(id, source);
  if (source.pass_through) output_.ClosePassThrough(id);
  source.pass_through = false;
  source.retry_at.reset();
}

void EvdevFilterCore::UpdateChord(TimePoint now) {
  std::set<uint16_t> down;
  for (const auto& [id, source] : sources_) down.insert(source.physical.begin(), source.physical.end());
  bool held = down.count(KEY_BACKSPACE) && down.count(KEY_ESC) && down.count(KEY_ENTER);
  if (!held) chord_deadline_.reset();
  else if (!chord_deadline_) chord_deadline_ = now + kEmergencyHold;
}

void EvdevFilterCore::OnTime(TimePoint now) {
  if (!chord_deadline_ || now < *chord_deadline_) return;
  chord_deadline_.reset();
  usages_.clear();
  for (auto& [id, source] : sources_) Close(id, source);
  output_.TableDropped();
}

}  // namespace Orvane

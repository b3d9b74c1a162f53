// Fakes for the in-process Linux driver's logic: a uinput sink that records
// and tracks what is held, and a filter output standing in for the nodes.
#pragma once

#include <linux/input-event-codes.h>

#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/linux/evdev_event.h"
#include "platform/linux/evdev_filter_core.h"

namespace OrvaneTest {

// Records events and keeps the set of keys held down, as the kernel would.
class FakeUinputSink final : public Orvane::EvdevSink {
 public:
  void Emit(const Orvane::EvdevEvent& event) override {
    std::lock_guard lock(mutex);
    events.push_back(event);
    if (event.type == EV_KEY) {
      if (event.value == 0) held.erase(event.code);
      else if (event.value == 1) held.insert(event.code);
    }
  }
  std::vector<Orvane::EvdevEvent> Events() {
    std::lock_guard lock(mutex);
    return events;
  }
  std::set<uint16_t> Held() {
    std::lock_guard lock(mutex);
    return held;
  }
  void Clear() {
    std::lock_guard lock(mutex);
    events.clear();
  }

  std::mutex mutex;
  std::vector<Orvane::EvdevEvent> events;
  std::set<uint16_t> held;
};

// Stands in for the nodes: one pass-through sink per source, pass-through
// devices and grabs that can be refused, and the key state a resync reads.
class FakeFilterOutput final : public Orvane::EvdevFilterOutput {
 public:
  bool OpenPassThrough(int source) override {
    if (refuse_pass_through) return false;
    ++pass_throughs_made;
    open_pass_through.insert(source);
    return true;
  }
  void ClosePassThrough(int source) override { open_pass_through.erase(source); }
  bool SetGrab(int source, bool grab) override {
    grab_calls.push_back({source, grab});
    if (grab && refuse_grab) return false;
    if (grab) grabbed.insert(source);
    else grabbed.erase(source);
    return true;
  }
  void PassThrough(int source, const Orvane::EvdevEvent& event) override {
    pass_through[source].Emit(event);
    if (event.type == EV_KEY) seen_by_system.push_back(event);
  }
  void Intercepted(uint16_t usage, bool press) override {
    intercepted.push_back({usage, press});
    if (press) intercepted_held.insert(usage);
    else intercepted_held.erase(usage);
  }
  std::vector<uint16_t> KeysDown(int source) override { return keys_down[source]; }
  void TableDropped() override { ++dropped; }

  struct Key {
    uint16_t usage;
    bool press;
    bool operator==(const Key&) const = default;
  };
  int GrabTries(int source) const {
    int tries = 0;
    for (const auto& [id, grab] : grab_calls) tries += id == source && grab;
    return tries;
  }

  bool refuse_grab = false;
  bool refuse_pass_through = false;
  int pass_throughs_made = 0;
  std::set<int> open_pass_through;
  // Key events as the desktop gets them: from the pass-through devices, and
  // from nodes not grabbed (the test adds those).
  std::vector<Orvane::EvdevEvent> seen_by_system;
  std::set<int> grabbed;
  std::vector<std::pair<int, bool>> grab_calls;
  std::map<int, FakeUinputSink> pass_through;
  std::vector<Key> intercepted;
  std::set<uint16_t> intercepted_held;
  std::map<int, std::vector<uint16_t>> keys_down;
  int dropped = 0;
};

}  // namespace OrvaneTest

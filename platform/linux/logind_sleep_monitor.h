// LogindSleepMonitor: logind's PrepareForSleep signal through GDBus.
//
// logind announces a suspend or hibernation with PrepareForSleep(true) on the
// system bus and the wake-up with PrepareForSleep(false). The monitor keeps a
// connection of its own (never the process-wide shared one, so a test's
// private bus coming and going disturbs nothing else) and a thread with its
// own GLib main context; the thread connects, subscribes to the signal from
// the name "org.freedesktop.login1" and waits for it. Threads: Start and Stop
// from one thread; the sink runs on the monitor's.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "platform/sleep_monitor.h"

typedef struct _GCancellable GCancellable;
typedef struct _GMainContext GMainContext;
typedef struct _GDBusConnection GDBusConnection;
typedef struct _GVariant GVariant;

namespace Orvane {

class LogindSleepMonitor final : public SleepMonitor {
 public:
  // The bus to listen on; empty: the system bus ($DBUS_SYSTEM_BUS_ADDRESS, or
  // the standard socket).
  explicit LogindSleepMonitor(std::string bus_address = {});
  ~LogindSleepMonitor() override;
  LogindSleepMonitor(const LogindSleepMonitor&) = delete;
  LogindSleepMonitor& operator=(const LogindSleepMonitor&) = delete;

  bool Start(Sink sink) override;
  void Stop() override;
  // Whether the subscription is in place (tests wait for it before signalling).
  bool Listening() const;

 private:
  void Run(std::string address);
  static void OnSignal(GDBusConnection*, const char* sender, const char* path, const char* interface,
                       const char* signal, GVariant* parameters, void* data);

  std::string bus_address_;
  Sink sink_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> listening_{false};
  std::mutex mutex_;                     // guards context_
  GMainContext* context_ = nullptr;      // the thread's context while it runs
  GCancellable* cancellable_ = nullptr;  // ends a connection attempt or a call in progress; set before the thread starts
};

}  // namespace Orvane

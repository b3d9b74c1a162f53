/*
 * Runs a thread that waits on a D-Bus bus for logind's PrepareForSleep signal and hands each
 * boolean it carries to a sink. Start stores the sink, makes a cancellable and starts Run. Run
 * makes its own main context, publishes it under the mutex, then connects, subscribes and iterates
 * until stopping_ is set. Stop sets stopping_, cancels any blocking connect or call, wakes the
 * context and joins before it releases the cancellable and the sink.
 */
#include "platform/linux/logind_sleep_monitor.h"

#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>

namespace Orvane {
namespace {

constexpr char kStandardSystemBus[] = "unix:path=/var/run/dbus/system_bus_socket";
constexpr char kLogindName[] = "org.freedesktop.login1";
constexpr char kLogindPath[] = "/org/freedesktop/login1";
constexpr char kManagerInterface[] = "org.freedesktop.login1.Manager";
constexpr char kSleepSignal[] = "PrepareForSleep";
constexpr int kBusCallTimeoutMs = 5000;

std::string SystemBusAddress() {
  const char* address = getenv("DBUS_SYSTEM_BUS_ADDRESS");
  // An unset or empty variable falls back to the standard socket.
  return address != nullptr && *address != '\0' ? address : kStandardSystemBus;
}

}  // namespace

std::unique_ptr<SleepMonitor> CreateSleepMonitor() { return std::make_unique<LogindSleepMonitor>(); }

LogindSleepMonitor::LogindSleepMonitor(std::string bus_address) : bus_address_(std::move(bus_address)) {}

LogindSleepMonitor::~LogindSleepMonitor() { Stop(); }

bool LogindSleepMonitor::Start(Sink sink) {
  // A second Start while the thread is still joinable, or an empty sink, is refused; Stop must
  // join first.
  if (thread_.joinable() || !sink) return false;
  sink_ = std::move(sink);
  stopping_ = false;
  listening_ = false;
  cancellable_ = g_cancellable_new();
  thread_ = std::thread(&LogindSleepMonitor::Run, this, bus_address_.empty() ? SystemBusAddress() : bus_address_);
  return true;
}

void LogindSleepMonitor::Stop() {
  if (!thread_.joinable()) return;
  stopping_ = true;
  // Cancelling makes a blocking connect or GetId call in Run return early, so the loop can see
  // stopping_.
  g_cancellable_cancel(cancellable_);
  {
    std::lock_guard lock(mutex_);
    // A wake-up that comes before the thread waits is kept by the context, so
    // the thread cannot miss it.
    if (context_ != nullptr) g_main_context_wakeup(context_);
  }
  thread_.join();
  // Released only after the join, since Run passes cancellable_ to its blocking calls.
  g_object_unref(cancellable_);
  cancellable_ = nullptr;
  sink_ = nullptr;
}

bool LogindSleepMonitor::Listening() const { return listening_; }

void LogindSleepMonitor::Run(std::string address) {
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  {
    // Published under the mutex so that Stop, on another thread, wakes this context only while it
    // exists.
    std::lock_guard lock(mutex_);
    context_ = context;
  }

  GError* error = nullptr;
  GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, cancellable_, &error);
  if (connection == nullptr) {
    // A failure caused by Stop's cancellation is not reported.
    if (!stopping_) {
      fprintf(stderr, "Orvane: cannot reach the system bus (%s); the lighting is not sent again after sleep\n",
              error != nullptr ? error->message : "unknown error");
    }
    g_clear_error(&error);
  } else {
    guint subscription = g_dbus_connection_signal_subscribe(
        connection, kLogindName, kManagerInterface, kSleepSignal, kLogindPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        &LogindSleepMonitor::OnSignal, this, nullptr);
    // The bus handles one connection's messages in order: once it answered
    // this call, it has taken the subscription's match rule too.
    GVariant* answer = g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                   "org.freedesktop.DBus", "GetId", nullptr, nullptr,
                                                   G_DBUS_CALL_FLAGS_NONE, kBusCallTimeoutMs, cancellable_, nullptr);
    if (answer != nullptr) g_variant_unref(answer);
    // Without an answer (timeout, cancellation or error) Listening stays false, though the
    // subscription stays in place and the loop still runs.
    listening_ = answer != nullptr;
    while (!stopping_) g_main_context_iteration(context, TRUE);
    listening_ = false;
    // Unsubscribing before closing keeps OnSignal from running again for this object.
    g_dbus_connection_signal_unsubscribe(connection, subscription);
    g_dbus_connection_close_sync(connection, nullptr, nullptr);
    g_object_unref(connection);
  }

  {
    // Cleared before the context is released, so Stop never wakes a freed context.
    std::lock_guard lock(mutex_);
    context_ = nullptr;
  }
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
}

void LogindSleepMonitor::OnSignal(GDBusConnection*, const char*, const char*, const char*, const char*,
                                  GVariant* parameters, void* data) {
  auto* self = static_cast<LogindSleepMonitor*>(data);
  // Signals that arrive once Stop has begun, or whose body is not a single boolean, are dropped.
  if (self->stopping_ || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
  gboolean sleeping = FALSE;
  g_variant_get(parameters, "(b)", &sleeping);
  // The sink runs on the monitor thread; a Stop called meanwhile waits in join until the sink
  // returns.
  self->sink_(sleeping != FALSE);
}

}  // namespace Orvane

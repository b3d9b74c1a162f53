// The gtk backend's tray icon under a private Xvfb and a private session bus:
// with a StatusNotifierWatcher of the test's own the icon registers as an
// item, with its picture, tip and menu, and a choice in that menu reaches the
// window; without one the fallback icon shows in an X11 tray (trayer).
#include <cairo.h>
#include <gio/gio.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host_test_util.h"
#include "support/private_bus.h"
#include "ui/host/shell_services.h"
#include "xvfb_server.h"

extern char** environ;

namespace Velum::Testing {
namespace {

using OrvaneTest::PrivateBus;

constexpr UINT kTrayId = 109;
constexpr UINT kMenuMessage = WM_APP + 0x114;
constexpr int kIconSize = 32;

XvfbServer* g_server = nullptr;
PrivateBus* g_bus = nullptr;

class TrayEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    g_server = new XvfbServer;
    ASSERT_TRUE(g_server->Start()) << g_server->Error();
    g_bus = new PrivateBus;
    ASSERT_FALSE(g_bus->Address().empty()) << "dbus-daemon did not start";
    setenv("DBUS_SESSION_BUS_ADDRESS", g_bus->Address().c_str(), 1);
    // The process's shared session connection outlives the test's bus: its
    // end must not end the process.
    GDBusConnection* session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_NE(session, nullptr);
    g_dbus_connection_set_exit_on_close(session, FALSE);
    g_object_unref(session);
    ASSERT_TRUE(InitWindowSystem("gtk"));
    LogWindow::Register();
  }
  void TearDown() override {
    ShutdownWindowSystem();
    delete g_bus;
    g_bus = nullptr;
    delete g_server;
    g_server = nullptr;
  }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new TrayEnvironment);


// A StatusNotifierWatcher on the private bus, served on a thread of its own:
// it takes the watcher's name, records the items that register, and calls
// them for the test. It may leave the first registrations unanswered, as a
// stuck or busy watcher does.
class FakeWatcher {
 public:
  explicit FakeWatcher(int unanswered = 0) : unanswered_(unanswered) {
    thread_ = std::thread([this] { Run(); });
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10), [&] { return started_; });
  }
  ~FakeWatcher() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    if (context_ != nullptr) g_main_context_wakeup(context_);
    thread_.join();
  }

  bool Ready() {
    std::lock_guard lock(mutex_);
    return ready_;
  }
  // The registered items as (bus name, object path).
  std::vector<std::pair<std::string, std::string>> Items() {
    std::lock_guard lock(mutex_);
    return items_;
  }
  // Calls a method on the watcher's connection while the window system keeps
  // running (the item answers from the window thread); the answer, or null.
  GVariant* Call(const std::string& destination, const std::string& path, const char* interface,
                 const char* method, GVariant* parameters) {
    struct Pending {
      FakeWatcher* self;
      std::string destination, path;
      const char* interface;
      const char* method;
      GVariant* parameters;
      std::mutex mutex;
      bool done = false;
      GVariant* answer = nullptr;
    };
    auto pending = std::make_shared<Pending>();
    pending->self = this;
    pending->destination = destination;
    pending->path = path;
    pending->interface = interface;
    pending->method = method;
    pending->parameters = g_variant_ref_sink(parameters);
    auto* keep = new std::shared_ptr<Pending>(pending);
    g_main_context_invoke(
        context_,
        +[](gpointer data) -> gboolean {
          auto* p = static_cast<std::shared_ptr<Pending>*>(data);
          Pending& call = **p;
          g_dbus_connection_call(
              call.self->connection_, call.destination.c_str(), call.path.c_str(), call.interface, call.method,
              call.parameters, nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
              +[](GObject* source, GAsyncResult* result, gpointer data) {
                auto* p = static_cast<std::shared_ptr<Pending>*>(data);
                GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
                std::lock_guard lock((*p)->mutex);
                (*p)->answer = answer;
                (*p)->done = true;
                delete p;
              },
              p);
          return G_SOURCE_REMOVE;
        },
        keep);
    PumpUntil([&] {
      std::lock_guard lock(pending->mutex);
      return pending->done;
    });
    std::lock_guard lock(pending->mutex);
    g_variant_unref(pending->parameters);
    return pending->answer;
  }

 private:
  static constexpr char kInterface[] =
      "<node><interface name='org.kde.StatusNotifierWatcher'>"
      "<method name='RegisterStatusNotifierItem'><arg type='s' direction='in'/></method>"
      "<method name='RegisterStatusNotifierHost'><arg type='s' direction='in'/></method>"
      "<property name='RegisteredStatusNotifierItems' type='as' access='read'/>"
      "<property name='IsStatusNotifierHostRegistered' type='b' access='read'/>"
      "<property name='ProtocolVersion' type='i' access='read'/>"
      "</interface></node>";

  void Run() {
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    connection_ = g_bus->Connect();
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
    static const GDBusInterfaceVTable vtable = {&FakeWatcher::OnMethod, &FakeWatcher::OnProperty, nullptr, {}};
    guint object = connection_ ? g_dbus_connection_register_object(connection_, "/StatusNotifierWatcher",
                                                                   node->interfaces[0], &vtable, this, nullptr,
                                                                   nullptr)
                               : 0;
    GVariant* owned = object ? g_dbus_connection_call_sync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                           "org.freedesktop.DBus", "RequestName",
                                                           g_variant_new("(su)", "org.kde.StatusNotifierWatcher", 4u),
                                                           G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000,
                                                           nullptr, nullptr)
                             : nullptr;
    guint32 result = 0;
    if (owned) {
      g_variant_get(owned, "(u)", &result);
      g_variant_unref(owned);
    }
    {
      std::lock_guard lock(mutex_);
      context_ = context;
      ready_ = result == 1;
      started_ = true;
    }
    changed_.notify_all();
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (stopping_) break;
      }
      g_main_context_iteration(context, TRUE);
    }
    for (GDBusMethodInvocation* held : held_) {
      g_dbus_method_invocation_return_dbus_error(held, "org.freedesktop.DBus.Error.Failed", "watcher stopped");
    }
    if (object) g_dbus_connection_unregister_object(connection_, object);
    if (connection_) {
      g_dbus_connection_close_sync(connection_, nullptr, nullptr);
      g_object_unref(connection_);
    }
    g_dbus_node_info_unref(node);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  static void OnMethod(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* method,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<FakeWatcher*>(data);
    if (g_strcmp0(method, "RegisterStatusNotifierItem") == 0) {
      const gchar* path = nullptr;
      g_variant_get(parameters, "(&s)", &path);
      std::lock_guard lock(self->mutex_);
      self->items_.emplace_back(sender, path);
      if (self->unanswered_ > 0) {
        --self->unanswered_;
        self->held_.push_back(invocation);
        return;
      }
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  static GVariant* OnProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
                              GError**, gpointer) {
    if (g_strcmp0(property, "IsStatusNotifierHostRegistered") == 0) return g_variant_new_boolean(TRUE);
    if (g_strcmp0(property, "ProtocolVersion") == 0) return g_variant_new_int32(0);
    return g_variant_new_strv(nullptr, 0);
  }

  std::thread thread_;
  GDBusConnection* connection_ = nullptr;
  GMainContext* context_ = nullptr;  // set before started_
  std::mutex mutex_;                 // guards the flags and items_
  std::condition_variable changed_;
  bool started_ = false;
  bool ready_ = false;
  bool stopping_ = false;
  int unanswered_;                                    // registrations still to leave unanswered
  std::vector<GDBusMethodInvocation*> held_;          // those left; the watcher's thread only
  std::vector<std::pair<std::string, std::string>> items_;
};

// An X11 tray for the fallback icon to dock in.
class XTray {
 public:
  bool Start() {
    char* argv[] = {const_cast<char*>("trayer"), const_cast<char*>("--edge"), const_cast<char*>("bottom"), nullptr};
    if (posix_spawnp(&pid_, "trayer", nullptr, nullptr, argv, environ) != 0) return false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (g_server->Xdotool({"search", "--class", "trayer"})) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));  // polling for its window
    }
    return false;
  }
  ~XTray() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
};

class GtkTrayTest : public ::testing::Test {
 protected:
  void AddIcon() {
    ASSERT_TRUE(window.Create(u"TrayTest", WS_POPUP, 0, 0, 10, 10));
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kIconSize, kIconSize);
    cairo_t* cr = cairo_create(picture);
    cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
    cairo_paint(cr);
    cairo_destroy(cr);
    HICON icon = CreateIconFromSurface(picture);
    cairo_surface_destroy(picture);
    NOTIFYICONDATA nid;
    nid.hWnd = window.hwnd;
    nid.uID = kTrayId;
    nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    nid.uCallbackMessage = 0x69A;
    nid.hIcon = icon;
    std::u16string tip = u"Orvane";
    std::copy(tip.begin(), tip.end(), nid.szTip);
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &nid));
    DestroyIcon(icon);
    ASSERT_TRUE(SetTrayIconMenu(window.hwnd, kTrayId, kMenuMessage, {{200, u"&Close options"}, {100, u"Exit"}}));
  }

  LogWindow window;
};

std::string StringOf(GVariant* dict, const char* key) {
  const gchar* value = nullptr;
  return g_variant_lookup(dict, key, "&s", &value) ? value : "";
}

// The registered item as a tray reads it: its picture, tip and menu, and a
// choice in the menu reaching the window.
void ExpectCompleteItem(FakeWatcher& watcher, const std::string& name, const std::string& path, LogWindow& window) {
  GVariant* all = watcher.Call(name, path, "org.freedesktop.DBus.Properties", "GetAll",
                               g_variant_new("(s)", "org.kde.StatusNotifierItem"));
  ASSERT_NE(all, nullptr);
  GVariant* properties = g_variant_get_child_value(all, 0);
  EXPECT_EQ(StringOf(properties, "Title"), "Orvane");
  EXPECT_EQ(StringOf(properties, "Status"), "Active");
  EXPECT_EQ(StringOf(properties, "Category"), "ApplicationStatus");
  std::filesystem::path picture =
      std::filesystem::path(StringOf(properties, "IconThemePath")) / (StringOf(properties, "IconName") + ".png");
  cairo_surface_t* png = cairo_image_surface_create_from_png(picture.c_str());
  EXPECT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS) << picture;
  EXPECT_EQ(cairo_image_surface_get_width(png), kIconSize);
  cairo_surface_destroy(png);
  const gchar* menu_path = nullptr;
  ASSERT_TRUE(g_variant_lookup(properties, "Menu", "&o", &menu_path));
  std::string menu = menu_path;
  g_variant_unref(properties);
  g_variant_unref(all);

  // The menu as the tray reads it: the two items, in order, with their mnemonics.
  // The menu's own object comes onto the bus on its own time, maybe after the
  // item registered: a tray asks again, and so does the test.
  GVariant* layout = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    layout = watcher.Call(name, menu, "com.canonical.dbusmenu", "GetLayout",
                          g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
    return layout != nullptr;
  }));
  GVariant* root = g_variant_get_child_value(layout, 1);
  GVariant* children = g_variant_get_child_value(root, 2);
  std::vector<std::string> labels;
  int32_t exit_item = -1;
  for (gsize i = 0; i < g_variant_n_children(children); ++i) {
    GVariant* child = g_variant_get_child_value(children, i);
    GVariant* item = g_variant_get_variant(child);
    int32_t id = 0;
    GVariant* props = nullptr;
    g_variant_get_child(item, 0, "i", &id);
    props = g_variant_get_child_value(item, 1);
    gboolean visible = TRUE;
    g_variant_lookup(props, "visible", "b", &visible);
    if (visible) labels.push_back(StringOf(props, "label"));
    if (StringOf(props, "label") == "Exit") exit_item = id;
    g_variant_unref(props);
    g_variant_unref(item);
    g_variant_unref(child);
  }
  g_variant_unref(children);
  g_variant_unref(root);
  g_variant_unref(layout);
  EXPECT_EQ(labels, (std::vector<std::string>{"_Close options", "Exit"}));
  ASSERT_GE(exit_item, 0);

  // Chosen in the tray: the window hears it as the item's id.
  GVariant* answer = watcher.Call(name, menu, "com.canonical.dbusmenu", "Event",
                                  g_variant_new("(isvu)", exit_item, "clicked", g_variant_new_int32(0), 0u));
  if (answer) g_variant_unref(answer);
  ASSERT_TRUE(PumpUntil([&] { return window.Count(kMenuMessage) > 0; }));
  std::vector<Logged> chosen = window.Of(kMenuMessage);
  EXPECT_EQ(chosen[0].wParam, kTrayId);
  EXPECT_EQ(chosen[0].lParam, 100);
}


TEST_F(GtkTrayTest, WithAWatcherTheIconRegistersWithItsPictureTipAndMenu) {
  FakeWatcher watcher;
  ASSERT_TRUE(watcher.Ready());
  AddIcon();
  ASSERT_TRUE(PumpUntil([&] { return !watcher.Items().empty() && IsTrayIconShown(window.hwnd, kTrayId); }));
  auto [name, path] = watcher.Items().front();
  ExpectCompleteItem(watcher, name, path, window);
}

// As when the indicator missed the watcher: the icon is offered again, whole.
TEST_F(GtkTrayTest, AnIconTheWatcherDidNotTakeIsOfferedAgain) {
  FakeWatcher watcher(1);
  ASSERT_TRUE(watcher.Ready());
  AddIcon();
  ASSERT_TRUE(PumpUntil([&] { return watcher.Items().size() == 2 && IsTrayIconShown(window.hwnd, kTrayId); }));
  auto [name, path] = watcher.Items().back();
  EXPECT_NE(path, watcher.Items().front().second);
  ExpectCompleteItem(watcher, name, path, window);
}

TEST_F(GtkTrayTest, WithoutAWatcherTheFallbackIconShowsInTheTrayUntilAWatcherComes) {
  XTray tray;
  ASSERT_TRUE(tray.Start());
  AddIcon();
  // No watcher: only an icon docked in the X11 tray counts as shown.
  ASSERT_TRUE(PumpUntil([&] { return IsTrayIconShown(window.hwnd, kTrayId) != 0; }));

  FakeWatcher watcher;
  ASSERT_TRUE(watcher.Ready());
  ASSERT_TRUE(PumpUntil([&] { return !watcher.Items().empty(); }));
  EXPECT_TRUE(IsTrayIconShown(window.hwnd, kTrayId));
}

}  // namespace
}  // namespace Velum::Testing

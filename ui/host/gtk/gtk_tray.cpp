// GtkBackend: the tray icon.
//
// The icon is a StatusNotifierItem (through the application-indicator
// library), which desktops show in their panels: KDE, GNOME with its
// AppIndicator extension, XFCE, Wayland sessions. Such a tray opens the
// icon's menu itself -- the items SetTrayIconMenu gave -- and reports the
// chosen item. Where no StatusNotifierWatcher runs, the library falls back,
// and the fallback here is the X11 status icon of before, which passes every
// click on to the program. The library decides when to fall back and when to
// return (a watcher may come and go); the two hooks below only make and drop
// the fallback icon.
//
// The library looks for a watcher and for its own bus connection at once and
// may find the watcher first; it then never registers, nor falls back, and
// the program has no icon at all. A busy machine makes that likely. So an
// indicator that has neither registered nor fallen back a while after it was
// offered is made again, at growing intervals. Threads: the UI thread.
#include <libayatana-appindicator/app-indicator.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "ui/host/gtk/gtk_backend.h"
#include "ui/text.h"

namespace Velum::Host {

struct GtkBackend::Tray {
  GtkBackend* backend = nullptr;
  HWND hwnd = nullptr;
  UINT id = 0;
  AppIndicator* indicator = nullptr;  // owned reference
  GtkWidget* menu = nullptr;          // owned reference; the indicator holds its own
  std::vector<TrayMenuItem> items;    // what the menu shows
  GtkStatusIcon* fallback = nullptr;  // while the library falls back; the library holds it
  GdkPixbuf* picture = nullptr;       // owned; the icon's picture, null without one
  std::string tip;
  std::string pictureName;            // the indicator's picture by icon name (PictureFile), empty without one
  unsigned serial = 0;                // names each picture file anew, so trays read it again
  bool registered = false;            // a watcher took the indicator
  guint check = 0;                    // the source of the next CheckTray, or 0
  guint checkDelay = 0;               // seconds from an offer to its check
};

namespace {

constexpr char kTrayKey[] = "velum-tray";
constexpr char kItemKey[] = "velum-item";
constexpr char kNoPictureIcon[] = "application-x-executable";
constexpr char kPictureType[] = "png";  // the file type trays read by icon name
// A watcher takes an indicator within milliseconds; one not taken (nor fallen
// back) after this long is made again, and the wait doubles each time.
constexpr guint kFirstCheckSeconds = 3;
constexpr guint kLastCheckSeconds = 60;

// The indicator type: the library's, with the fallback made here.
struct VelumIndicator {
  AppIndicator parent;
};
struct VelumIndicatorClass {
  AppIndicatorClass parent_class;
};

G_DEFINE_TYPE(VelumIndicator, velum_indicator, APP_INDICATOR_TYPE)

void velum_indicator_class_init(VelumIndicatorClass* klass) {
  AppIndicatorClass* indicator = APP_INDICATOR_CLASS(klass);
  indicator->fallback = &GtkBackend::OnIndicatorFallback;
  indicator->unfallback = &GtkBackend::OnIndicatorUnfallback;
}

void velum_indicator_init(VelumIndicator*) {}

GtkBackend::Tray* TrayOf(AppIndicator* indicator) {
  return static_cast<GtkBackend::Tray*>(g_object_get_data(G_OBJECT(indicator), kTrayKey));
}

// The program's name names its indicators (and its windows' class).
std::string ProgramName() {
  const char* name = g_get_prgname();
  return name != nullptr && *name != '\0' ? name : "velum";
}

// A private folder of this process for the pictures the tray reads.
std::string PictureFolder() {
  return std::string(g_get_user_runtime_dir()) + "/velum-tray-" + std::to_string(getpid());
}

bool MakePictureFolder() { return mkdir(PictureFolder().c_str(), 0700) == 0 || errno == EEXIST; }

// The file of a picture the tray reads by `name`.
std::string PictureFile(const std::string& name) { return PictureFolder() + "/" + name + "." + kPictureType; }

// A menu text with Windows mnemonics ("&File", "&&") in GTK's form ("_File", "&").
std::string MnemonicLabel(const std::u16string& text) {
  std::string utf8 = Utf16ToUtf8(text), out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    char c = utf8[i];
    if (c == '_') {
      out += "__";
    } else if (c == '&' && i + 1 < utf8.size() && utf8[i + 1] == '&') {
      out += '&';
      ++i;
    } else if (c == '&') {
      out += '_';
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

G_GNUC_BEGIN_IGNORE_DEPRECATIONS

bool GtkBackend::SetTrayIcon(HWND hwnd, UINT id, const TrayIconState* state) {
  auto key = std::make_pair(hwnd, id);
  auto it = m_tray.find(key);
  if (!state) {
    if (it != m_tray.end()) {
      Tray* tray = it->second;
      m_tray.erase(it);
      RemoveTray(tray);
    }
    return true;
  }
  Tray* tray;
  bool created = it == m_tray.end();
  if (created) {
    tray = new Tray;
    tray->backend = this;
    tray->hwnd = hwnd;
    tray->id = id;
    tray->checkDelay = kFirstCheckSeconds;
    MakeIndicator(tray);
    m_tray[key] = tray;
  } else {
    tray = it->second;
  }
  UpdateTray(tray, *state);
  if (created) OfferIndicator(tray);
  return true;
}

void GtkBackend::MakeIndicator(Tray* tray) {
  // Trays keep an indicator's name: the first keeps the program's, later ones
  // (the library may still hold an earlier one) are numbered.
  std::string indicatorId = ProgramName();
  if (m_trayCount++ > 0) indicatorId += "-" + std::to_string(m_trayCount);
  tray->indicator = APP_INDICATOR(g_object_new(velum_indicator_get_type(), "id", indicatorId.c_str(), "category",
                                               "ApplicationStatus", nullptr));
  // The library falls back from the main loop at the earliest, so the tray is
  // known to the hooks before they can run.
  g_object_set_data(G_OBJECT(tray->indicator), kTrayKey, tray);
  g_signal_connect(tray->indicator, "connection-changed", G_CALLBACK(OnIndicatorConnection), tray);
  tray->menu = gtk_menu_new();
  g_object_ref_sink(tray->menu);
  tray->registered = false;
}

void GtkBackend::OfferIndicator(Tray* tray) {
  // The menu completes what the library needs to offer the indicator.
  app_indicator_set_menu(tray->indicator, GTK_MENU(tray->menu));
  app_indicator_set_status(tray->indicator, APP_INDICATOR_STATUS_ACTIVE);
  tray->check = g_timeout_add_seconds(tray->checkDelay, &GtkBackend::CheckTray, tray);
}

void GtkBackend::DropIndicator(Tray* tray) {
  if (tray->check != 0) g_source_remove(tray->check);
  tray->check = 0;
  // The hooks may still run while the library lets go; they find no tray.
  g_object_set_data(G_OBJECT(tray->indicator), kTrayKey, nullptr);
  g_signal_handlers_disconnect_by_data(tray->indicator, tray);
  if (tray->fallback) {
    g_signal_handlers_disconnect_by_data(tray->fallback, tray);
    gtk_status_icon_set_visible(tray->fallback, FALSE);
    tray->fallback = nullptr;  // the library drops it through the unfallback hook
  }
  app_indicator_set_status(tray->indicator, APP_INDICATOR_STATUS_PASSIVE);
  g_object_unref(tray->indicator);
  tray->indicator = nullptr;
  // The library may keep the menu a while longer: its items stop reporting.
  GList* children = gtk_container_get_children(GTK_CONTAINER(tray->menu));
  for (GList* child = children; child; child = child->next) g_signal_handlers_disconnect_by_data(child->data, tray);
  g_list_free(children);
  g_object_unref(tray->menu);
  tray->menu = nullptr;
  tray->registered = false;
}

gboolean GtkBackend::CheckTray(gpointer data) {
  auto* tray = static_cast<Tray*>(data);
  tray->check = 0;
  if (tray->registered || tray->fallback) return G_SOURCE_REMOVE;
  GtkBackend* backend = tray->backend;
  backend->DropIndicator(tray);
  backend->MakeIndicator(tray);
  backend->ShowPicture(tray);
  backend->FillMenu(tray);
  tray->checkDelay = std::min(tray->checkDelay * 2, kLastCheckSeconds);
  backend->OfferIndicator(tray);
  return G_SOURCE_REMOVE;
}

void GtkBackend::UpdateTray(Tray* tray, const TrayIconState& state) {
  tray->tip = Utf16ToUtf8(state.tip);
  if (tray->picture) g_object_unref(tray->picture);
  tray->picture = nullptr;
  if (state.icon) {
    tray->picture = gdk_pixbuf_get_from_surface(state.icon, 0, 0, cairo_image_surface_get_width(state.icon),
                                                cairo_image_surface_get_height(state.icon));
  }

  // The indicator's picture is a file the tray reads by name.
  std::string previous = tray->pictureName;
  tray->pictureName.clear();
  if (tray->picture && MakePictureFolder()) {
    std::string name = ProgramName() + "-tray-" + std::to_string(tray->id) + "-" + std::to_string(++tray->serial);
    if (gdk_pixbuf_save(tray->picture, PictureFile(name).c_str(), kPictureType, nullptr, nullptr)) {
      tray->pictureName = name;
    }
  }
  ShowPicture(tray);
  if (!previous.empty() && previous != tray->pictureName) unlink(PictureFile(previous).c_str());

  if (state.menu != tray->items) {
    tray->items = state.menu;
    FillMenu(tray);
  }

  if (tray->fallback) {
    if (tray->picture) gtk_status_icon_set_from_pixbuf(tray->fallback, tray->picture);
    gtk_status_icon_set_tooltip_text(tray->fallback, tray->tip.c_str());
  }
}

void GtkBackend::ShowPicture(Tray* tray) {
  if (!tray->pictureName.empty()) {
    app_indicator_set_icon_theme_path(tray->indicator, PictureFolder().c_str());
    app_indicator_set_icon_full(tray->indicator, tray->pictureName.c_str(), tray->tip.c_str());
  } else {
    app_indicator_set_icon_full(tray->indicator, kNoPictureIcon, tray->tip.c_str());
  }
  app_indicator_set_title(tray->indicator, tray->tip.c_str());
}

void GtkBackend::FillMenu(Tray* tray) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(tray->menu));
  for (GList* child = children; child; child = child->next) gtk_widget_destroy(GTK_WIDGET(child->data));
  g_list_free(children);
  for (const TrayMenuItem& entry : tray->items) {
    GtkWidget* item = gtk_menu_item_new_with_mnemonic(MnemonicLabel(entry.text).c_str());
    g_object_set_data(G_OBJECT(item), kItemKey, GUINT_TO_POINTER(entry.id));
    g_signal_connect(item, "activate", G_CALLBACK(OnTrayMenuItem), tray);
    gtk_menu_shell_append(GTK_MENU_SHELL(tray->menu), item);
    gtk_widget_show(item);
  }
}

void GtkBackend::RemoveTray(Tray* tray) {
  DropIndicator(tray);
  if (tray->picture) g_object_unref(tray->picture);
  if (!tray->pictureName.empty()) {
    unlink(PictureFile(tray->pictureName).c_str());
    if (m_tray.empty()) rmdir(PictureFolder().c_str());
  }
  delete tray;
}

bool GtkBackend::IsTrayIconShown(HWND hwnd, UINT id) {
  auto it = m_tray.find(std::make_pair(hwnd, id));
  if (it == m_tray.end()) return false;
  const Tray* tray = it->second;
  return tray->registered || (tray->fallback && gtk_status_icon_is_embedded(tray->fallback));
}

GtkStatusIcon* GtkBackend::OnIndicatorFallback(AppIndicator* indicator) {
  Tray* tray = TrayOf(indicator);
  if (!tray) return nullptr;
  GtkStatusIcon* icon = gtk_status_icon_new();
  g_signal_connect(icon, "button-press-event", G_CALLBACK(OnTrayButton), tray);
  g_signal_connect(icon, "button-release-event", G_CALLBACK(OnTrayButton), tray);
  if (tray->picture) gtk_status_icon_set_from_pixbuf(icon, tray->picture);
  gtk_status_icon_set_tooltip_text(icon, tray->tip.c_str());
  gtk_status_icon_set_visible(icon, TRUE);
  tray->fallback = icon;
  return icon;
}

void GtkBackend::OnIndicatorUnfallback(AppIndicator* indicator, GtkStatusIcon* icon) {
  if (!icon) return;
  Tray* tray = TrayOf(indicator);
  if (tray && tray->fallback == icon) {
    g_signal_handlers_disconnect_by_data(icon, tray);
    tray->fallback = nullptr;
  }
  gtk_status_icon_set_visible(icon, FALSE);
  g_object_unref(icon);
}

G_GNUC_END_IGNORE_DEPRECATIONS

void GtkBackend::OnIndicatorConnection(AppIndicator*, gboolean connected, gpointer data) {
  static_cast<Tray*>(data)->registered = connected;
}

void GtkBackend::OnTrayMenuItem(GtkMenuItem* item, gpointer data) {
  auto* tray = static_cast<Tray*>(data);
  UINT chosen = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(item), kItemKey));
  tray->backend->m_sink->OnTrayMenuItem(tray->hwnd, tray->id, chosen);
}

gboolean GtkBackend::OnTrayButton(GtkStatusIcon*, GdkEventButton* e, gpointer data) {
  auto* tray = static_cast<Tray*>(data);
  if (e->type != GDK_BUTTON_PRESS && e->type != GDK_BUTTON_RELEASE) return TRUE;
  MouseButton button = e->button == 1 ? MouseButton::Left : e->button == 3 ? MouseButton::Right
                     : e->button == 2 ? MouseButton::Middle : MouseButton::None;
  if (button == MouseButton::None) return TRUE;
  tray->backend->m_sink->OnTrayButton(tray->hwnd, tray->id, button, e->type == GDK_BUTTON_PRESS, e->time);
  return TRUE;
}

}  // namespace Velum::Host

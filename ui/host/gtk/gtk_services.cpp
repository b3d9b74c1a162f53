// GtkBackend: monitors, clipboard, file dialogs and message boxes.
#include <glib/gstdio.h>

#include <algorithm>

#include "ui/host/gtk/gtk_backend.h"
#include "ui/text.h"

namespace Velum::Host {

// One open file dialog or message box, from its Start call until FinishDialog. It is
// heap-allocated, listed in m_dialogs and passed as the "response" signal's data. FinishDialog
// treats a Dialog that has a fileDone as a file dialog and any other as a message box.
struct GtkBackend::Dialog {
  GtkBackend* backend = nullptr;
  GtkWidget* widget = nullptr;
  // When set, FinishDialog appends defaultExtension and asks before replacing an existing file.
  bool save = false;
  std::u16string defaultExtension;
  // The low four bits choose both the buttons and the answer reported when the desktop closes the
  // box.
  UINT style = 0;  // message boxes
  std::function<void(std::u16string)> fileDone;
  std::function<void(int)> boxDone;
};

namespace {

// A GdkRectangle gives width and height, while RECT takes exclusive right and bottom edges; {10,
// 20, 100, 50} becomes {10, 20, 110, 70}.
RECT ToRect(const GdkRectangle& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }

// Appends the extension only when the last path component has no dot. For example,
// "/home/a.b/report" with "txt" becomes "/home/a.b/report.txt" because its dot is before the last
// slash, while "/tmp/r.csv" stays as it is.
std::u16string WithExtension(const std::u16string& path, const std::u16string& extension) {
  if (extension.empty()) return path;
  size_t slash = path.find_last_of(u'/');
  size_t dot = path.find_last_of(u'.');
  if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash)) return path;
  return path + u'.' + extension;
}

// gtk_dialog_run runs a nested main loop until the user answers. Only Yes counts as consent, so
// closing the question means "no".
bool AskReplace(GtkWidget* parent, const std::string& name) {
  GtkWidget* ask = gtk_message_dialog_new(GTK_WINDOW(parent), GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION,
                                          GTK_BUTTONS_YES_NO, "A file named \"%s\" already exists. Replace it?",
                                          name.c_str());
  int answer = gtk_dialog_run(GTK_DIALOG(ask));
  gtk_widget_destroy(ask);
  return answer == GTK_RESPONSE_YES;
}

}  // namespace

// ---------------------------------------------------------------------------
// Monitors and clipboard
// ---------------------------------------------------------------------------

std::vector<Monitor> GtkBackend::Monitors() {
  // Returns an empty list when there is no default display.
  std::vector<Monitor> out;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return out;
  int n = gdk_display_get_n_monitors(display);
  for (int i = 0; i < n; ++i) {
    GdkMonitor* m = gdk_display_get_monitor(display, i);
    GdkRectangle area, work;
    gdk_monitor_get_geometry(m, &area);
    gdk_monitor_get_workarea(m, &work);
    Monitor mon;
    mon.area = ToRect(area);
    mon.work = ToRect(work);
    mon.primary = gdk_monitor_is_primary(m);
    out.push_back(mon);
  }
  // When GDK marks no monitor as primary, the first one is marked, so any non-empty result has at
  // least one primary monitor.
  if (!out.empty() && std::none_of(out.begin(), out.end(), [](const Monitor& m) { return m.primary; })) {
    out.front().primary = true;
  }
  return out;
}

// The byte length of the UTF-8 text is passed along with it. The result is true once GTK has the
// text, false only when there is no clipboard.
bool GtkBackend::SetClipboardText(const std::u16string& text) {
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  if (!clipboard) return false;
  std::string utf8 = Utf16ToUtf8(text);
  // Not stored with a clipboard manager: that waits for its answer, and the
  // program is running while the text is used.
  gtk_clipboard_set_text(clipboard, utf8.c_str(), static_cast<gint>(utf8.size()));
  return true;
}

bool GtkBackend::GetClipboardText(std::u16string* text) {
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  if (!clipboard) return false;
  // Runs a nested main loop until the clipboard owner answers; the result is null when no text is
  // offered.
  gchar* utf8 = gtk_clipboard_wait_for_text(clipboard);
  *text = utf8 ? Utf8ToUtf16(utf8) : std::u16string();
  g_free(utf8);
  // Only the pointer's null-ness is tested here. The result is whether text was offered, and *text
  // is empty when it was not.
  return utf8 != nullptr;
}

// ---------------------------------------------------------------------------
// Dialogs
// ---------------------------------------------------------------------------

void GtkBackend::StartFileDialog(bool save, const FileDialogOptions& options, NativeWindow owner,
                                 std::function<void(std::u16string)> done) {
  // A null or unknown owner leaves the dialog without a parent window.
  GtkWindow* parent = nullptr;
  for (Native* n : m_windows) {
    if (n == owner) parent = GTK_WINDOW(n->window);
  }
  std::string title = options.title.empty() ? (save ? "Save As" : "Open") : Utf16ToUtf8(options.title);
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      title.c_str(), parent, save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
      GTK_RESPONSE_CANCEL, save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  // Each filter is a display name and a list of patterns separated by semicolons, such as
  // "*.txt;*.log".
  for (const auto& [name, patterns] : options.filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, Utf16ToUtf8(name).c_str());
    std::string list = Utf16ToUtf8(patterns);
    size_t start = 0;
    // "*.txt;*.log" yields "*.txt", then "*.log" from just past the ';', and then stops at npos.
    // Empty pieces from ";;" or a trailing ';' are skipped.
    while (start <= list.size()) {
      size_t end = list.find(';', start);
      std::string pattern = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!pattern.empty()) {
        gtk_file_filter_add_pattern(filter, pattern.c_str());
        // Windows matches patterns without regard to case.
        gchar* upper = g_ascii_strup(pattern.c_str(), -1);
        if (pattern != upper) gtk_file_filter_add_pattern(filter, upper);
        g_free(upper);
      }
      if (end == std::string::npos) break;
      start = end + 1;
    }
    gtk_file_chooser_add_filter(chooser, filter);
  }
  if (!options.initialFolder.empty()) gtk_file_chooser_set_current_folder(chooser, NativePath(options.initialFolder).c_str());
  if (!options.fileName.empty()) {
    std::string name = NativePath(options.fileName);
    // A save dialog's name field takes only a base name, so "/tmp/out.csv" shows "out.csv". An
    // open dialog preselects a file only when it is given a path containing a slash.
    if (save) {
      size_t slash = name.find_last_of('/');
      gtk_file_chooser_set_current_name(chooser, slash == std::string::npos ? name.c_str() : name.c_str() + slash + 1);
    } else if (name.find('/') != std::string::npos) {
      gtk_file_chooser_set_filename(chooser, name.c_str());
    }
  }
  // GTK confirms only the name as typed; FinishDialog checks the name after the default extension
  // is added.
  if (save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);

  // Owned through m_dialogs until FinishDialog deletes it.
  auto* d = new Dialog;
  d->backend = this;
  d->widget = dialog;
  d->save = save;
  d->defaultExtension = options.defaultExtension;
  d->fileDone = std::move(done);
  m_dialogs.push_back(d);
  // The unary + turns the captureless lambda into the plain function pointer that G_CALLBACK
  // needs.
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog*, gint response, gpointer data) {
                     auto* dialog = static_cast<Dialog*>(data);
                     dialog->backend->FinishDialog(dialog, response);
                   }),
                   d);
  // Returns at once; the result arrives later through done, called from FinishDialog.
  gtk_widget_show(dialog);
}

void GtkBackend::StartMessageBox(const std::u16string& text, const std::u16string& caption, UINT style,
                                 NativeWindow owner, std::function<void(int)> done) {
  GtkWindow* parent = nullptr;
  for (Native* n : m_windows) {
    if (n == owner) parent = GTK_WINDOW(n->window);
  }
  GtkMessageType type = GTK_MESSAGE_OTHER;
  // The high four bits choose the icon; 0 or any unlisted value gives GTK_MESSAGE_OTHER.
  switch (style & 0xF0) {
    case MB_ICONERROR: type = GTK_MESSAGE_ERROR; break;
    case MB_ICONQUESTION: type = GTK_MESSAGE_QUESTION; break;
    case MB_ICONWARNING: type = GTK_MESSAGE_WARNING; break;
    case MB_ICONINFORMATION: type = GTK_MESSAGE_INFO; break;
    default: break;
  }
  GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, type, GTK_BUTTONS_NONE, "%s",
                                             Utf16ToUtf8(text).c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), Utf16ToUtf8(caption).c_str());
  // Any button style not listed, MB_OK included, gets a single OK button.
  switch (style & 0x0F) {
    case MB_OKCANCEL:
      gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_OK", GTK_RESPONSE_OK, "_Cancel", GTK_RESPONSE_CANCEL, nullptr);
      break;
    case MB_YESNO:
      gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Yes", GTK_RESPONSE_YES, "_No", GTK_RESPONSE_NO, nullptr);
      break;
    case MB_YESNOCANCEL:
      gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Yes", GTK_RESPONSE_YES, "_No", GTK_RESPONSE_NO, "_Cancel",
                             GTK_RESPONSE_CANCEL, nullptr);
      break;
    default:
      gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_OK", GTK_RESPONSE_OK, nullptr);
      break;
  }
  auto* d = new Dialog;
  d->backend = this;
  d->widget = dialog;
  d->style = style;
  d->boxDone = std::move(done);
  m_dialogs.push_back(d);
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog*, gint response, gpointer data) {
                     auto* dialog = static_cast<Dialog*>(data);
                     dialog->backend->FinishDialog(dialog, response);
                   }),
                   d);
  gtk_widget_show(dialog);
}

void GtkBackend::FinishDialog(Dialog* d, int response) {
  if (d->fileDone) {
    std::u16string path;
    if (response == GTK_RESPONSE_ACCEPT) {
      // The name is in the filesystem's encoding. If conversion to UTF-8 fails, path stays empty,
      // which reports the same as Cancel.
      gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d->widget));
      if (name) {
        gchar* utf8 = g_filename_to_utf8(name, -1, nullptr, nullptr, nullptr);
        if (utf8) path = Utf8ToUtf16(utf8);
        g_free(utf8);
        g_free(name);
      }
      if (d->save && !path.empty()) {
        std::u16string full = WithExtension(path, d->defaultExtension);
        // The chooser confirmed the name as typed; the added extension may name another file.
        if (full != path && g_file_test(NativePath(full).c_str(), G_FILE_TEST_EXISTS)) {
          std::string base = NativePath(full.substr(full.find_last_of(u'/') + 1));
          // d stays in m_dialogs with its widget, so the next response runs FinishDialog again.
          if (!AskReplace(d->widget, base)) return;  // the dialog stays open
        }
        path = full;
      }
    }
    // done is moved out before d is deleted and runs last, after the widget is destroyed and d is
    // unlisted, so it may start another dialog without seeing this one.
    auto done = std::move(d->fileDone);
    m_dialogs.erase(std::remove(m_dialogs.begin(), m_dialogs.end(), d), m_dialogs.end());
    gtk_widget_destroy(d->widget);
    delete d;
    done(path);
    return;
  }
  int answer;
  UINT buttons = d->style & 0x0F;
  switch (response) {
    case GTK_RESPONSE_OK: answer = IDOK; break;
    case GTK_RESPONSE_YES: answer = IDYES; break;
    case GTK_RESPONSE_NO: answer = IDNO; break;
    case GTK_RESPONSE_CANCEL: answer = IDCANCEL; break;
    default:  // closed by the desktop
      // For example, closing an MB_YESNO box gives IDNO, closing an MB_OK box gives IDOK, and
      // closing any other gives IDCANCEL.
      answer = buttons == MB_OK ? IDOK : buttons == MB_YESNO ? IDNO : IDCANCEL;
      break;
  }
  auto done = std::move(d->boxDone);
  m_dialogs.erase(std::remove(m_dialogs.begin(), m_dialogs.end(), d), m_dialogs.end());
  gtk_widget_destroy(d->widget);
  delete d;
  done(answer);
}

// Cancels the newest dialog first. Cancel never reaches AskReplace, so each FinishDialog call
// removes its dialog and the loop ends; file dialogs report an empty path. Dialogs started from a
// done callback during the loop are cancelled as well.
void GtkBackend::CancelDialogs() {
  while (!m_dialogs.empty()) {
    Dialog* d = m_dialogs.back();
    FinishDialog(d, GTK_RESPONSE_CANCEL);
  }
}

}  // namespace Velum::Host

/*
 * Runs the profile and macro import and export commands. Each asks for a path with the desktop's
 * file dialog and returns at once when the path comes back empty. Otherwise it runs the matching
 * Orvane transfer function on a worker thread through RunBesideWindow while the wait dialog shows,
 * then picks a message box text from the result's status. FileFaultText turns a refused file's
 * status into a specific text, or falls back to the invalid-profile or invalid-macro text. A
 * successful profile import also makes the new profile current through the host; a macro import
 * selects nothing.
 */
#include "app/pages/exchange_commands.h"

#include <atomic>
#include <functional>
#include <thread>

#include "app/c_ui_message_box.h"
#include "app/pages/page_host.h"
#include "app/wait_dlg.h"
#include "files/language_texts.h"
#include "store/macro_store.h"
#include "ui/host/shell_services.h"
#include "ui/host/window_system.h"

namespace Orvane {
namespace {

// Texts of section KB.DIALOG.
constexpr int kImportProfileTitle = 26;
constexpr int kExportProfileTitle = 27;
constexpr int kProfilePrefix = 65;
constexpr int kInvalidProfile = 294;
constexpr int kListFull = 295;
constexpr int kMacroPrefix = 331;
constexpr int kNoMacroSelected = 540;
constexpr int kImportMacroTitle = 607;
constexpr int kExportMacroTitle = 608;
constexpr int kInvalidMacro = 619;
constexpr int kUnreadable = 1501;
constexpr int kTooLarge = 1502;
constexpr int kTooDeep = 1503;
constexpr int kTooMany = 1504;
constexpr int kOutOfRange = 1505;
constexpr int kBadText = 1506;
constexpr int kBadFileName = 1507;
constexpr int kStoreFault = 1508;
constexpr int kNotSaved = 1509;
constexpr int kNoProfileSelected = 1510;
constexpr int kProfileSaveFilter = 1511;
constexpr int kProfileOpenFilter = 1512;
constexpr int kMacroSaveFilter = 1513;
constexpr int kMacroOpenFilter = 1514;
constexpr int kLeftOut = 1517;

std::u16string Text(int id) { return GetText(kDialogSection, id); }

// Runs `job` on a thread of its own while the window thread shows the wait
// dialog, and returns when the job has ended. The job closes the dialog
// itself; when something else closed it first (a rescan closes popups), the
// window stays disabled and its messages are handled until the job ends.
void RunBesideWindow(PageHost& host, const std::function<void()>& job) {
  // Atomic because the worker sets it while the window thread polls it. The lambda captures these
  // locals by reference, which holds because worker.join() runs before the function returns on
  // both paths.
  std::atomic<bool> done{false};
  std::thread worker([&] {
    job();
    done = true;
    CloseWaitDialog();
  });
  host.ShowWaitDialog();
  // The wait dialog can return before the job has ended, when something else closed it. The window
  // thread then runs its own message loop until done turns true.
  if (!done) {
    Velum::HWND owner = host.OwnerWindow();
    // The owner is disabled only when it was enabled, and re-enabled only then, so a window that
    // was already disabled stays so.
    bool enabled = owner != nullptr && Velum::IsWindowEnabled(owner);
    if (enabled) Velum::EnableWindow(owner, FALSE);
    bool quit = false;
    int quit_code = 0;
    while (!done) {
      Velum::MSG msg;
      // Once WM_QUIT has been taken, no more messages are pulled. The loop only waits for the job,
      // so the quit is not swallowed by further dispatching.
      while (!quit && Velum::PeekMessage(&msg, nullptr, 0, 0, Velum::PM_REMOVE)) {
        if (msg.message == Velum::WM_QUIT) {
          quit = true;  // handed on once the job is over
          quit_code = static_cast<int>(msg.wParam);
          break;
        }
        Velum::TranslateMessage(&msg);
        Velum::DispatchMessage(&msg);
      }
      // Between batches the thread waits instead of spinning; done is checked again after each
      // wait.
      if (!done) Velum::WaitMessage(10);
    }
    if (enabled) Velum::EnableWindow(owner, TRUE);
    // The quit is posted again only after the window is re-enabled, so the outer loop still ends
    // with the original exit code.
    if (quit) Velum::PostQuitMessage(quit_code);
  }
  // The join runs on both paths; result and the captured locals must outlive the worker.
  worker.join();
}

// A name the save dialog proposes: the item's name without the characters
// a file name cannot hold.
std::u16string FileNameFor(std::u16string name) {
  // Slashes, backslashes and control characters become underscores, so "Game/Work" becomes
  // "Game_Work.xml". An empty name stays empty, so the dialog proposes no file name.
  for (char16_t& c : name) {
    if (c == u'/' || c == u'\\' || c < 0x20) c = u'_';
  }
  return name.empty() ? name : name + u".xml";
}

}  // namespace

// Each size, depth, count, range or text fault has its own message. kNotExchangeFile and kOk both
// fall through to `invalid`, so a file that is no exchange file gets the invalid-profile or
// invalid-macro text.
int ExchangeCommands::FileFaultText(const ExchangeResult& file, int invalid) const {
  switch (file.status) {
    case ExchangeStatus::kUnreadable:
      return kUnreadable;
    case ExchangeStatus::kTooLarge:
      return kTooLarge;
    case ExchangeStatus::kTooDeep:
      return kTooDeep;
    case ExchangeStatus::kTooMany:
      return kTooMany;
    case ExchangeStatus::kOutOfRange:
      return kOutOfRange;
    case ExchangeStatus::kBadText:
      return kBadText;
    case ExchangeStatus::kNotExchangeFile:
    case ExchangeStatus::kOk:
      break;
  }
  return invalid;
}

// Both ids are texts of the KB.DIALOG section, read through Text at the moment of the call.
void ExchangeCommands::Tell(int title, int text) {
  host_.ShowMessageBox(Text(title), Text(text), CUIMessageBox::kStyleOk);
}

std::u16string ExchangeCommands::AskSavePath(int title, int filter, const std::u16string& name) {
  Velum::FileDialogOptions options;
  options.owner = host_.OwnerWindow();
  options.title = Text(title);
  // The only filter offered is *.xml, and the save dialog adds the xml extension when the user
  // types none.
  options.filters = {{Text(filter), u"*.xml"}};
  options.defaultExtension = u"xml";
  options.fileName = FileNameFor(name);
  return Velum::GetSaveFileName(options);
}

std::u16string ExchangeCommands::AskOpenPath(int title, int filter) {
  Velum::FileDialogOptions options;
  options.owner = host_.OwnerWindow();
  options.title = Text(title);
  options.filters = {{Text(filter), u"*.xml"}};
  return Velum::GetOpenFileName(options);
}

// ---------------------------------------------------------------------------
// Profiles
// ---------------------------------------------------------------------------

bool ExchangeCommands::ExportProfile(int32_t profile, const std::u16string& display_name) {
  // A value of 0 or less means no list item is selected; no file dialog opens.
  if (profile <= 0) {
    Velum::MessageBox(host_.OwnerWindow(), Text(kNoProfileSelected), Text(kExportProfileTitle), Velum::MB_OK);
    return false;
  }
  std::u16string path = AskSavePath(kExportProfileTitle, kProfileSaveFilter, display_name);
  if (path.empty()) return false;
  ExchangeResult result;
  // result is written on the worker thread and read only after RunBesideWindow has joined it.
  RunBesideWindow(host_, [&] { result = Orvane::ExportProfile(profile, display_name, path); });
  if (!result.ok()) Tell(kExportProfileTitle, kNotSaved);
  return result.ok();
}

ProfileImport ExchangeCommands::ImportProfile() {
  ProfileImport result;
  // Starts as kCancelled, so an empty path returns that status with nothing imported.
  result.status = TransferStatus::kCancelled;
  std::u16string path = AskOpenPath(kImportProfileTitle, kProfileOpenFilter);
  if (path.empty()) return result;
  // The prefix is read on the window thread before the job starts; only the copy goes to the
  // worker.
  const std::u16string prefix = Text(kProfilePrefix);
  RunBesideWindow(host_, [&] { result = Orvane::ImportProfile(path, prefix); });
  switch (result.status) {
    case TransferStatus::kCancelled:
      break;
    case TransferStatus::kOk:
      // Selected in the store already; current now, shown on every page.
      host_.SwitchProfile(result.profile);
      if (result.left_out > 0) Tell(kImportProfileTitle, kLeftOut);
      break;
    case TransferStatus::kFileFault:
      Tell(kImportProfileTitle, FileFaultText(result.file, kInvalidProfile));
      break;
    case TransferStatus::kBadFileName:
      Tell(kImportProfileTitle, kBadFileName);
      break;
    case TransferStatus::kListFull:
      // A full list is reported under the profile prefix text as its title, not the import title.
      Tell(kProfilePrefix, kListFull);
      break;
    case TransferStatus::kStoreFault:
      Tell(kImportProfileTitle, kStoreFault);
      break;
  }
  return result;
}

// ---------------------------------------------------------------------------
// Macros
// ---------------------------------------------------------------------------

bool ExchangeCommands::ExportMacro(int32_t macro_id) {
  if (macro_id <= 0) {
    Velum::MessageBox(host_.OwnerWindow(), Text(kNoMacroSelected), Text(kExportMacroTitle), Velum::MB_OK);
    return false;
  }
  MacroRecord macro;
  // When GetMacro fails, the dialog proposes no file name, since FileNameFor keeps an empty name
  // empty.
  std::u16string path = AskSavePath(kExportMacroTitle, kMacroSaveFilter, GetMacro(macro_id, macro) ? macro.name : u"");
  if (path.empty()) return false;
  ExchangeResult result;
  RunBesideWindow(host_, [&] { result = Orvane::ExportMacro(macro_id, path); });
  if (!result.ok()) Tell(kExportMacroTitle, kNotSaved);
  return result.ok();
}

MacroImport ExchangeCommands::ImportMacro() {
  MacroImport result;
  result.status = TransferStatus::kCancelled;
  std::u16string path = AskOpenPath(kImportMacroTitle, kMacroOpenFilter);
  if (path.empty()) return result;
  const std::u16string prefix = Text(kMacroPrefix);
  RunBesideWindow(host_, [&] { result = Orvane::ImportMacro(path, prefix); });
  // kOk and kCancelled show nothing. A full list and a store fault share the store-fault text
  // here, unlike the profile import.
  switch (result.status) {
    case TransferStatus::kOk:
    case TransferStatus::kCancelled:
      break;
    case TransferStatus::kFileFault:
      Tell(kImportMacroTitle, FileFaultText(result.file, kInvalidMacro));
      break;
    case TransferStatus::kBadFileName:
      Tell(kImportMacroTitle, kBadFileName);
      break;
    case TransferStatus::kListFull:
    case TransferStatus::kStoreFault:
      Tell(kImportMacroTitle, kStoreFault);
      break;
  }
  return result;
}

}  // namespace Orvane

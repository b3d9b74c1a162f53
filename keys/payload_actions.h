// PayloadActions: what keys of types 8 to 11 do, carried out from the extra
// payload row (t_key_otherdata) that the assignment's macro_value names.
//
// | type | payload                 | action                                                  |
// |------|-------------------------|---------------------------------------------------------|
// | 8    | param = program path    | the shell opens it                                      |
// | 9    | macro_desc = address    | "www." is put in front unless it has it (or a scheme);  |
// |      |                         | the shell opens it                                      |
// | 10   | macro_desc = text       | the text goes on the clipboard, Ctrl+V is typed (V held |
// |      |                         | 100 ms), then the clipboard is emptied                  |
// | 11   | param = profile id      | the main window switches to that profile                |
//
// Threads: Run may be called from any thread but the window thread: the text
// action waits while the focused program fetches the clipboard, which the
// window thread serves. The services say which thread they need.
#pragma once

#include <functional>
#include <string>

#include "keys/pause_clock.h"

namespace Orvane {

class Shell;

// The clipboard, which belongs to the window thread; implementations post to it.
class ClipboardAccess {
 public:
  virtual ~ClipboardAccess() = default;
  // Replaces the clipboard with Unicode text; returns once it is there. False
  // when the clipboard could not be set.
  virtual bool SetClipboardText(const std::u16string& text) = 0;
};

struct PayloadServices {
  Shell* shell = nullptr;
  ClipboardAccess* clipboard = nullptr;
  // Types one keyboard usage down or up as a key event of the system.
  std::function<void(int usage, bool down)> inject_key;
  // Makes the profile current and applies its assignments (the main window).
  std::function<void(int profile)> switch_profile;
  PauseClock* clock = &SystemPauseClock();
};

class PayloadActions {
 public:
  static constexpr int kPasteHoldMs = 100;

  explicit PayloadActions(PayloadServices services) : services_(std::move(services)) {}

  // Reads the payload row and carries out its action; false when there was
  // nothing to do (no row, an empty text, a service missing or failing).
  bool Run(int payload_id);

  bool OpenProgram(const std::u16string& path);
  bool OpenWebPage(const std::u16string& address);
  bool TypeText(const std::u16string& text);
  bool SwitchProfile(const std::u16string& profile);

  // The address the shell opens for a web page payload: "www.%s" of it unless
  // it contains "www." already, names a scheme ("https://...") or is empty.
  static std::u16string WebAddress(const std::u16string& address);

 private:
  PayloadServices services_;
};

}  // namespace Orvane

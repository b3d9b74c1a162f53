// Startup: who the program is and what it needs before its main window opens.
//
// In order: the application name from config.xml, the single instance, the
// interface language, the toolkit's instance, the data folders. Runs once, on
// the UI thread, before any window exists.
#pragma once

#include <memory>

#include "app/outside_message.h"

namespace Orvane {

class InstanceChannel;

class Startup {
 public:
  enum class Outcome {
    kRun,             // this is the one instance: go on to the main window
    kAlreadyRunning,  // another instance was asked to come forward; exit 0
  };

  Startup();
  ~Startup();
  Startup(const Startup&) = delete;
  Startup& operator=(const Startup&) = delete;

  // user_ui_language: the system's interface language, used on a first run.
  Outcome Run(int user_ui_language);

  // Outside messages received by this instance; the main window sets the sink.
  OutsideMessageRouter& router() { return router_; }
  // Ends listening for other programs, after the answer to a message being
  // handled has gone out (so that a sender of the exit message hears "ok"
  // before this process ends).
  void StopListening();

 private:
  OutsideMessageRouter router_;
  std::unique_ptr<InstanceChannel> channel_;  // held for the whole run
};

}  // namespace Orvane

// RunMainWindow: the main window from creation to its close.
//
// Creates the window with the application name as its text, popup style and
// the rectangle (0, 0, 1280, 720), centres it and runs it modally. The exit
// paths end the process with code 0 from inside (MainWindowParts::EndProcess);
// a window closed in any other way returns here. UI thread.
#pragma once

namespace Orvane {

class MainWindowParts;
class OutsideMessageRouter;

// 1 when the window closed; 3 when it could not be created (no display).
int RunMainWindow(MainWindowParts& parts, OutsideMessageRouter& router);

}  // namespace Orvane

// LightSender: how the light page's changes reach the keyboard.
//
// The page stores every change at once; the worker's lighting command (7)
// reads the stored row when it runs, so one command 7 that still waits in the
// queue carries every change made before it runs. Hence:
//
//   send          a command 7 (8) waits            none waits
//   quiet         nothing                          queue 7
//   with dialog   nothing                          queue 7, then the wait dialog
//   effect        the effect flagged for selection queue 7, then the wait dialog
//   key colours   nothing                          queue 8, then the wait dialog
//
// A change the user is still making -- a slider or the colour wheel being
// dragged, a number being typed -- is held: stored and shown at once, sent
// when the user lets go (Release). Sending in the middle would end the
// gesture: the wait dialog takes the window, and the worker disables the
// window while it talks to the keyboard.
//
// Window thread only.
#pragma once

#include "app/worker_command.h"

namespace Orvane {

class PageHost;

class LightSender {
 public:
  explicit LightSender(PageHost& host) : host_(host) {}

  void Quiet();
  void WithDialog();
  // The user chose an effect: the next lighting command selects it first.
  void Effect();
  // The custom key colours were stored.
  void KeyColours();
  // The user chose a custom colour slot (MainWindowState::light_sub_option):
  // below 200 the next lighting command selects that custom lighting.
  void CustomLighting();

  // A change is stored that goes out when the user lets go.
  void Hold() { held_ = true; }
  bool Held() const { return held_; }
  // Sends the held change, quietly or with the wait dialog; nothing when
  // nothing is held.
  void Release(bool with_dialog);

 private:
  bool Waiting(WorkerCommand command) const;
  // Queues the command unless one waits; true when it was queued.
  bool QueueOnce(WorkerCommand command);

  PageHost& host_;
  bool held_ = false;
};

}  // namespace Orvane

// PrivateBus: a D-Bus daemon of the test's own, on a socket in a scratch
// folder, with no services to start; stopped with the object. FakeLogind
// stands for the login manager on such a bus: it owns its name and announces
// sleep and wake-up.
#pragma once

#include <sys/types.h>

#include <string>

#include "support/scratch_folder.h"

typedef struct _GDBusConnection GDBusConnection;

namespace OrvaneTest {

class PrivateBus {
 public:
  PrivateBus();   // Address() is empty when the daemon did not start
  ~PrivateBus();  // stops the daemon
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  const std::string& Address() const { return address_; }
  // A connection of its own to the bus (the caller unrefs it); null on failure.
  GDBusConnection* Connect() const;

 private:
  ScratchFolder folder_;
  pid_t pid_ = -1;
  std::string address_;
};

class FakeLogind {
 public:
  // Connects to the bus and takes the login manager's name.
  explicit FakeLogind(const PrivateBus& bus);
  ~FakeLogind();
  FakeLogind(const FakeLogind&) = delete;
  FakeLogind& operator=(const FakeLogind&) = delete;

  bool Ready() const { return ready_; }
  // Sends PrepareForSleep(sleeping) and waits until the bus has it.
  bool PrepareForSleep(bool sleeping);

 private:
  GDBusConnection* connection_ = nullptr;
  bool ready_ = false;
};

}  // namespace OrvaneTest

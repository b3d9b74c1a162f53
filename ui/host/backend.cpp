/*
 * Maps a backend name to a new backend instance: "headless" or "gtk"; any other name yields null.
 */
#include "ui/host/backend.h"

#include "ui/host/gtk/gtk_backend.h"
#include "ui/host/headless/headless_backend.h"

namespace Velum::Host {

std::unique_ptr<Backend> CreateBackend(const std::string& name) {
  if (name == "headless") return std::make_unique<HeadlessBackend>();
  if (name == "gtk") return std::make_unique<GtkBackend>();
  return nullptr;
}

}  // namespace Velum::Host

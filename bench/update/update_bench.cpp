// Update download rate as the user waits for it: a 50 MB update archive
// (incompressible, so its size is what travels) fetched from a server on
// 127.0.0.1 by the program's HTTP client into a file, and then unpacked.
//
// Prints "download: <MB/s> MB/s" (median of 5 downloads; the goal is at least
// 200) and "unpack: <ms> ms" for the same archive. Runs in a fresh temporary
// folder, removed at the end.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "platform/http_client.h"
#include "ui/text.h"
#include "update/archive_unpacker.h"
#include "update/local_http_server.h"
#include "update/zip_writer.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The size is decimal, so dividing bytes by 1e6 gives the MB that are printed.
constexpr size_t kArchiveBytes = 50u * 1000 * 1000;
constexpr int kRuns = 5;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

std::string RandomBytes(size_t size) {
  // The fixed seed makes the archive contents the same on every run.
  std::mt19937_64 random(20);
  std::string bytes(size, '\0');
  // Fills the string 8 bytes at a time; 50,000,000 is a multiple of 8, so no tail bytes are left
  // at zero.
  for (size_t i = 0; i + 8 <= size; i += 8) {
    uint64_t value = random();
    std::copy_n(reinterpret_cast<const char*>(&value), 8, bytes.begin() + static_cast<long>(i));
  }
  return bytes;
}

}  // namespace

int main() {
  // Keeps any proxy set in the environment from handling the loopback requests.
  setenv("no_proxy", "127.0.0.1", 1);
  std::string folder = (fs::temp_directory_path() / "orvane-update-bench-XXXXXX").string();
  // mkdtemp rewrites the XXXXXX in place, so `folder` then names the created directory.
  if (!mkdtemp(folder.data())) {
    std::fprintf(stderr, "bench_update: no temporary folder\n");
    return 1;
  }
  const fs::path archive = fs::path(folder) / "Keyboard-Software-1.0.2.zip";
  if (!OrvaneTest::WriteZip(archive, {{"Keyboard-Software-1.0.2", "#!/bin/sh\n", 0755},
                                      {"setup.dat", RandomBytes(kArchiveBytes), 0644, false}})) {
    std::fprintf(stderr, "bench_update: cannot write the archive\n");
    return 1;
  }
  std::ifstream in(archive, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // The archive's total size, including the zip structures, which is slightly above kArchiveBytes.
  // The downloaded file is checked against this size.
  const size_t size = bytes.str().size();

  OrvaneTest::LocalHttpServer server;
  // The route must match the path in the URL below exactly, slashes included.
  server.Route("/upd///Keyboard-Software-1.0.2.zip", OrvaneTest::LocalHttpServer::Text(bytes.str()));
  std::unique_ptr<Orvane::HttpClient> http = Orvane::CreateHttpClient();
  const std::u16string url = Velum::Utf8ToUtf16(server.Origin() + "/upd///Keyboard-Software-1.0.2.zip");
  const fs::path target = fs::path(folder) / "temp" / "Keyboard-Software-1.0.2.zip";
  fs::create_directories(target.parent_path());

  std::vector<double> rates;
  for (int run = 0; run < kRuns; ++run) {
    const Clock::time_point start = Clock::now();
    // Each run overwrites the same target, and the progress callback does nothing.
    int result = http->DownloadFile(url, Velum::Utf8ToUtf16(target.string()), [](uint64_t, uint64_t) {});
    const double seconds = Seconds(Clock::now() - start);
    // A run counts only when it completes and the file has the full archive size.
    if (result != Orvane::HttpResult::kComplete || fs::file_size(target) != size) {
      std::fprintf(stderr, "bench_update: download failed (%d)\n", result);
      return 1;
    }
    // For example, 50.0e6 bytes in 0.25 s gives 200 MB/s.
    rates.push_back(static_cast<double>(size) / 1e6 / seconds);
  }
  std::sort(rates.begin(), rates.end());
  // After sorting, index kRuns / 2 = 2 is the middle of the five rates.
  std::printf("download: %.0f MB/s (median of %d, %.1f MB archive; goal >= 200)\n", rates[kRuns / 2], kRuns,
              static_cast<double>(size) / 1e6);

  const Clock::time_point start = Clock::now();
  Orvane::UnpackResult unpacked = Orvane::UnpackArchive(Velum::Utf8ToUtf16(target.string()),
                                                        Velum::Utf8ToUtf16(target.parent_path().string()));
  const double unpack_ms = Seconds(Clock::now() - start) * 1000;
  if (unpacked != Orvane::UnpackResult::kUnpacked) {
    std::fprintf(stderr, "bench_update: unpacking failed\n");
    return 1;
  }
  std::printf("unpack: %.0f ms\n", unpack_ms);

  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return 0;
}

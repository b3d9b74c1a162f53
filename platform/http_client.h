// HttpClient: GET requests to the update server.
//
// Every request has one shape: agent "IIC2.0/PC 5.5.0000", the header
// "Accept: */*", no cached answer (reload, no cache write, "Pragma: no-cache"),
// the body read in chunks of kChunkBytes, the proxy taken from the environment
// (http_proxy, https_proxy, no_proxy). An HTTP error status (400 and up) is a
// failed request, never a body.
//
// | result         | meaning                                                  |
// |----------------|----------------------------------------------------------|
// | kComplete (1)  | the whole body was read                                  |
// | kNoHandle (0)  | no transfer handle could be made                         |
// | kFailed (-1)   | opening the address, the status or a read failed         |
// | kStopped (-2)  | the running flag was cleared from another thread         |
//
// A slow server never holds the caller for long: connecting gives up after
// the connect time-out, and a transfer that stays below the low-speed limit
// for the low-speed time is abandoned (both kFailed).
//
// Threads: one request at a time, on one thread (the main window's worker);
// StopTransfer and StopAll from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Orvane {

namespace HttpResult {
inline constexpr int kComplete = 1;
inline constexpr int kNoHandle = 0;
inline constexpr int kFailed = -1;
inline constexpr int kStopped = -2;
}  // namespace HttpResult

struct HttpLimits {
  long connect_timeout_ms = 10000;   // to the established connection
  long low_speed_bytes_per_s = 1024; // below this rate ...
  long low_speed_seconds = 30;       // ... for this long, the transfer is abandoned (whole seconds, at least 1)
};

class HttpClient {
 public:
  static constexpr const char* kAgent = "IIC2.0/PC 5.5.0000";
  static constexpr long kChunkBytes = 10240;
  // The most a text answer may hold; a longer one is a failed request.
  static constexpr size_t kMaxTextBytes = 1 << 20;

  // Bytes written so far and the content length (0 when the server sent none).
  using Progress = std::function<void(uint64_t received, uint64_t total)>;

  virtual ~HttpClient() = default;

  // GETs `url` and gives the whole body, decoded from UTF-8.
  virtual int FetchText(const std::u16string& url, std::u16string& text) = 0;
  // GETs `url` into the file `path`: an existing file is deleted first and
  // the file made anew. Unless the result is kComplete no file is left.
  // `progress` runs on the calling thread after each chunk.
  virtual int DownloadFile(const std::u16string& url, const std::u16string& path,
                           const Progress& progress = nullptr) = 0;

  // Clears the running flag: the transfer under way ends at once with
  // kStopped. The next request sets the flag again.
  virtual void StopTransfer() = 0;
  // Stops the transfer under way and every later one (the program exits).
  virtual void StopAll() = 0;

  // The time-outs for later requests (tests shorten them).
  virtual void SetLimits(const HttpLimits& limits) = 0;
};

// libcurl.
std::unique_ptr<HttpClient> CreateHttpClient();

}  // namespace Orvane

// HttpClient over libcurl's multi interface: the transfer waits in
// curl_multi_poll, which StopTransfer wakes, so a stop takes effect at once
// even while the server sends nothing.
#include <curl/curl.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>

#include "platform/http_client.h"
#include "ui/text.h"

namespace Orvane {
namespace {

// The deleters let unique_ptr free the curl handles and header list on each early return in
// Transfer.
struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

constexpr long kMaxRedirects = 5;
constexpr int kPollMs = 1000;  // the longest wait between two looks at the running flag

// curl_global_init must not race with other curl use; call_once runs it a single time for all
// clients.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Receives each chunk of the body with the content length (0 when unknown);
// false abandons the transfer.
using BodySink = std::function<bool(const char* data, size_t size, uint64_t total)>;

// Reached through CURLOPT_WRITEDATA; it points into Transfer's frame and is used only while Run
// drives that transfer.
struct WriteContext {
  CURL* easy = nullptr;
  const BodySink* sink = nullptr;
  const std::atomic<bool>* running = nullptr;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* context = static_cast<WriteContext*>(user);
  // Returning fewer bytes than offered makes libcurl abort the transfer with a write error. This
  // ends a stopped transfer in the middle of a chunk, and Run then reports kStopped.
  if (!context->running->load()) return 0;
  curl_off_t length = -1;
  curl_easy_getinfo(context->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  size_t bytes = size * count;
  // libcurl reports -1 for an unknown content length; anything not positive becomes 0, as Progress
  // documents.
  if (!(*context->sink)(data, bytes, length > 0 ? static_cast<uint64_t>(length) : 0)) return 0;
  return bytes;
}

class CurlHttpClient final : public HttpClient {
 public:
  CurlHttpClient() { InitCurlOnce(); }

  int FetchText(const std::u16string& url, std::u16string& text) override {
    std::string body;
    BodySink sink = [&body](const char* data, size_t size, uint64_t) {
      // The check runs before appending. A body of exactly kMaxTextBytes (1048576 bytes) is
      // accepted; one byte more aborts the write, and Run returns kFailed because the running flag
      // is still set.
      if (body.size() + size > kMaxTextBytes) return false;
      body.append(data, size);
      return true;
    };
    int result = Transfer(url, sink);
    // text is assigned only on kComplete; on any other result it keeps its old contents.
    if (result == HttpResult::kComplete) text = Velum::Utf8ToUtf16(body);
    return result;
  }

  int DownloadFile(const std::u16string& url, const std::u16string& path, const Progress& progress) override {
    std::string native = Velum::NativePath(path);
    // Any old file is removed first; when there is none, the failed remove is ignored.
    std::remove(native.c_str());
    FILE* file = std::fopen(native.c_str(), "wb");
    if (file == nullptr) return HttpResult::kFailed;
    uint64_t received = 0;
    BodySink sink = [&](const char* data, size_t size, uint64_t total) {
      if (std::fwrite(data, 1, size, file) != size) return false;  // a full disk fails the download
      received += size;
      if (progress) progress(received, total);
      return true;
    };
    int result = Transfer(url, sink);
    // fclose flushes buffered bytes, so a failed close turns an otherwise complete download into
    // kFailed.
    if (std::fclose(file) != 0 && result == HttpResult::kComplete) result = HttpResult::kFailed;
    // Every other result, kStopped included, deletes the partial file.
    if (result != HttpResult::kComplete) std::remove(native.c_str());
    return result;
  }

  void StopTransfer() override {
    std::lock_guard lock(mutex_);
    running_ = false;
    // curl_multi_wakeup makes a pending curl_multi_poll return at once. It is called under mutex_,
    // and Transfer clears multi_ under the same lock before the handle is freed.
    if (multi_ != nullptr) curl_multi_wakeup(multi_);
  }

  void StopAll() override {
    std::lock_guard lock(mutex_);
    // This flag is permanent. Transfer checks it under the lock before setting running_, so no
    // request can start afterwards.
    stopped_for_good_ = true;
    running_ = false;
    if (multi_ != nullptr) curl_multi_wakeup(multi_);
  }

  void SetLimits(const HttpLimits& limits) override {
    std::lock_guard lock(mutex_);
    limits_ = limits;
  }

 private:
  int Transfer(const std::u16string& url, const BodySink& sink) {
    EasyHandle easy(curl_easy_init());
    MultiHandle multi(curl_multi_init());
    if (!easy || !multi) return HttpResult::kNoHandle;
    curl_slist* list = nullptr;
    // Each append is checked; on failure the list built so far is freed and no request is made.
    for (const char* header : {"Accept: */*", "Cache-Control: no-cache", "Pragma: no-cache"}) {
      curl_slist* grown = curl_slist_append(list, header);
      if (grown == nullptr) {
        curl_slist_free_all(list);
        return HttpResult::kNoHandle;
      }
      list = grown;
    }
    HeaderList headers(list);

    HttpLimits limits;
    {
      std::lock_guard lock(mutex_);
      // Checked and running_ set under the lock StopAll takes. A StopAll either comes first
      // (kStopped here) or clears running_ after it has been set.
      if (stopped_for_good_) return HttpResult::kStopped;
      running_ = true;
      limits = limits_;
    }

    std::string address = Velum::Utf16ToUtf8(url);
    WriteContext context{easy.get(), &sink, &running_};
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, address.c_str());
    curl_easy_setopt(e, CURLOPT_USERAGENT, kAgent);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, kChunkBytes);
    curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Only http and https are allowed, both for the first request and for redirects.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Stops libcurl from using signals for its time-outs, which would not work safely with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, limits.connect_timeout_ms);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, limits.low_speed_bytes_per_s);
    // Values below 1 become 1 second.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, limits.low_speed_seconds < 1 ? 1L : limits.low_speed_seconds);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &context);
    // On failure the easy handle, multi handle and headers are all freed by their holders.
    if (curl_multi_add_handle(multi.get(), e) != CURLM_OK) return HttpResult::kNoHandle;
    {
      std::lock_guard lock(mutex_);
      // Published only once the handle is added, so a stop wakes the poll Run is about to enter.
      multi_ = multi.get();
    }

    int result = Run(multi.get());

    {
      std::lock_guard lock(mutex_);
      // Cleared under the lock before the multi handle is destroyed on return, so a later stop
      // never wakes a freed handle.
      multi_ = nullptr;
    }
    curl_multi_remove_handle(multi.get(), e);
    return result;
  }

  // Drives the transfer until it ends or the running flag is cleared.
  int Run(CURLM* multi) {
    for (;;) {
      // Checked before every perform. A stop is seen after the poll returns, either woken at once
      // or after at most kPollMs (1 s).
      if (!running_) return HttpResult::kStopped;
      int active = 0;
      if (curl_multi_perform(multi, &active) != CURLM_OK) return HttpResult::kFailed;
      // No active transfers means the single easy handle has finished, successfully or not.
      if (active == 0) break;
      if (curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr) != CURLM_OK) return HttpResult::kFailed;
    }
    // A stop that arrived during the last perform (the write callback refused data) is reported as
    // kStopped rather than as the resulting write error.
    if (!running_) return HttpResult::kStopped;
    CURLcode code = CURLE_FAILED_INIT;
    int queued = 0;
    // Drains every message and keeps the DONE result. With no message, CURLE_FAILED_INIT leads to
    // kFailed.
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg == CURLMSG_DONE) code = message->data.result;
    }
    return code == CURLE_OK ? HttpResult::kComplete : HttpResult::kFailed;
  }

  std::mutex mutex_;                   // guards multi_, stopped_for_good_ and limits_
  CURLM* multi_ = nullptr;             // the transfer under way, woken by a stop
  bool stopped_for_good_ = false;
  HttpLimits limits_;
  // Atomic because WriteBody and Run read it without mutex_.
  std::atomic<bool> running_{false};   // the running flag: cleared, the transfer ends
};

}  // namespace

std::unique_ptr<HttpClient> CreateHttpClient() { return std::make_unique<CurlHttpClient>(); }

}  // namespace Orvane

/*
 * Reads and writes whole files as byte strings and reports every failure to the log as a
 * "file_error" record carrying the operation, the strerror text and the errno value. A read
 * refuses directories and anything over kMaxFileSize, and keeps reading past the size it measured.
 * A write goes first to a randomly named temporary file beside the target, copies the target's
 * permissions onto it and renames it over the target. When that path fails with EACCES, EPERM or
 * EROFS, the write is retried in place. A successful write logs a "write" record with the byte
 * count.
 */
#include "files/xml_file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

#include "files/xml_result_log.h"
#include "ui/text.h"

namespace Orvane {
namespace {

namespace fs = std::filesystem;

// Offsets into a document are 32-bit, and a UTF-8 byte may become one unit.
constexpr long kMaxFileSize = 0x7FFFFFFF;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void LogError(XmlResultLog* log, int error, const char16_t* operation) {
  std::string message = std::strerror(error);
  // Keeps only the first line of the message; with no newline, find gives npos and the whole text
  // stays.
  message = message.substr(0, message.find('\n'));
  log->Add(u"file_error", {{u"type", operation},
                           {u"msg", Velum::Utf8ToUtf16(message)},
                           {u"n", XmlResultLog::Number(error)}});
}

// Writes all of `bytes` to a new file at `path`; errno tells why not.
bool WriteNewFile(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fflush(f) == 0 && ok;
  // Saved before fclose, which may overwrite errno. If the write failed while errno reads 0, the
  // saved value or EIO is restored.
  int error = errno;
  ok = std::fclose(f) == 0 && ok;
  if (!ok && errno == 0) errno = error ? error : EIO;
  return ok;
}

}  // namespace

bool ReadXmlFileBytes(const std::u16string& path, std::string* bytes, XmlResultLog* log) {
  const std::string native = Velum::NativePath(path);
  std::error_code ec;
  // Checked before fopen, so a directory is reported as EISDIR rather than with whatever opening
  // or reading it would produce.
  if (fs::is_directory(native, ec)) {
    LogError(log, EISDIR, u"read");
    return false;
  }
  errno = 0;
  File f(std::fopen(native.c_str(), "rb"));
  if (!f) {
    LogError(log, errno ? errno : ENOENT, u"read");
    return false;
  }
  bytes->clear();
  // A failed seek or ftell leaves bytes empty, and the chunked loop below then reads the whole
  // file.
  if (std::fseek(f.get(), 0, SEEK_END) == 0) {
    long size = std::ftell(f.get());
    if (size > kMaxFileSize) {
      LogError(log, EFBIG, u"read");
      return false;
    }
    if (size > 0) bytes->resize(static_cast<size_t>(size));
    std::rewind(f.get());
  }
  size_t got = std::fread(bytes->data(), 1, bytes->size(), f.get());
  bytes->resize(got);
  // The file may have grown, or its size was unknown: read on to the end.
  char chunk[65536];
  // Stops as soon as the data passes kMaxFileSize, so an endlessly growing file is cut off and
  // reported as EFBIG.
  while (!std::ferror(f.get()) && !std::feof(f.get()) && bytes->size() <= static_cast<size_t>(kMaxFileSize)) {
    size_t n = std::fread(chunk, 1, sizeof chunk, f.get());
    bytes->append(chunk, n);
  }
  if (bytes->size() > static_cast<size_t>(kMaxFileSize)) {
    LogError(log, EFBIG, u"read");
    return false;
  }
  if (std::ferror(f.get())) {
    LogError(log, errno ? errno : EIO, u"read");
    return false;
  }
  return true;
}

bool WriteXmlFileBytes(const std::u16string& path, const std::string& bytes, XmlResultLog* log) {
  std::string target = Velum::NativePath(path);
  std::error_code ec;
  // Resolves a link so that the rename replaces the file it points to, not the link itself. If
  // resolution fails, the path is used as given.
  if (fs::is_symlink(target, ec)) {
    fs::path resolved = fs::weakly_canonical(target, ec);
    if (!ec) target = resolved.string();
  }
  std::mt19937 random(std::random_device{}());
  char suffix[32];
  // A random suffix such as ".1a2b3c4d.tmp" keeps writers to the same target from sharing a
  // temporary file.
  std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
  const std::string temp = target + suffix;

  errno = 0;
  if (WriteNewFile(temp, bytes)) {
    fs::file_status old = fs::status(target, ec);
    // Copies the old file's permissions onto the new file before it takes the old one's place. For
    // a new target there is nothing to copy.
    if (!ec && fs::exists(old)) fs::permissions(temp, old.permissions(), ec);
    fs::rename(temp, target, ec);
    if (!ec) {
      log->Add(u"write", {{u"length", XmlResultLog::Number(static_cast<long long>(bytes.size()))}});
      return true;
    }
    int error = ec.value();
    fs::remove(temp, ec);
    // Carries the rename's error code in errno so that the fallback test below can see it.
    // Removing the temporary file may overwrite ec, which is why the code was saved first.
    errno = error;
  } else {
    int error = errno;
    fs::remove(temp, ec);
    errno = error;
  }
  // No temporary file could be made here (a folder we may not write to, for
  // one): write the file in place.
  if (errno == EACCES || errno == EPERM || errno == EROFS) {
    errno = 0;
    if (WriteNewFile(target, bytes)) {
      log->Add(u"write", {{u"length", XmlResultLog::Number(static_cast<long long>(bytes.size()))}});
      return true;
    }
  }
  LogError(log, errno ? errno : EIO, u"write");
  return false;
}

}  // namespace Orvane

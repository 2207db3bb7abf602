#include "app/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>

namespace crossrace {
namespace {

namespace fs = std::filesystem;

bool isDirectory(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// close() is not retried: on Linux the descriptor is released even when it
// reports an error, and the error only says that written data may be lost.
bool closeChecked(int fd) {
  return ::close(fd) == 0;
}

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A directory fsync makes the rename durable. Some file systems cannot sync a
// directory at all (EINVAL); there the rename is as durable as it gets.
bool syncDirectory(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
  const bool closed = closeChecked(fd);
  return synced && closed;
}

// Opens a fresh temporary file next to target. O_EXCL keeps us from writing
// into a file that someone else (or a crashed run with the same pid) left.
// ".<name>.tmp.": the start of every temporary name of the target. Built by
// appending, which also keeps GCC 12's -Wrestrict false alarm on
// `"." + string` away at -O3.
std::string temporaryPrefix(const fs::path& target) {
  std::string prefix(".");
  prefix += target.filename().string();
  prefix += ".tmp.";
  return prefix;
}

int openTemporary(const fs::path& target, fs::path& tempPath) {
  static std::atomic<unsigned> counter{0};
  const fs::path dir = target.parent_path();
  std::string base = temporaryPrefix(target);
  base += std::to_string(::getpid());
  base += '.';
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = dir / (base + std::to_string(counter++));
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    if (errno != EEXIST && errno != EINTR) return -1;
  }
  return -1;
}

// A save interrupted by a crash or a power cut leaves its temporary file
// behind. After each successful save, remove the leftovers of the same target
// whose writer is gone; a writer that still runs keeps its file.
void removeStaleTemporaries(const fs::path& target) {
  const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  const std::string prefix = temporaryPrefix(target);
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    const auto dot = rest.find('.');
    if (dot == std::string::npos || dot == 0) continue;
    pid_t pid = 0;
    try {
      pid = static_cast<pid_t>(std::stol(rest.substr(0, dot)));
    } catch (...) {
      continue;
    }
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    ::unlink(it->path().c_str());
  }
}

}  // namespace

bool ensurePrivateDirectory(const fs::path& dir) {
  if (dir.empty() || isDirectory(dir)) return true;
  fs::path built;
  for (const fs::path& part : dir) {
    built /= part;
    if (isDirectory(built)) continue;
    if (::mkdir(built.c_str(), 0700) != 0 && !(errno == EEXIST && isDirectory(built))) {
      return false;
    }
  }
  return isDirectory(dir);
}

bool writeFileAtomically(const fs::path& target, std::string_view contents) {
  if (target.filename().empty()) return false;
  const fs::path dir = target.parent_path();
  if (!ensurePrivateDirectory(dir)) return false;

  fs::path tempPath;
  const int fd = openTemporary(target, tempPath);
  if (fd < 0) return false;

  bool ok = writeAll(fd, contents);
  ok = ok && ::fsync(fd) == 0;
  ok = closeChecked(fd) && ok;
  ok = ok && ::rename(tempPath.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(tempPath.c_str());
    return false;
  }
  const bool synced = syncDirectory(dir.empty() ? fs::path(".") : dir);
  removeStaleTemporaries(target);
  return synced;
}

std::optional<std::string> readFilePrefix(const fs::path& path, std::size_t maxBytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[4096];
  bool ok = true;
  while (text.size() < maxBytes) {
    const std::size_t want = std::min(sizeof buffer, maxBytes - text.size());
    const ssize_t n = ::read(fd, buffer, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return text;
}

}  // namespace crossrace

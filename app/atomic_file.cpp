#include "app/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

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

// Takes the exclusive lock that marks a temporary file as being written.
// The lock, not the pid in the name, is what tells a live writer from a dead
// one: a pid means nothing to a game in another pid namespace sharing the
// folder, and the kernel drops the lock the moment its holder dies. A file
// system without flock leaves the file unmarked; the save still goes ahead,
// and the clean-up then never removes that file.
void lockExclusive(int fd) {
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

// A temporary file being written: `fd` for the text, `lockFd` (a duplicate
// sharing the lock) held until the file has been renamed into place. Where
// descriptors cannot be duplicated (some WebAssembly file systems), lockFd is
// -1 and `fd` itself stays open, and locked, until after the rename.
struct Temporary {
  int fd = -1;
  int lockFd = -1;
  fs::path path;
};

// Opens a fresh, locked temporary file next to target. O_EXCL keeps us from
// writing into a file that someone else left. Between the open and the lock
// another game's clean-up may take the unlocked file for a leftover and
// unlink it; a file that has lost its name by the time we hold the lock is
// given up and a new name is tried.
bool openTemporary(const fs::path& target, Temporary& temp) {
  static std::atomic<unsigned> counter{0};
  const fs::path dir = target.parent_path();
  std::string base = temporaryPrefix(target);
  base += std::to_string(::getpid());
  base += '.';
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp.path = dir / (base + std::to_string(counter++));
    const int fd =
        ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      if (errno != EEXIST && errno != EINTR) return false;
      continue;
    }
    lockExclusive(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_nlink == 0) {
      ::close(fd);
      continue;
    }
    temp.fd = fd;
    temp.lockFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    return true;
  }
  return false;
}

// A save interrupted by a crash or a power cut leaves its temporary file
// behind. After each successful save, remove the leftovers of the same target
// that nobody holds locked; a writer that still runs, in this process or any
// other, holds its lock until its rename. Only a regular file that still
// carries the name it was opened by is removed: a name that was renamed into
// place or replaced meanwhile is not a leftover.
void removeStaleTemporaries(const fs::path& target) {
  const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  const std::string prefix = temporaryPrefix(target);
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const fs::path path = it->path();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
      ::unlink(path.c_str());
    }
    ::close(fd);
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

  Temporary temp;
  if (!openTemporary(target, temp)) return false;

  bool ok = writeAll(temp.fd, contents);
  ok = ok && ::fsync(temp.fd) == 0;
  // A close that fails before the rename may mean lost text; after it, the
  // text is already synced, so only the one before counts.
  if (temp.lockFd >= 0) ok = closeChecked(temp.fd) && ok;
  ok = ok && ::rename(temp.path.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temp.path.c_str());
  // Closing the last descriptor drops the lock, only once the name is gone.
  ::close(temp.lockFd >= 0 ? temp.lockFd : temp.fd);
  if (!ok) return false;
  const bool synced = syncDirectory(dir.empty() ? fs::path(".") : dir);
  removeStaleTemporaries(target);
  return synced;
}

std::optional<std::string> readFilePrefix(const fs::path& path, std::size_t maxBytes) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer
  // for ever, and a device might block the same way. Once the descriptor is
  // known to be a regular file the flag changes nothing.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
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

#include "platform/unpack_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

#include "platform/host_files.h"

namespace rosta::platform {

namespace {

constexpr std::string_view kNamePrefix = "rosta-unpack-";
// A directory made and removed again by another run's cleaning before it
// was locked is made anew; more than a few in a row is no such race.
constexpr int kAttempts = 4;

std::string TemporaryDirectory() {
  const char* const tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp == '/' ? tmp : "/tmp";
}

bool LockDirectory(int fd, int operation) {
  int locked;
  do {
    locked = flock(fd, operation);
  } while (locked != 0 && errno == EINTR);
  return locked == 0;
}

// Whether the path still leads to the directory the descriptor is open on.
bool StillNamed(int fd, const std::string& path) {
  struct stat held {};
  struct stat named {};
  return fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

void RemoveAll(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

// A directory of the run's kind left in TMPDIR, removed when it is this
// user's and no live run holds it.
void RemoveIfLeft(int tmpFd, const std::string& path, const char* name) {
  struct stat info {};
  if (fstatat(tmpFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode) ||
      info.st_uid != geteuid()) {
    return;
  }
  const UniqueFd directory(openat(tmpFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (directory.IsOpen() && LockDirectory(directory.Get(), LOCK_EX | LOCK_NB) &&
      StillNamed(directory.Get(), path)) {
    RemoveAll(path);
  }
}

}  // namespace

UnpackDirectory::UnpackDirectory(FailureLocation location) : base_(TemporaryDirectory()) {
  const std::string& base = base_;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string path = base + '/' + std::string(kNamePrefix) + "XXXXXX";
    {
      // Registered before a signal can find it made and not to be removed.
      const EndingSignalsHeld held;
      if (mkdtemp(path.data()) == nullptr) {
        // The directory named for unpacking, rather than the name tried in it.
        RaiseHostError(errno == ENOENT ? ENOTDIR : errno, base, location);
      }
      removeOnSignal_.emplace(SignalUndo::RemoveDirectory(path));
    }
    UniqueFd directory(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (directory.IsOpen() && LockDirectory(directory.Get(), LOCK_EX) &&
        StillNamed(directory.Get(), path)) {
      path_ = std::move(path);
      held_ = std::move(directory);
      return;
    }
    removeOnSignal_.reset();
  }
  RaiseHostError(EBUSY, base, location);
}

UnpackDirectory::~UnpackDirectory() {
  RemoveAll(path_);
  removeOnSignal_.reset();
}

void RemoveLeftUnpackDirectories() {
  const std::string base = TemporaryDirectory();
  const std::unique_ptr<DIR, int (*)(DIR*)> tmp(opendir(base.c_str()), closedir);
  if (!tmp) {
    return;
  }
  while (const dirent* entry = readdir(tmp.get())) {
    if (std::string_view(entry->d_name).starts_with(kNamePrefix)) {
      RemoveIfLeft(dirfd(tmp.get()), base + '/' + entry->d_name, entry->d_name);
    }
  }
}

}  // namespace rosta::platform

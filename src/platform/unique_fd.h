// A descriptor that closes itself: whatever ends its owner's step (a
// return, a Failure, memory running out), the descriptor goes with it, so
// no path of the platform closes by hand and none leaks.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace rosta::platform {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      Reset(std::exchange(other.fd_, -1));
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  // Hands the descriptor on; this one holds none afterwards.
  int Release() { return std::exchange(fd_, -1); }
  // Closes what it holds, whose close cannot be reported, and takes `fd`.
  void Reset(int fd = -1) {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = fd;
  }
  // Closes what it holds; the close's errno, or 0 when it closed well.
  int Close() {
    const int closing = Release();
    return closing >= 0 && ::close(closing) != 0 ? errno : 0;
  }

 private:
  int fd_ = -1;
};

}  // namespace rosta::platform

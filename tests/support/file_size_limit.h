// A limit on the size of the files this process (and the programs it starts)
// writes, for the life of the object: a write past it fails as a full disk
// does (EFBIG, with SIGXFSZ ignored), in the middle of a block as a real disk
// fills, and whatever the file is reached by.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <stdexcept>

namespace rosta::testing {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    if (getrlimit(RLIMIT_FSIZE, &previous_) != 0) {
      throw std::runtime_error("no file size limit to read");
    }
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous_;
    limited.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &limited) != 0) {
      throw std::runtime_error("no file size limit to set");
    }
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = SIG_DFL;
};

}  // namespace rosta::testing

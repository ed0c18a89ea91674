// What the platform tests share: a UTF-8 host locale for the life of a test.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/host_text.h"

namespace rosta::testing {

// Makes the host's text UTF-8 (C.UTF-8) while it lives, then goes back to
// the locale the test started with.
class Utf8Host {
 public:
  Utf8Host() {
    if (const char* value = std::getenv("LC_ALL")) {
      previous_ = value;
    }
    setenv("LC_ALL", "C.UTF-8", 1);
    platform::InitHostText();
  }
  ~Utf8Host() {
    if (previous_) {
      setenv("LC_ALL", previous_->c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
    platform::InitHostText();
  }
  Utf8Host(const Utf8Host&) = delete;
  Utf8Host& operator=(const Utf8Host&) = delete;

 private:
  std::optional<std::string> previous_;
};

}  // namespace rosta::testing

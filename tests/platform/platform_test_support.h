// What the platform tests share: a host locale (UTF-8 or another) for the
// life of a test.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/host_text.h"

namespace rosta::testing {

// Makes the host's locale the given one while it lives, then goes back to
// the locale the test started with.
class HostLocale {
 public:
  explicit HostLocale(const char* locale) {
    if (const char* value = std::getenv("LC_ALL")) {
      previous_ = value;
    }
    setenv("LC_ALL", locale, 1);
    platform::InitHostText();
  }
  ~HostLocale() {
    if (previous_) {
      setenv("LC_ALL", previous_->c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
    platform::InitHostText();
  }
  HostLocale(const HostLocale&) = delete;
  HostLocale& operator=(const HostLocale&) = delete;

 private:
  std::optional<std::string> previous_;
};

// The host's text UTF-8 (C.UTF-8).
class Utf8Host : public HostLocale {
 public:
  Utf8Host() : HostLocale("C.UTF-8") {}
};

}  // namespace rosta::testing

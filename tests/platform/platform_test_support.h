// Small helpers the platform tests share: reading a whole text file through
// the reader, catching the Failure of an operation, and a host locale (UTF-8
// or another) for the life of a test.
#pragma once

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/host_text.h"

namespace rosta::testing {

// Every line of a file as the reader gives them.
inline std::vector<std::string> ReadAllLines(const std::string& name) {
  platform::TextReader reader(name, 1);
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line, 2)) {
    lines.push_back(line);
  }
  reader.Close(3);
  return lines;
}

// The Failure an operation raised, or nothing when it raised none.
inline std::optional<Failure> FailureOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const Failure& failure) {
    return failure;
  }
  return std::nullopt;
}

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

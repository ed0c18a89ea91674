// Waiting for a child process a test started, never for longer than a few
// seconds: a child that hangs fails its test instead of holding the run.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

namespace rosta::testing {

inline constexpr std::chrono::seconds kChildTimeLimit{10};

// The status of the child once it has ended (or stopped, with WUNTRACED);
// nothing when it is still running at the limit, and then it is killed.
inline std::optional<int> WaitForChild(pid_t child, int options = 0,
                                       std::chrono::milliseconds limit = kChildTimeLimit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t waited = waitpid(child, &status, options | WNOHANG);
    if (waited == child) {
      return status;
    }
    if (waited < 0 || std::chrono::steady_clock::now() >= deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace rosta::testing

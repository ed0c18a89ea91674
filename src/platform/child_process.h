// A program the platform runs (the unpackers), held so that it can neither
// ask nor outlive the run. It is run without a shell, with its arguments
// only, in a session of its own: it has no terminal to ask on, and its
// process group, which whatever it starts joins, can be killed whole.
// Standard input and standard error are /dev/null, so a question it asks
// anyway reads no answer; standard output goes into a pipe the run reads,
// or to /dev/null. The time the run waits on it is bounded; once that time
// is spent the group is killed. However the object goes (the program's end,
// a Failure, memory running out) the group is killed and the program
// reaped, and a signal that ends the run kills the group first; should the
// run be killed outright, the program is killed with it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ending_signals.h"
#include "platform/unique_fd.h"

namespace rosta::platform {

struct ChildSetting {
  const char* directory = nullptr;  // where it runs; the current directory for none
  bool outputRead = false;          // its standard output into a pipe, else /dev/null
  std::uint64_t largestFile = 0;    // the largest file it may write; 0 for no bound
};

enum class ChildEnd { Succeeded, Failed, TimedOut };

class ChildProcess {
 public:
  // The program is arguments[0], a full path. Started() says whether it ran.
  ChildProcess(const std::vector<std::string>& arguments, const ChildSetting& setting,
               std::chrono::milliseconds waitBound);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  // Up to `size` bytes of its standard output; 0 at its end; nothing when
  // the output cannot be read or the time bound was spent waiting for it.
  std::optional<std::size_t> ReadOutput(char* into, std::size_t size);
  // Waits, within what is left of the bound, for the program's end.
  ChildEnd Wait();
  // Whether the bound was spent.
  bool TimedOut() const { return timedOut_; }

 private:
  // Waits for the descriptor to be readable within what is left of the
  // bound; false once it is spent.
  bool WaitFor(int fd);
  // Kills the group, then reaps the program; its wait status.
  int KillAndReap();

  pid_t pid_ = -1;
  UniqueFd output_;
  UniqueFd pidFd_;
  std::optional<SignalUndo> killOnSignal_;
  std::chrono::steady_clock::duration waitLeft_;
  bool reaped_ = false;
  bool timedOut_ = false;
};

}  // namespace rosta::platform

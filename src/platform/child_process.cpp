#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace rosta::platform {

namespace {

// The child's standard descriptors, by number.
struct ChildFds {
  int null;
  int output;
};

// What the child needs to know of its parent.
struct Parent {
  pid_t pid;
};

// Only calls a child may make between fork and exec; it never returns.
[[noreturn]] void StartChild(const std::vector<char*>& argv, ChildFds fds,
                             const ChildSetting& setting, Parent parent) {
  // Killed with the run however the run ends, SIGKILL included (the
  // parent may have gone before this was asked).
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent.pid) {
    _exit(127);
  }
  ReleaseEndingSignalsInChild();
  // A session of its own: no terminal to ask on, a group to kill whole.
  if (setsid() < 0 || dup2(fds.null, STDIN_FILENO) < 0 || dup2(fds.output, STDOUT_FILENO) < 0 ||
      dup2(fds.null, STDERR_FILENO) < 0) {
    _exit(127);
  }
  if (setting.directory != nullptr && chdir(setting.directory) != 0) {
    _exit(127);
  }
  if (setting.largestFile > 0) {
    const rlimit bound{setting.largestFile, setting.largestFile};
    setrlimit(RLIMIT_FSIZE, &bound);
  }
  execv(argv[0], argv.data());
  _exit(127);
}

// Until the child has made its session, its group is not yet its own: it
// is killed by its number too.
void KillGroupOf(pid_t child) {
  kill(-child, SIGKILL);
  kill(child, SIGKILL);
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const ChildSetting& setting,
                           std::chrono::milliseconds waitBound)
    : waitLeft_(waitBound) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  const UniqueFd null(open("/dev/null", O_RDWR | O_CLOEXEC));
  std::array<int, 2> pipeFds{-1, -1};
  if (!null.IsOpen() || (setting.outputRead && pipe2(pipeFds.data(), O_CLOEXEC) != 0)) {
    return;
  }
  output_.Reset(pipeFds[0]);
  const UniqueFd childOutput(pipeFds[1]);
  // Registered before a signal can find the child started and not yet
  // to be killed.
  const EndingSignalsHeld held;
  const Parent parent{getpid()};
  const pid_t child = fork();
  if (child == 0) {
    StartChild(argv, {null.Get(), setting.outputRead ? childOutput.Get() : null.Get()}, setting,
               parent);
  }
  if (child < 0) {
    return;
  }
  pid_ = child;
  try {
    killOnSignal_.emplace(SignalUndo::KillGroup(child));
  } catch (...) {
    KillAndReap();
    throw;
  }
  pidFd_.Reset(static_cast<int>(syscall(SYS_pidfd_open, child, 0)));
  if (!pidFd_.IsOpen()) {
    KillAndReap();
    pid_ = -1;
  }
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !reaped_) {
    KillAndReap();
  }
}

std::optional<std::size_t> ChildProcess::ReadOutput(char* into, std::size_t size) {
  if (!WaitFor(output_.Get())) {
    return std::nullopt;
  }
  ssize_t n = 0;
  do {
    n = read(output_.Get(), into, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(n);
}

ChildEnd ChildProcess::Wait() {
  if (reaped_) {
    return ChildEnd::Failed;  // killed already
  }
  // The output is no longer read: a program still writing gets SIGPIPE.
  output_.Reset();
  if (!WaitFor(pidFd_.Get())) {
    KillAndReap();
    return ChildEnd::TimedOut;
  }
  // What the program left running in its group goes with it.
  const int status = KillAndReap();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ChildEnd::Succeeded : ChildEnd::Failed;
}

bool ChildProcess::WaitFor(int fd) {
  using Clock = std::chrono::steady_clock;
  for (;;) {
    if (timedOut_ || waitLeft_ <= Clock::duration::zero()) {
      timedOut_ = true;
      return false;
    }
    const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(waitLeft_).count();
    pollfd watched{fd, POLLIN, 0};
    const Clock::time_point before = Clock::now();
    const int ready = poll(&watched, 1, static_cast<int>(waitMs));
    waitLeft_ -= Clock::now() - before;
    if (ready > 0) {
      return true;
    }
    if (ready < 0 && errno != EINTR) {
      return false;
    }
  }
}

int ChildProcess::KillAndReap() {
  KillGroupOf(pid_);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  reaped_ = true;
  killOnSignal_.reset();
  output_.Reset();
  return status;
}

}  // namespace rosta::platform

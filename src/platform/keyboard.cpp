#include "platform/keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <optional>

#include "platform/ending_signals.h"

namespace rosta::platform {

namespace {

constexpr char kEscape = '\x1B';
// A key's sequence arrives at once; a person cannot type a second key
// within this time after Esc.
constexpr int kSequenceGapMs = 50;
// Away from a terminal a key can only be a byte someone put there in
// advance: a script's printf through a pipe arrives within this time.
constexpr int kWaitingByteMs = 100;

// The terminal's modes, where the handlers of a stop and a continue can
// reach them. A signal handler can see nothing else, so this is the one
// piece of process-wide state here; it is set before the handlers are.
termios savedMode{};
termios rawMode{};
int terminalFd = -1;

// Ctrl-Z: the terminal gets its mode back, then the process stops as the
// default action stops it. The handler goes on when the process is
// continued, or at once when the stop was discarded (an orphaned process
// group), and the key wait takes raw mode again.
extern "C" void GiveTerminalBackAndStop(int signalNumber) {
  const int savedErrno = errno;
  tcsetattr(terminalFd, TCSANOW, &savedMode);
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  struct sigaction ours {};
  sigaction(signalNumber, &stop, &ours);
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, signalNumber);
  sigprocmask(SIG_UNBLOCK, &held, nullptr);
  std::raise(signalNumber);
  sigaction(signalNumber, &ours, nullptr);
  tcsetattr(terminalFd, TCSANOW, &rawMode);
  errno = savedErrno;
}

// A process continued after any stop (SIGSTOP too) finds the terminal in
// whatever mode the shell left it.
extern "C" void TakeRawModeAgain(int) {
  const int savedErrno = errno;
  tcsetattr(terminalFd, TCSANOW, &rawMode);
  errno = savedErrno;
}

// Raw mode without echo for the life of the object; the ending signals give
// the terminal back its mode too (ending_signals.h).
class RawMode {
 public:
  explicit RawMode(int fd) {
    if (tcgetattr(fd, &savedMode) != 0) {
      return;
    }
    terminalFd = fd;
    rawMode = savedMode;
    rawMode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    rawMode.c_cc[VMIN] = 1;
    rawMode.c_cc[VTIME] = 0;
    restore_.emplace(SignalUndo::RestoreTerminal(fd, savedMode));
    CatchUnlessIgnored(SIGTSTP, GiveTerminalBackAndStop, previousStop_);
    CatchUnlessIgnored(SIGCONT, TakeRawModeAgain, previousContinue_);
    tcsetattr(fd, TCSANOW, &rawMode);
  }
  ~RawMode() {
    if (!restore_) {
      return;
    }
    sigaction(SIGTSTP, &previousStop_, nullptr);
    sigaction(SIGCONT, &previousContinue_, nullptr);
    restore_->DoNow();
  }
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

 private:
  // A signal the process was told to ignore stays ignored.
  static void CatchUnlessIgnored(int signalNumber, void (*handler)(int),
                                 struct sigaction& previous) {
    sigaction(signalNumber, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) {
      return;
    }
    struct sigaction catcher {};
    catcher.sa_handler = handler;
    catcher.sa_flags = SA_RESTART;
    sigemptyset(&catcher.sa_mask);
    sigaction(signalNumber, &catcher, nullptr);
  }

  std::optional<SignalUndo> restore_;
  struct sigaction previousStop_ {};
  struct sigaction previousContinue_ {};
};

// One byte, or false at the end of input or on an error.
bool ReadByte(int fd, char& byte) {
  for (;;) {
    const ssize_t n = read(fd, &byte, 1);
    if (n == 1) {
      return true;
    }
    if (n < 0 && errno == EINTR) {
      continue;
    }
    return false;
  }
}

bool MoreWithin(int fd, int milliseconds) {
  pollfd request{fd, POLLIN, 0};
  return poll(&request, 1, milliseconds) > 0 && (request.revents & POLLIN) != 0;
}

void DrainSequence(int fd) {
  char rest[64];
  while (MoreWithin(fd, kSequenceGapMs)) {
    if (read(fd, rest, sizeof rest) <= 0) {
      return;
    }
  }
}

Key ReadTerminalKey(int fd) {
  const RawMode raw(fd);
  char byte = 0;
  if (!ReadByte(fd, byte) || byte != kEscape) {
    return Key::Other;
  }
  if (!MoreWithin(fd, kSequenceGapMs)) {
    return Key::Escape;
  }
  DrainSequence(fd);
  return Key::Other;
}

// A byte that is there or comes at once answers; an open pipe that stays
// silent, or no input at all, is another key, so nothing waits on it.
Key ReadWaitingByte(int fd) {
  pollfd request{fd, POLLIN, 0};
  int ready;
  do {
    ready = poll(&request, 1, kWaitingByteMs);
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0 || (request.revents & (POLLIN | POLLHUP)) == 0) {
    return Key::Other;
  }
  char byte = 0;
  return ReadByte(fd, byte) && byte == kEscape ? Key::Escape : Key::Other;
}

}  // namespace

Key ReadKey(int inFd, int outFd) {
  if (isatty(inFd) && isatty(outFd)) {
    return ReadTerminalKey(inFd);
  }
  return ReadWaitingByte(inFd);
}

}  // namespace rosta::platform

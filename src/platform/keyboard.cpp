#include "platform/keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace rosta::platform {

namespace {

constexpr char kEscape = '\x1B';
// A key's sequence arrives at once; a person cannot type a second key
// within this time after Esc.
constexpr int kSequenceGapMs = 50;

// The mode to restore, where a signal handler can reach it. A signal handler
// can see nothing else, so this is the one piece of process-wide state here.
termios savedMode{};
int savedFd = -1;
volatile std::sig_atomic_t modeSaved = 0;

extern "C" void RestoreModeAndResignal(int signalNumber) {
  if (modeSaved != 0) {
    tcsetattr(savedFd, TCSANOW, &savedMode);
  }
  // The handler was reset to the default on entry, so the signal now ends
  // the process as it would have without us.
  std::raise(signalNumber);
}

// Raw mode without echo for the life of the object.
class RawMode {
 public:
  explicit RawMode(int fd) : fd_(fd) {
    if (tcgetattr(fd, &savedMode) != 0) {
      return;
    }
    savedFd = fd;
    modeSaved = 1;
    CatchUnlessIgnored(SIGINT, previousInt_);
    CatchUnlessIgnored(SIGTERM, previousTerm_);
    termios raw = savedMode;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &raw);
  }
  ~RawMode() {
    if (modeSaved == 0) {
      return;
    }
    tcsetattr(fd_, TCSANOW, &savedMode);
    modeSaved = 0;
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
  }
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

 private:
  // A signal the process was told to ignore stays ignored.
  static void CatchUnlessIgnored(int signalNumber, struct sigaction& previous) {
    sigaction(signalNumber, nullptr, &previous);
    if (previous.sa_handler == SIG_IGN) {
      return;
    }
    struct sigaction restore {};
    restore.sa_handler = RestoreModeAndResignal;
    restore.sa_flags = SA_RESETHAND;
    sigemptyset(&restore.sa_mask);
    sigaction(signalNumber, &restore, nullptr);
  }

  int fd_;
  struct sigaction previousInt_ {};
  struct sigaction previousTerm_ {};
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

}  // namespace

Key ReadKey(int fd) {
  if (isatty(fd)) {
    return ReadTerminalKey(fd);
  }
  char byte = 0;
  return ReadByte(fd, byte) && byte == kEscape ? Key::Escape : Key::Other;
}

}  // namespace rosta::platform

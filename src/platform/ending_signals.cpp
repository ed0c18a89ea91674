#include "platform/ending_signals.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "platform/dos_names.h"

namespace rosta::platform {

namespace {

constexpr std::array<int, 6> kEndingSignals = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGXFSZ};

enum UndoKind : int {
  kFree,
  kTaken,  // being filled by the thread that took it
  kRemove,
  kCutBack,
  kRestoreTerminal,
  kKillGroup,
  kRemoveDirectory
};

// What a signal handler can read: plain data in fixed places. A slot is
// taken by one thread alone (its kind turned from free to taken at once),
// filled, and only then given its kind, all while the ending signals are
// held off in that thread: a handler on any thread never sees one half made,
// and two threads (the previous list is converted on a second one, with its
// unpacker and its directory) never take the same slot.
//
// A path is held in the slot when it is short, as the run's own names are,
// and in a row of its own when it is longer: a slot's page is touched when
// it is first taken, and the few slots a run takes then fit in two pages
// where a row of the longest path for each of them took a page a slot.
constexpr std::size_t kShortPathRoom = 256;
struct Slot {
  std::atomic<int> kind;
  int fd;
  off_t length;
  pid_t group;
  termios mode;
  const char* path;  // shortPath or the slot's row of longPaths
  char shortPath[kShortPathRoom];
};

// The most a run registers at once: its twelve work files, a file beside the
// report, the report, the terminal, the kept list's work file, an unpacking
// program and its directory, with some to spare.
constexpr int kSlotCount = 24;
static_assert(std::atomic<int>::is_always_lock_free, "read by a signal handler");
// Zero from the start, with nothing to run at start-up.
constinit Slot slots[kSlotCount]{};
constinit char longPaths[kSlotCount][PATH_MAX]{};
std::once_flag handlersInstalled;

// The files of a directory, then the directory, with calls a handler may
// make: the entries are read by the system call itself, into the stack.
void RemoveDirectoryNow(const char* path) {
  const int directory = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (directory >= 0) {
    alignas(8) char entries[4096];
    for (;;) {
      const long size = syscall(SYS_getdents64, directory, entries, sizeof entries);
      if (size <= 0) {
        break;
      }
      // struct linux_dirent64: inode, offset, record length, type, name.
      constexpr long kNameOffset = 19;
      for (long at = 0; at < size;) {
        unsigned short length = 0;
        std::memcpy(&length, entries + at + 16, sizeof length);
        const char* const name = entries + at + kNameOffset;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) {
          unlinkat(directory, name, 0);
        }
        at += length;
      }
    }
    close(directory);
  }
  rmdir(path);
}

void PutRight(const Slot& slot) {
  switch (slot.kind.load()) {
    case kKillGroup:
      kill(-slot.group, SIGKILL);
      kill(slot.group, SIGKILL);  // before it made its session
      break;
    case kRemoveDirectory:
      RemoveDirectoryNow(slot.path);
      break;
    case kRemove:
      unlink(slot.path);
      break;
    case kCutBack:
      while (ftruncate(slot.fd, slot.length) != 0 && errno == EINTR) {
      }
      break;
    case kRestoreTerminal:
      tcsetattr(slot.fd, TCSANOW, &slot.mode);
      break;
    default:
      break;
  }
}

extern "C" void PutRightAndResignal(int signalNumber) {
  // The programs first, so that none writes on into what is removed.
  for (const Slot& slot : slots) {
    if (slot.kind.load() == kKillGroup) {
      PutRight(slot);
    }
  }
  for (const Slot& slot : slots) {
    if (slot.kind.load() != kKillGroup) {
      PutRight(slot);
    }
  }
  // The handler was reset to the default on entry, so the signal, held off
  // until the handler returns, then ends the process as it would have.
  std::raise(signalNumber);
}

sigset_t EndingSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signalNumber : kEndingSignals) {
    sigaddset(&set, signalNumber);
  }
  return set;
}

void InstallHandlers() {
  struct sigaction handler {};
  handler.sa_handler = PutRightAndResignal;
  handler.sa_flags = SA_RESETHAND;
  handler.sa_mask = EndingSignalSet();  // one handler at a time
  for (const int signalNumber : kEndingSignals) {
    struct sigaction previous {};
    sigaction(signalNumber, nullptr, &previous);
    if (previous.sa_handler != SIG_IGN) {
      sigaction(signalNumber, &handler, nullptr);
    }
  }
}

template <class Fill>
int TakeSlot(UndoKind kind, Fill fill) {
  const EndingSignalsHeld held;
  std::call_once(handlersInstalled, InstallHandlers);
  for (int index = 0; index < kSlotCount; ++index) {
    int free = kFree;
    if (slots[index].kind.compare_exchange_strong(free, kTaken)) {
      fill(slots[index]);
      slots[index].kind.store(kind);
      return index;
    }
  }
  throw std::length_error("more to put right at once than a run registers");
}

// One store: a handler sees the slot either as it was or free, so nothing
// need be held off.
void FreeSlot(int index) {
  slots[index].kind.store(kFree);
}

void CheckPathLength(const std::string& hostPath) {
  if (hostPath.size() >= PATH_MAX) {
    throw std::length_error("a path longer than the system takes");
  }
}

// The path kept in a slot, in its own room when it fits there.
void KeepPath(Slot& slot, const std::string& hostPath) {
  char* const room = hostPath.size() < kShortPathRoom ? slot.shortPath : longPaths[&slot - slots];
  std::memcpy(room, hostPath.c_str(), hostPath.size() + 1);
  slot.path = room;
}

}  // namespace

EndingSignalsHeld::EndingSignalsHeld() {
  const sigset_t set = EndingSignalSet();
  sigprocmask(SIG_BLOCK, &set, &previous_);
}

EndingSignalsHeld::~EndingSignalsHeld() {
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

void ReleaseEndingSignalsInChild() {
  for (const int signalNumber : kEndingSignals) {
    struct sigaction current {};
    sigaction(signalNumber, nullptr, &current);
    if (current.sa_handler != SIG_IGN) {
      signal(signalNumber, SIG_DFL);
    }
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

void EndAsPipeEnded() {
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &pipeSignal, nullptr);
  std::raise(SIGPIPE);
}

SignalUndo SignalUndo::RemoveFile(const std::string& name) {
  return RemoveHostFile(ResolveHostPath(name));
}

SignalUndo SignalUndo::RemoveHostFile(const std::string& hostPath) {
  CheckPathLength(hostPath);
  return SignalUndo(TakeSlot(kRemove, [&](Slot& slot) { KeepPath(slot, hostPath); }));
}

SignalUndo SignalUndo::KillGroup(pid_t group) {
  return SignalUndo(TakeSlot(kKillGroup, [&](Slot& slot) { slot.group = group; }));
}

SignalUndo SignalUndo::RemoveDirectory(const std::string& hostPath) {
  CheckPathLength(hostPath);
  return SignalUndo(TakeSlot(kRemoveDirectory, [&](Slot& slot) { KeepPath(slot, hostPath); }));
}

SignalUndo SignalUndo::CutBack(int fd, off_t length) {
  return SignalUndo(TakeSlot(kCutBack, [&](Slot& slot) {
    slot.fd = fd;
    slot.length = length;
  }));
}

SignalUndo SignalUndo::RestoreTerminal(int fd, const termios& mode) {
  return SignalUndo(TakeSlot(kRestoreTerminal, [&](Slot& slot) {
    slot.fd = fd;
    slot.mode = mode;
  }));
}

SignalUndo::SignalUndo(SignalUndo&& other) noexcept : slot_(other.slot_) {
  other.slot_ = -1;
}

SignalUndo::~SignalUndo() {
  Dismiss();
}

void SignalUndo::DoNow() {
  if (slot_ >= 0) {
    PutRight(slots[slot_]);
    Dismiss();
  }
}

void SignalUndo::Dismiss() {
  if (slot_ >= 0) {
    FreeSlot(slot_);
    slot_ = -1;
  }
}

}  // namespace rosta::platform

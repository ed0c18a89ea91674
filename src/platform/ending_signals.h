// The signals that end the process before its time: SIGHUP, SIGINT, SIGQUIT
// and SIGTERM, and SIGPIPE and SIGXFSZ, which the program's own writing can
// bring on (a console that is gone, a limit on the size of files). What must
// be put right before the process ends is registered here: when one of these
// signals comes, its handler puts all of it right, with async-signal-safe
// calls only, and the signal then ends the process as it would have without
// us. A signal the process was told to ignore stays ignored.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <termios.h>

#include <string>

namespace rosta::platform {

// Ends the process as SIGPIPE ends a program whose reader went away, once
// the program has put everything right: the signal at its default action.
void EndAsPipeEnded();

// One thing to put right, registered for the life of the object.
class SignalUndo {
 public:
  // Removes a file, by the name as the program holds it (resolved now) or
  // by its host path.
  static SignalUndo RemoveFile(const std::string& name);
  static SignalUndo RemoveHostFile(const std::string& hostPath);
  // Cuts a file back to a length, through a descriptor kept open for it.
  static SignalUndo CutBack(int fd, off_t length);
  // Gives a terminal back its mode.
  static SignalUndo RestoreTerminal(int fd, const termios& mode);
  // Kills a process group, the program the platform started and all it
  // started in turn; done before anything else is put right, so that no
  // program writes on into what is being removed.
  static SignalUndo KillGroup(pid_t group);
  // Removes a directory of the run's own with the files in it (those of a
  // directory inside it are left for the next run's cleaning).
  static SignalUndo RemoveDirectory(const std::string& hostPath);

  SignalUndo(SignalUndo&& other) noexcept;
  SignalUndo& operator=(SignalUndo&&) = delete;
  SignalUndo(const SignalUndo&) = delete;
  SignalUndo& operator=(const SignalUndo&) = delete;
  ~SignalUndo();  // dismisses it

  // Puts it right at once, as the handler would, and no longer on a signal.
  void DoNow();
  // Leaves it as it is: no signal puts it right any more.
  void Dismiss();

 private:
  explicit SignalUndo(int slot) : slot_(slot) {}
  int slot_;
};

// Holds the ending signals off for the life of the object: what is made
// under it (a child started, a directory made) is registered to be put right
// before a signal can find it made and not yet registered.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// For a child between fork and exec: the ending signals back to what they
// do without us (the handler would put the parent's files right from the
// child), and none held off any more.
void ReleaseEndingSignalsInChild();

}  // namespace rosta::platform

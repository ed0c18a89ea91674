// The signals that end the process before its time: SIGHUP, SIGINT, SIGQUIT
// and SIGTERM, and SIGPIPE and SIGXFSZ, which the program's own writing can
// bring on (a console that is gone, a limit on the size of files). What must
// be put right before the process ends is registered here: when one of these
// signals comes, its handler puts all of it right, with async-signal-safe
// calls only, and the signal then ends the process as it would have without
// us. A signal the process was told to ignore stays ignored.
#pragma once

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

}  // namespace rosta::platform

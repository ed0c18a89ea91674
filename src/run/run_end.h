// Ending a run from a path that does not return (a refusal, the usage
// screen, the error trap): the end travels back to the run as this
// exception, and the run's caller returns its exit status.
#pragma once

namespace rosta::run {

struct RunEnd {
  int exitStatus;
};

inline constexpr int kExitReportWritten = 0;
inline constexpr int kExitRefusedOrFailed = 1;
// The statuses a script asks for, as diff gives them.
inline constexpr int kExitNoChange = 0;
inline constexpr int kExitChanges = 1;
inline constexpr int kExitTrouble = 2;
// The status of a program a pipe ended (128 + SIGPIPE), as a shell shows it,
// with or without STATUS: the run did not fail, its reader stopped reading.
inline constexpr int kExitReaderGone = 141;

[[noreturn]] inline void EndRun(int exitStatus = kExitRefusedOrFailed) {
  throw RunEnd{exitStatus};
}

}  // namespace rosta::run

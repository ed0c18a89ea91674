// A work file that runs in other working directories may make under the
// same name, beside the files they share (KEEPLIST.WRK beside a series):
// made new and held under a lock of its own (flock) while the run uses it,
// removed when the object goes and by a signal that ends the run. One that
// no live run holds was left by a run killed outright: it is removed before
// the name is taken, so that it never fails a later run. One that a live
// run holds is waited for.
#pragma once

#include <optional>
#include <string>

#include "platform/ending_signals.h"
#include "platform/failure.h"
#include "platform/unique_fd.h"

namespace rosta::platform {

class HeldWorkFile {
 public:
  HeldWorkFile(const std::string& name, FailureLocation location);
  ~HeldWorkFile();
  HeldWorkFile(const HeldWorkFile&) = delete;
  HeldWorkFile& operator=(const HeldWorkFile&) = delete;

  // A descriptor of its own to write the file through (a TextWriter takes
  // it over); the lock stays with the object.
  int WritingFd(FailureLocation location) const;
  const std::string& HostPath() const { return hostPath_; }

 private:
  std::string hostPath_;
  std::optional<SignalUndo> removeOnSignal_;
  UniqueFd held_;
};

}  // namespace rosta::platform

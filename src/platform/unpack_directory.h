// The private directory a program unpacks a member into: made new in TMPDIR
// (or /tmp) under a name of the run's own kind, held under a lock of its own
// (flock) for as long as the run uses it, and removed with what it holds
// however that use ends; a signal that ends the run removes it too. What a
// run killed outright leaves is removed by a later run that reads a packed
// list: a directory of that kind, of this user, that no live run holds
// locked.
#pragma once

#include <optional>
#include <string>

#include "platform/ending_signals.h"
#include "platform/failure.h"
#include "platform/unique_fd.h"

namespace rosta::platform {

class UnpackDirectory {
 public:
  // Fails as its host error when no directory can be made there (a TMPDIR
  // that does not exist, a full disk).
  explicit UnpackDirectory(FailureLocation location);
  ~UnpackDirectory();
  UnpackDirectory(const UnpackDirectory&) = delete;
  UnpackDirectory& operator=(const UnpackDirectory&) = delete;

  const std::string& HostPath() const { return path_; }
  // The directory it is made in, TMPDIR or /tmp.
  const std::string& BasePath() const { return base_; }

 private:
  std::string base_;
  std::string path_;
  UniqueFd held_;
  std::optional<SignalUndo> removeOnSignal_;
};

// Removes the unpack directories of this user that no live run holds.
void RemoveLeftUnpackDirectories();

}  // namespace rosta::platform

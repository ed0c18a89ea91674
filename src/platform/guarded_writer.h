// A text file that a run which fails leaves as it was. A file that exists is
// appended to in place and cut back to its length before, should the writer
// be dropped before the text is kept or a signal end the process first
// (ending_signals.h). A file that does not exist yet is made at once under
// its name and locked, and removed again unless the text is kept. Written
// anew, the text goes to a file of its own beside the file it replaces,
// which takes the file's name only when the text is kept, and is removed
// otherwise; the file it replaces lends it its owner and permissions where
// the system allows. Links to the file are
// followed, so the new file is made beside the file they lead to. A file
// that is no regular file (a device) is written in place, as nothing can be
// put back there; so is the standard output, named "-".
//
// Runs in other directories may write the same report, under the same name,
// another or a hard link: from its opening to the end of the writer, the
// report is held under an exclusive lock (flock) of its own, so
// that their sections follow one another whole and a run cuts back only what
// it wrote itself.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/ending_signals.h"
#include "platform/files.h"
#include "platform/unique_fd.h"

namespace rosta::platform {

class GuardedTextWriter {
 public:
  // Append, or Create to write the file anew.
  GuardedTextWriter(const std::string& name, WriteMode mode, FailureLocation openLocation);
  // The same with the name looked up in the run's listing of its directory.
  GuardedTextWriter(NameListing& names, const std::string& name, WriteMode mode,
                    FailureLocation openLocation);
  ~GuardedTextWriter();
  GuardedTextWriter(const GuardedTextWriter&) = delete;
  GuardedTextWriter& operator=(const GuardedTextWriter&) = delete;

  void WriteLine(std::string_view line, FailureLocation location) {
    text_->WriteLine(line, location);
  }
  void Flush() { text_->Flush(); }
  void StartWriteBack() { text_->StartWriteBack(); }
  void Sync(FailureLocation location) { text_->Sync(location); }
  void Close(FailureLocation location) { text_->Close(location); }
  // The text is whole: the new file takes the file's name (failing at the
  // given location), and nothing is put back any more.
  void Keep(FailureLocation location);

 private:
  // The name once resolved: its host path, or the name of standard output.
  GuardedTextWriter(const std::string& name, const std::string& hostPath, WriteMode mode,
                    FailureLocation openLocation);
  UniqueFd OpenFile(const std::string& hostPath, WriteMode mode, FailureLocation openLocation);
  UniqueFd OpenStandardOutput(FailureLocation openLocation);
  UniqueFd OpenInPlace(WriteMode mode, FailureLocation openLocation, struct stat& info);
  UniqueFd OpenNew(WriteMode mode, FailureLocation openLocation);
  bool LockReplaced(FailureLocation openLocation, struct stat& info);
  UniqueFd OpenBeside(const struct stat* replaced, FailureLocation openLocation);

  std::string path_;        // the host path of the file itself, behind its links
  std::string besidePath_;  // the new file beside it; empty when written in place
  UniqueFd held_;           // the report that exists, locked; cut back through it
  std::optional<SignalUndo> putBack_;
  std::optional<TextWriter> text_;
  bool kept_ = false;
};

}  // namespace rosta::platform

// Names with their DOS meaning on a case-sensitive file system: a CP850 name
// becomes the host path of the file it means, and a "*" pattern is matched as
// DOS matched it.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rosta::platform {

// The host path a CP850 name means: every component that does not exist under
// its exact spelling is looked up without regard to letter case (first match
// in directory order); a component found neither way keeps the spelling the
// program holds, so a new file is created under that name.
std::string ResolveHostPath(std::string_view name);

// A CP850 name as the user should see it: each existing component as it is
// on disk, the rest as the program holds it.
std::string NameAsShown(std::string_view name);
// The directory a name is looked for in, shown so: the name's own directory,
// or the current directory's whole path for a bare name.
std::string DirectoryShown(std::string_view name);

// The directories of one run, each read once: a name not there under its
// exact spelling is looked up in the listing taken the first time one of its
// directory's names was missing, rather than by reading the directory again,
// with the meaning the functions above give it. The exact spelling is still
// tried first on disk, so a file the run has made since under the name it
// holds is found; a listed file that is gone since is passed over, as a
// fresh look-up would pass it. The threads that convert the two lists look
// their names up in it at once: one of them takes a listing at a time.
class NameListing {
 public:
  std::string ResolveHostPath(std::string_view name);
  std::string NameAsShown(std::string_view name);
  std::string DirectoryShown(std::string_view name);

 private:
  struct Directory {
    std::string hostPath;
    // Each entry that code page 850 can hold: its CP850 name and its host one.
    std::vector<std::pair<std::string, std::string>> entries;
  };
  Directory& Listed(const std::string& hostPath);
  std::string FindIgnoringCase(const std::string& directory, std::string_view component);

  std::mutex mutex_;
  std::vector<Directory> directories_;
};

// The directory part of a host path ("." for a bare name) and its last
// component.
std::string_view DirectoryPart(std::string_view path);
std::string_view LastComponent(std::string_view path);

// True when a CP850 name matches a pattern in which "*" stands for any run of
// characters, letter case aside; a name without a dot also matches as if it
// ended in one, so NAME.* matches NAME.
bool MatchesDosPattern(std::string_view name, std::string_view pattern);

}  // namespace rosta::platform

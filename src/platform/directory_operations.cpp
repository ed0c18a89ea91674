// The operations of files.h on names in a directory: deleting, renaming,
// a second name, and the listing of the files a pattern matches.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>

#include "platform/dos_names.h"
#include "platform/files.h"
#include "platform/host_files.h"
#include "platform/host_text.h"

namespace rosta::platform {

namespace {

// For `RegularFiles` the link is followed, so a link to a file counts and a dangling one does not.
// Otherwise the entry itself is judged: a link is listed even when it dangles or leads to a
// directory. An entry gone since it was read fails the call and is left out.
bool IsListed(int directoryFd, const char* hostName, Listing listing) {
  struct stat info {};
  if (listing == Listing::RegularFiles) {
    return fstatat(directoryFd, hostName, &info, 0) == 0 && S_ISREG(info.st_mode);
  }
  return fstatat(directoryFd, hostName, &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace

void DeleteFile(const std::string& name, FailureLocation location) {
  AtStep(location, [&] {
    const std::string hostPath = ResolveHostPath(name);
    if (unlink(hostPath.c_str()) != 0) {
      RaiseHostError(errno, hostPath, location);
    }
  });
}

// The listing lives for this one call, so letter case is looked up in the directory as it is now.
void RenameFile(const std::string& from, const std::string& to, FailureLocation location) {
  NameListing fresh;
  RenameFile(fresh, from, to, location);
}

// With `from` "LISTS/A.TXT" and `to` "B.TXT" the target is "LISTS/B.TXT". A target that exists,
// also under other letter case, is replaced by the rename.
void RenameFile(NameListing& names, const std::string& from, const std::string& to,
                FailureLocation location) {
  AtStep(location, [&] {
    const std::string hostFrom = names.ResolveHostPath(from);
    // A bare new name stays in the directory of the file it renames.
    const std::string hostTo =
        to.find('/') == std::string::npos && from.find('/') != std::string::npos
            ? names.ResolveHostPath(std::string(DirectoryPart(from)) + '/' + to)
            : names.ResolveHostPath(to);
    if (rename(hostFrom.c_str(), hostTo.c_str()) != 0) {
      // Kept first, since the `lstat` below may overwrite `errno`.
      const int error = errno;
      struct stat info {};
      const bool sourceExists = lstat(hostFrom.c_str(), &info) == 0;
      RaiseHostError(error, sourceExists ? hostTo : hostFrom, location);
    }
  });
}

bool LinkNewName(const std::string& from, const std::string& to, FailureLocation location) {
  return AtStep(location, [&] {
    const std::string hostFrom = ResolveHostPath(from);
    const std::string hostTo = ResolveHostPath(to);
    // The check for a taken name and the making of the new one are a single step, so no other
    // process can slip in between and nothing is overwritten.
    if (link(hostFrom.c_str(), hostTo.c_str()) == 0) {
      return true;
    }
    if (errno == EEXIST) {
      return false;
    }
    RaiseHostError(errno, hostTo, location);
  });
}

std::vector<std::string> ListMatchingFiles(const std::string& pattern, FailureLocation location,
                                           Listing listing) {
  return AtStep(location, [&] {
    std::vector<std::string> names;
    const std::string_view filePattern = LastComponent(pattern);
    const std::string directory =
        filePattern.size() == pattern.size() ? "." : ResolveHostPath(DirectoryPart(pattern));
    DIR* const dir = opendir(directory.c_str());
    if (dir == nullptr) {
      // A directory that does not exist holds no matches, which is no failure.
      if (errno == ENOENT || errno == ENOTDIR) {
        return names;
      }
      RaiseHostError(errno, directory, location);
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> closer(dir, closedir);
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.') {
        continue;
      }
      std::optional<std::string> name = FromHostExactly(entry->d_name);
      if (!name || !MatchesDosPattern(*name, filePattern)) {
        continue;
      }
      // Asked last, so that only matching names cost a `stat`.
      if (IsListed(dirfd(dir), entry->d_name, listing)) {
        names.push_back(std::move(*name));
      }
    }
    // In the order the directory gave them, unsorted.
    return names;
  });
}

}  // namespace rosta::platform

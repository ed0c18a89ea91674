/*
 * Tells which file a name leads to, in two ways. One asks stat for device and inode, which needs
 * the file to exist; the other reads the links one by one and keeps only the last name, so it also
 * works for a link whose target is missing.
 */
#include "platform/file_identity.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_names.h"
#include "platform/host_files.h"
#include "platform/host_text.h"

namespace rosta::platform {

namespace {

// As many links in a row as the system itself follows before it gives up.
constexpr int kMostLinksFollowed = 40;

bool IsLink(const std::string& hostPath) {
  struct stat info {};
  return lstat(hostPath.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::string LinkTarget(const std::string& hostPath) {
  char target[PATH_MAX];
  const ssize_t size = readlink(hostPath.c_str(), target, sizeof target);
  // Empty when the link cannot be read, which ends the following in HostPathBehindLinks.
  return size <= 0 ? std::string() : std::string(target, static_cast<std::size_t>(size));
}

}  // namespace

std::string HostPathBehindLinks(const std::string& hostPath) {
  std::string path = hostPath;
  // The bound ends a ring of links; the path reached by then is returned, though still a link.
  for (int followed = 0; followed < kMostLinksFollowed && IsLink(path); ++followed) {
    const std::string target = LinkTarget(path);
    if (target.empty()) {
      break;
    }
    // A relative target is relative to the link's own directory.
    if (target.starts_with('/') || path.find('/') == std::string::npos) {
      path = target;
    } else {
      // A link lists/a to old/b gives lists/old/b.
      path = std::string(DirectoryPart(path)).append("/").append(target);
    }
  }
  return path;
}

std::optional<FileIdentity> IdentityOf(NameListing& names, const std::string& name) {
  struct stat info {};
  if (stat(names.ResolveHostPath(name).c_str(), &info) != 0) {
    return std::nullopt;
  }
  return FileIdentity{info.st_dev, info.st_ino};
}

std::string NameBehindLinks(NameListing& names, const std::string& name) {
  return FromHost(LastComponent(HostPathBehindLinks(names.ResolveHostPath(name))));
}

}  // namespace rosta::platform

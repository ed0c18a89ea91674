// Whether two names lead to one file. A file has many names: letter case
// aside, links, hard links; what the system knows it by is its device and
// its number on it.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/dos_names.h"

namespace rosta::platform {

struct FileIdentity {
  dev_t device;
  ino_t inode;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The file a name leads to, links followed; nothing when there is none.
std::optional<FileIdentity> IdentityOf(NameListing& names, const std::string& name);

// The last component of the name that a name leads to once the links of its
// last component are followed, whether or not a file of that name exists.
std::string NameBehindLinks(NameListing& names, const std::string& name);

}  // namespace rosta::platform

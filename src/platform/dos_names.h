// Names with their DOS meaning on a case-sensitive file system: a CP850 name
// becomes the host path of the file it means, and a "*" pattern is matched as
// DOS matched it.
#pragma once

#include <string>
#include <string_view>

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

// The directory part of a host path ("." for a bare name) and its last
// component.
std::string_view DirectoryPart(std::string_view path);
std::string_view LastComponent(std::string_view path);

// True when a CP850 name matches a pattern in which "*" stands for any run of
// characters, letter case aside; a name without a dot also matches as if it
// ended in one, so NAME.* matches NAME.
bool MatchesDosPattern(std::string_view name, std::string_view pattern);

}  // namespace rosta::platform

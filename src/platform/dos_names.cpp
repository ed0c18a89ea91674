#include "platform/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/host_text.h"

namespace rosta::platform {

namespace {

char FoldAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameLettersAside(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) {
      return false;
    }
  }
  return true;
}

bool Exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// Calls `visit` with the CP850 and host names of each entry of a directory
// until it returns true. An entry that code page 850 cannot hold is passed
// over: the "?" it would show is not in its name, so a "??.TXT" the program
// holds never opens it. Entries are compared in CP850, so that a name a
// listing gave opens again.
template <typename Visit>
void VisitEntries(const std::string& directory, Visit visit) {
  const std::unique_ptr<DIR, DirCloser> dir(opendir(directory.empty() ? "." : directory.c_str()));
  if (!dir) {
    return;
  }
  while (const dirent* entry = readdir(dir.get())) {
    const std::optional<std::string> name = FromHostExactly(entry->d_name);
    if (name && visit(*name, entry->d_name)) {
      return;
    }
  }
}

// The host spelling of the first entry of a directory that is the CP850
// component but for letter case; empty when there is none.
std::string FindIgnoringCase(const std::string& directory, std::string_view component) {
  std::string found;
  VisitEntries(directory, [&](const std::string& name, const char* hostName) {
    if (SameLettersAside(name, component)) {
      found = hostName;
    }
    return !found.empty();
  });
  return found;
}

// The path of a component inside a directory prefix ("" is the current
// directory, "/" the root).
std::string Joined(const std::string& prefix, std::string_view component) {
  std::string path = prefix;
  if (!path.empty() && path.back() != '/') {
    path += '/';
  }
  path += component;
  return path;
}

// "*" matches any run; on a mismatch only the last star needs to take one
// more character, so the match is linear in practice and never explodes.
bool MatchFrom(std::string_view name, std::string_view pattern) {
  std::size_t n = 0;
  std::size_t p = 0;
  std::size_t starAt = std::string_view::npos;
  std::size_t resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = n;
    } else if (p < pattern.size() && FoldAscii(pattern[p]) == FoldAscii(name[n])) {
      ++p;
      ++n;
    } else if (starAt != std::string_view::npos) {
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') {
    ++p;
  }
  return p == pattern.size();
}

// The host path of a CP850 name, each component missing under its exact
// spelling looked up by `findIgnoringCase(directory, component)`.
template <typename Find>
std::string ResolveWith(std::string_view name, Find findIgnoringCase) {
  std::string resolved = name.starts_with('/') ? "/" : "";
  while (!name.empty()) {
    const std::size_t slash = name.find('/');
    const std::string_view component = name.substr(0, slash);
    name = slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
    if (component.empty()) {
      continue;
    }
    std::string exact = Joined(resolved, ToHost(component));
    if (component == "." || component == ".." || Exists(exact)) {
      resolved = std::move(exact);
      continue;
    }
    const std::string found = findIgnoringCase(resolved, component);
    resolved = found.empty() ? std::move(exact) : Joined(resolved, found);
  }
  return resolved;
}

std::string CurrentDirectoryShown() {
  const std::unique_ptr<char, void (*)(void*)> current(getcwd(nullptr, 0), std::free);
  return current ? FromHost(current.get()) : std::string(".");
}

}  // namespace

std::string ResolveHostPath(std::string_view name) {
  return ResolveWith(name, FindIgnoringCase);
}

std::string NameAsShown(std::string_view name) {
  return NameListing().NameAsShown(name);
}

std::string DirectoryShown(std::string_view name) {
  return NameListing().DirectoryShown(name);
}

std::string NameListing::ResolveHostPath(std::string_view name) {
  return ResolveWith(name, [this](const std::string& directory, std::string_view component) {
    return FindIgnoringCase(directory, component);
  });
}

std::string NameListing::NameAsShown(std::string_view name) {
  return FromHost(ResolveHostPath(name));
}

std::string NameListing::DirectoryShown(std::string_view name) {
  return name.find('/') != std::string_view::npos ? NameAsShown(DirectoryPart(name))
                                                  : CurrentDirectoryShown();
}

NameListing::Directory& NameListing::Listed(const std::string& hostPath) {
  for (Directory& directory : directories_) {
    if (directory.hostPath == hostPath) {
      return directory;
    }
  }
  Directory& directory = directories_.emplace_back();
  directory.hostPath = hostPath;
  VisitEntries(hostPath, [&](const std::string& name, const char* hostName) {
    directory.entries.emplace_back(name, hostName);
    return false;
  });
  return directory;
}

std::string NameListing::FindIgnoringCase(const std::string& directory,
                                          std::string_view component) {
  const std::lock_guard lock(mutex_);
  auto& entries = Listed(directory).entries;
  for (auto entry = entries.begin(); entry != entries.end();) {
    if (!SameLettersAside(entry->first, component)) {
      ++entry;
    } else if (Exists(Joined(directory, entry->second))) {
      return entry->second;
    } else {
      entry = entries.erase(entry);  // removed since the listing was taken
    }
  }
  return {};
}

std::string_view DirectoryPart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) {
    return ".";
  }
  return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

std::string_view LastComponent(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool MatchesDosPattern(std::string_view name, std::string_view pattern) {
  if (MatchFrom(name, pattern)) {
    return true;
  }
  if (name.find('.') != std::string_view::npos) {
    return false;
  }
  // DOS saw a name without extension as ending in a dot.
  std::string dotted(name);
  dotted += '.';
  return MatchFrom(dotted, pattern);
}

}  // namespace rosta::platform

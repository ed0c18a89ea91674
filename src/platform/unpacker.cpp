#include "platform/unpacker.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/archive_reader.h"

namespace rosta::platform {

namespace {

// No listing of a nodelist archive comes near this; one that does is no
// nodelist archive.
constexpr std::size_t kMaxListingBytes = std::size_t{1024} * 1024;
constexpr std::size_t kPipeBlock = 4096;
constexpr unsigned char kArcMark = 0x1A;
constexpr unsigned char kArcLastMethod = 0x1F;
constexpr unsigned char kArjMark1 = 0x60;
constexpr unsigned char kArjMark2 = 0xEA;

// A program that reads archives of a kind: its name, how it lists an archive
// and how it unpacks one member into the current directory.
struct UnpackerProgram {
  const char* name;
  std::array<const char*, 2> listArguments;    // before the archive; null ends them
  std::array<const char*, 2> unpackArguments;  // before the archive and the member
};

constexpr UnpackerProgram kNomarch{"nomarch", {"-lU", nullptr}, {"-U", nullptr}};
constexpr UnpackerProgram kArc{"arc", {"l", nullptr}, {"x", nullptr}};
constexpr UnpackerProgram kArj{"arj", {"l", nullptr}, {"e", "-y"}};

// The full path of a program on PATH; nothing when none is installed.
std::optional<std::string> ProgramOnPath(std::string_view program) {
  const char* const path = std::getenv("PATH");
  std::string_view directories = path == nullptr ? "/usr/bin:/bin" : path;
  while (!directories.empty()) {
    const std::size_t colon = directories.find(':');
    const std::string_view directory = directories.substr(0, colon);
    directories = colon == std::string_view::npos ? "" : directories.substr(colon + 1);
    if (directory.empty() || directory.front() != '/') {
      continue;  // a relative entry would depend on the current directory
    }
    std::string candidate = std::string(directory) + '/' + std::string(program);
    struct stat status {};
    if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return std::nullopt;
}

struct FoundProgram {
  const UnpackerProgram* program;
  std::string path;
};

std::optional<FoundProgram> FindUnpacker(UnpackedKind kind) {
  const auto programs = kind == UnpackedKind::Arc
                            ? std::vector<const UnpackerProgram*>{&kNomarch, &kArc}
                            : std::vector<const UnpackerProgram*>{&kArj};
  for (const UnpackerProgram* program : programs) {
    if (auto path = ProgramOnPath(program->name)) {
      return FoundProgram{program, std::move(*path)};
    }
  }
  return std::nullopt;
}

// A name no program takes for one of its switches.
std::string AsOperand(const std::string& hostPath) {
  return hostPath.starts_with('-') ? "./" + hostPath : hostPath;
}

std::vector<std::string> Arguments(const FoundProgram& found,
                                   const std::array<const char*, 2>& leading,
                                   const std::vector<std::string>& operands) {
  std::vector<std::string> arguments{found.path};
  for (const char* argument : leading) {
    if (argument != nullptr) {
      arguments.emplace_back(argument);
    }
  }
  arguments.insert(arguments.end(), operands.begin(), operands.end());
  return arguments;
}

// What the child is given: its standard output, the directory it runs in and
// the largest file it may write.
struct ChildSetting {
  int output;
  const char* directory;
  bool boundFiles;
};

// Only calls a child may make between fork and exec; it never returns.
[[noreturn]] void StartChild(const std::vector<char*>& argv, int nullFd, ChildSetting setting) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (dup2(nullFd, STDIN_FILENO) < 0 || dup2(setting.output, STDOUT_FILENO) < 0 ||
      dup2(nullFd, STDERR_FILENO) < 0) {
    _exit(127);
  }
  if (setting.directory != nullptr && chdir(setting.directory) != 0) {
    _exit(127);
  }
  if (setting.boundFiles) {
    const rlimit bound{kMaxMemberSize + 1, kMaxMemberSize + 1};
    setrlimit(RLIMIT_FSIZE, &bound);
  }
  execv(argv[0], argv.data());
  _exit(127);
}

// Waits for the child; true when it ended of itself with status 0.
bool Reap(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      return false;
    }
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs the program; its output goes to the descriptor given, or is read by
// `reader` from a pipe until it ends or the reader stops. The child is reaped
// on every way out, killed first when the reader stopped early.
bool RunProgram(const std::vector<std::string>& arguments, const char* directory,
                const std::function<bool(std::string_view)>* reader) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  const int nullFd = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (nullFd < 0) {
    return false;
  }
  std::array<int, 2> pipeFds{-1, -1};
  if (reader != nullptr && pipe2(pipeFds.data(), O_CLOEXEC) != 0) {
    close(nullFd);
    return false;
  }
  const int output = reader != nullptr ? pipeFds[1] : nullFd;
  const pid_t child = fork();
  if (child == 0) {
    StartChild(argv, nullFd, {output, directory, reader == nullptr});
  }
  close(nullFd);
  if (reader != nullptr) {
    close(pipeFds[1]);
  }
  if (child < 0) {
    if (reader != nullptr) {
      close(pipeFds[0]);
    }
    return false;
  }
  bool whole = true;
  if (reader != nullptr) {
    std::array<char, kPipeBlock> block{};
    for (;;) {
      const ssize_t n = read(pipeFds[0], block.data(), block.size());
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n <= 0) {
        whole = n == 0;
        break;
      }
      if (!(*reader)(std::string_view(block.data(), static_cast<std::size_t>(n)))) {
        whole = false;
        kill(child, SIGKILL);
        break;
      }
    }
    close(pipeFds[0]);
  }
  return Reap(child) && whole;
}

// A directory of the run's own for one member, removed with all it holds
// however the unpacking ends.
class PrivateDirectory {
 public:
  PrivateDirectory() {
    const char* const tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/rosta-unpack-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) {
      path_ = std::move(pattern);
    }
  }
  ~PrivateDirectory() {
    if (!path_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(path_, ignored);
    }
  }
  PrivateDirectory(const PrivateDirectory&) = delete;
  PrivateDirectory& operator=(const PrivateDirectory&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The one regular file the program left in the directory, opened; -1 when it
// left anything else or a file larger than any nodelist.
int OpenOnlyFile(const std::string& directory) {
  DIR* const listing = opendir(directory.c_str());
  if (listing == nullptr) {
    return -1;
  }
  std::string found;
  int entries = 0;
  while (const dirent* entry = readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") {
      ++entries;
      found = name;
    }
  }
  closedir(listing);
  if (entries != 1) {
    return -1;
  }
  const int fd =
      open((directory + '/' + found).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  struct stat status {};
  if (fd >= 0 && (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
                  static_cast<std::uint64_t>(status.st_size) > kMaxMemberSize)) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::optional<UnpackedKind> UnpackedKindOf(std::string_view firstBytes) {
  if (firstBytes.size() < 2) {
    return std::nullopt;
  }
  const auto first = static_cast<unsigned char>(firstBytes[0]);
  const auto second = static_cast<unsigned char>(firstBytes[1]);
  if (first == kArcMark && second != 0 && second <= kArcLastMethod) {
    return UnpackedKind::Arc;
  }
  if (first == kArjMark1 && second == kArjMark2) {
    return UnpackedKind::Arj;
  }
  return std::nullopt;
}

std::string_view UnpackerPackage(UnpackedKind kind) {
  return kind == UnpackedKind::Arc ? "nomarch" : "arj";
}

bool UnpackerInstalled(UnpackedKind kind) {
  return FindUnpacker(kind).has_value();
}

std::vector<std::string> ListedNames(std::string_view listing,
                                     const std::function<bool(std::string_view)>& wanted) {
  std::vector<std::string> names;
  constexpr std::string_view kBlanks = " \t\r\n\f\v";
  std::size_t at = listing.find_first_not_of(kBlanks);
  while (at != std::string_view::npos) {
    const std::size_t end = listing.find_first_of(kBlanks, at);
    const std::string_view word = listing.substr(at, end - at);
    if (wanted(word) && std::find(names.begin(), names.end(), word) == names.end()) {
      names.emplace_back(word);
    }
    at = listing.find_first_not_of(kBlanks, end);
  }
  return names;
}

std::optional<std::vector<std::string>> UnpackedNames(
    UnpackedKind kind, const std::string& hostArchive,
    const std::function<bool(std::string_view)>& wanted) {
  const std::optional<FoundProgram> found = FindUnpacker(kind);
  if (!found) {
    return std::nullopt;
  }
  std::string listing;
  const std::function<bool(std::string_view)> reader = [&](std::string_view bytes) {
    listing += bytes;
    return listing.size() <= kMaxListingBytes;
  };
  if (!RunProgram(Arguments(*found, found->program->listArguments, {AsOperand(hostArchive)}),
                  nullptr, &reader)) {
    return std::nullopt;
  }
  return ListedNames(listing, wanted);
}

int UnpackMember(UnpackedKind kind, const std::string& hostArchive, const std::string& memberName,
                 FailureLocation location) {
  const std::optional<FoundProgram> found = FindUnpacker(kind);
  const PrivateDirectory directory;
  if (!found || directory.path().empty() || memberName.starts_with('-')) {
    Raise(failure_type::kDamagedArchive, location);
  }
  const std::string archive =
      hostArchive.starts_with('/') ? hostArchive : std::filesystem::absolute(hostArchive).string();
  if (!RunProgram(Arguments(*found, found->program->unpackArguments, {archive, memberName}),
                  directory.path().c_str(), nullptr)) {
    Raise(failure_type::kDamagedArchive, location);
  }
  const int fd = OpenOnlyFile(directory.path());
  if (fd < 0) {
    Raise(failure_type::kDamagedArchive, location);
  }
  return fd;
}

}  // namespace rosta::platform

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

// A program that reads archives of a kind: its name, how it lists an archive,
// and how it prints one member on its standard output, or else unpacks it
// into the current directory (arc p and arj p print more than the member).
struct UnpackerProgram {
  const char* name;
  std::array<const char*, 2> listArguments;  // before the archive; null ends them
  bool printsMember;
  std::array<const char*, 2> memberArguments;  // before the archive and the member
};

constexpr UnpackerProgram kNomarch{"nomarch", {"-lU", nullptr}, true, {"-pU", nullptr}};
constexpr UnpackerProgram kArc{"arc", {"l", nullptr}, false, {"x", nullptr}};
constexpr UnpackerProgram kArj{"arj", {"l", nullptr}, false, {"e", "-y"}};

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

ssize_t ReadRetried(int fd, char* into, std::size_t size) {
  ssize_t n = 0;
  do {
    n = read(fd, into, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

// A program started: the child, and the reading end of its standard output
// when that goes into a pipe (-1 when it goes to /dev/null).
struct Started {
  pid_t child = -1;
  int output = -1;
};

// Starts the program in the directory given (the current one for none); a
// child of -1 when it could not be started.
Started StartProgram(const std::vector<std::string>& arguments, const char* directory, bool piped) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  const int nullFd = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (nullFd < 0) {
    return {};
  }
  std::array<int, 2> pipeFds{-1, -1};
  if (piped && pipe2(pipeFds.data(), O_CLOEXEC) != 0) {
    close(nullFd);
    return {};
  }
  const pid_t child = fork();
  if (child == 0) {
    StartChild(argv, nullFd, {piped ? pipeFds[1] : nullFd, directory, !piped});
  }
  close(nullFd);
  if (piped) {
    close(pipeFds[1]);
  }
  if (child < 0) {
    if (piped) {
      close(pipeFds[0]);
    }
    return {};
  }
  return {child, pipeFds[0]};
}

// Stops reading the child's output and reaps it, killed first when it was
// not read to its end; true when it ended of itself with status 0.
bool EndProgram(Started started, bool readToEnd) {
  if (started.output >= 0) {
    close(started.output);
  }
  if (!readToEnd) {
    kill(started.child, SIGKILL);
  }
  return Reap(started.child) && readToEnd;
}

bool RunToEnd(const std::vector<std::string>& arguments, const char* directory) {
  const Started started = StartProgram(arguments, directory, false);
  return started.child > 0 && EndProgram(started, true);
}

// The program's whole output; nothing when it fails or writes more than a
// listing of a nodelist archive holds.
std::optional<std::string> OutputOf(const std::vector<std::string>& arguments) {
  const Started started = StartProgram(arguments, nullptr, true);
  if (started.child < 0) {
    return std::nullopt;
  }
  std::string output;
  std::array<char, kPipeBlock> block{};
  bool whole = false;
  for (;;) {
    const ssize_t n = ReadRetried(started.output, block.data(), block.size());
    if (n <= 0) {
      whole = n == 0;
      break;
    }
    output.append(block.data(), static_cast<std::size_t>(n));
    if (output.size() > kMaxListingBytes) {
      break;
    }
  }
  if (!EndProgram(started, whole)) {
    return std::nullopt;
  }
  return output;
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
  const std::optional<std::string> listing =
      OutputOf(Arguments(*found, found->program->listArguments, {AsOperand(hostArchive)}));
  if (!listing) {
    return std::nullopt;
  }
  return ListedNames(*listing, wanted);
}

UnpackedMember::UnpackedMember(UnpackedKind kind, const std::string& hostArchive,
                               const std::string& memberName, FailureLocation location) {
  const std::optional<FoundProgram> found = FindUnpacker(kind);
  // A name the program would take for a switch or a pattern names no member.
  if (!found || memberName.empty() || memberName.starts_with('-') ||
      memberName.find_first_of("*?[") != std::string::npos) {
    Raise(failure_type::kDamagedArchive, location);
  }
  const std::string archive =
      hostArchive.starts_with('/') ? hostArchive : std::filesystem::absolute(hostArchive).string();
  const std::vector<std::string> arguments =
      Arguments(*found, found->program->memberArguments, {archive, memberName});
  if (found->program->printsMember) {
    const Started started = StartProgram(arguments, nullptr, true);
    if (started.child < 0) {
      Raise(failure_type::kDamagedArchive, location);
    }
    child_ = started.child;
    fd_ = started.output;
    return;
  }
  const PrivateDirectory directory;
  if (directory.path().empty() || !RunToEnd(arguments, directory.path().c_str())) {
    Raise(failure_type::kDamagedArchive, location);
  }
  fd_ = OpenOnlyFile(directory.path());
  if (fd_ < 0) {
    Raise(failure_type::kDamagedArchive, location);
  }
}

UnpackedMember::~UnpackedMember() {
  if (child_ > 0) {
    EndProgram({child_, fd_}, false);
  } else if (fd_ >= 0) {
    close(fd_);
  }
}

std::size_t UnpackedMember::Read(char* into, std::size_t size, FailureLocation location) {
  if (fd_ < 0) {
    return 0;  // read to its end and its program reaped
  }
  const ssize_t n = ReadRetried(fd_, into, size);
  if (n < 0) {
    Raise(failure_type::kDamagedArchive, location);
  }
  bytes_ += static_cast<std::uint64_t>(n);
  if (n == 0 && child_ > 0) {
    // The member is whole only once its program ended well; one that printed
    // nothing found no such member.
    const Started started{child_, fd_};
    child_ = -1;
    fd_ = -1;
    if (!EndProgram(started, true) || bytes_ == 0) {
      Raise(failure_type::kDamagedArchive, location);
    }
  }
  return static_cast<std::size_t>(n);
}

}  // namespace rosta::platform

#include "platform/unpacker.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/archive_reader.h"
#include "platform/host_files.h"
#include "platform/unpack_directory.h"
#include "platform/unpacker_listings.h"

namespace rosta::platform {

namespace {

// A listing of a nodelist archive's entries (4096 at most, a few rows each)
// stays well inside this; one that runs longer lists more entries than that.
constexpr std::size_t kMaxListingBytes = std::size_t{4} * 1024 * 1024;
constexpr std::size_t kPipeBlock = 4096;
constexpr unsigned char kArcMark = 0x1A;
constexpr unsigned char kArcLastMethod = 0x1F;
constexpr unsigned char kArjMark1 = 0x60;
constexpr unsigned char kArjMark2 = 0xEA;
constexpr std::chrono::seconds kBaseTimeBound{5};
constexpr std::uint64_t kArchiveBytesPerSecond = std::uint64_t{256} * 1024;

using ListingReader = std::optional<std::vector<ListedMember>> (*)(std::string_view);

// A program that reads archives of a kind: its name, how it lists an archive
// and reads that listing, and how it prints one member on its standard
// output, or else unpacks it into the current directory (arc p and arj p
// print more than the member). The arguments answer what it would ask: arc
// overwrites without asking (o), arj takes every answer as yes (-y) and
// leaves the switches of its environment aside (-+).
struct UnpackerProgram {
  const char* name;
  std::array<const char*, 2> listArguments;  // before the archive; null ends them
  ListingReader readListing;
  bool printsMember;
  std::array<const char*, 3> memberArguments;  // before the archive and the member
};

constexpr UnpackerProgram kNomarch{
    "nomarch", {"-lU", nullptr}, NomarchListingMembers, true, {"-pU", nullptr, nullptr}};
constexpr UnpackerProgram kArc{
    "arc", {"l", nullptr}, ArcListingMembers, false, {"xo", nullptr, nullptr}};
constexpr UnpackerProgram kArj{"arj", {"v", "-+"}, ArjListingMembers, false, {"e", "-y", "-+"}};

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

template <std::size_t N>
std::vector<std::string> Arguments(const FoundProgram& found,
                                   const std::array<const char*, N>& leading,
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

// The archive by a path no program takes for one of its switches and that
// holds wherever the program runs.
std::string AbsoluteOperand(const std::string& hostArchive) {
  return hostArchive.starts_with('/') ? hostArchive
                                      : std::filesystem::absolute(hostArchive).string();
}

std::chrono::milliseconds TimeBoundOf(const std::string& hostArchive) {
  struct stat info {};
  return UnpackerTimeBound(
      stat(hostArchive.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0);
}

enum class OutputEnd { Whole, Failed, TimedOut, TooLong };
struct ProgramOutput {
  OutputEnd end;
  std::string text = {};
};

// The program's whole output, and how it ended.
ProgramOutput OutputOf(const std::vector<std::string>& arguments, std::chrono::milliseconds bound) {
  ChildProcess child(arguments, {nullptr, true, 0}, bound);
  if (!child.Started()) {
    return {OutputEnd::Failed};
  }
  std::string output;
  std::array<char, kPipeBlock> block{};
  for (;;) {
    const std::optional<std::size_t> n = child.ReadOutput(block.data(), block.size());
    if (!n) {
      return {child.TimedOut() ? OutputEnd::TimedOut : OutputEnd::Failed};
    }
    if (*n == 0) {
      break;
    }
    output.append(block.data(), *n);
    if (output.size() > kMaxListingBytes) {
      return {OutputEnd::TooLong};
    }
  }
  switch (child.Wait()) {
    case ChildEnd::Succeeded:
      return {OutputEnd::Whole, std::move(output)};
    case ChildEnd::TimedOut:
      return {OutputEnd::TimedOut};
    case ChildEnd::Failed:
      break;
  }
  return {OutputEnd::Failed};
}

ArchiveListing ListingOf(const FoundProgram& found, const std::string& hostArchive) {
  ProgramOutput output =
      OutputOf(Arguments(found, found.program->listArguments, {AbsoluteOperand(hostArchive)}),
               TimeBoundOf(hostArchive));
  switch (output.end) {
    case OutputEnd::TimedOut:
      return {ArchiveState::UnpackerTimedOut};
    case OutputEnd::TooLong:
      return {ArchiveState::TooManyEntries};
    case OutputEnd::Failed:
      return {ArchiveState::Damaged};
    case OutputEnd::Whole:
      break;
  }
  std::optional<std::vector<ListedMember>> members = found.program->readListing(output.text);
  if (!members) {
    return {ArchiveState::Damaged};
  }
  if (members->size() > kMaxArchiveEntries) {
    return {ArchiveState::TooManyEntries};
  }
  return {ArchiveState::Read, std::move(*members)};
}

// The one regular file the program left in the directory, opened; none when
// it left anything else (a FIFO, a directory, several files) or a file
// larger than any nodelist.
UniqueFd OpenOnlyFile(const std::string& directory) {
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(directory.c_str()), closedir);
  if (!listing) {
    return {};
  }
  std::string found;
  int entries = 0;
  while (const dirent* entry = readdir(listing.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") {
      ++entries;
      found = name;
    }
  }
  if (entries != 1) {
    return {};
  }
  UniqueFd fd(
      open((directory + '/' + found).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  struct stat status {};
  if (!fd.IsOpen() || fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<std::uint64_t>(status.st_size) > kMaxMemberSize) {
    return {};
  }
  return fd;
}

// Why a program failed to unpack the member: no room for it where it
// unpacks (less than the size the listing states), or else a damaged archive.
[[noreturn]] void RaiseUnpackFailure(const FoundProgram& found, const std::string& hostArchive,
                                     const std::string& memberName,
                                     const UnpackDirectory& directory, FailureLocation location) {
  struct statvfs room {};
  const ArchiveListing listing = ListingOf(found, hostArchive);
  for (const ListedMember& member : listing.members) {
    if (member.name == memberName && member.statedSize &&
        statvfs(directory.HostPath().c_str(), &room) == 0 &&
        static_cast<std::uint64_t>(room.f_bavail) * room.f_frsize < *member.statedSize) {
      RaiseHostError(ENOSPC, directory.BasePath(), location);
    }
  }
  Raise(failure_type::kDamagedArchive, location);
}

[[noreturn]] void RaiseProgramEnd(ChildEnd end, FailureLocation location) {
  Raise(end == ChildEnd::TimedOut ? failure_type::kUnpackerTimedOut : failure_type::kDamagedArchive,
        location);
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

std::chrono::milliseconds UnpackerTimeBound(std::uint64_t archiveBytes) {
  return kBaseTimeBound + std::chrono::seconds(archiveBytes / kArchiveBytesPerSecond);
}

ArchiveListing UnpackedListing(UnpackedKind kind, const std::string& hostArchive) {
  const std::optional<FoundProgram> found = FindUnpacker(kind);
  if (!found) {
    return {ArchiveState::NoUnpacker, {}, std::string(UnpackerPackage(kind))};
  }
  return ListingOf(*found, hostArchive);
}

UnpackedMember::UnpackedMember(UnpackedKind kind, const std::string& hostArchive,
                               const std::string& memberName, FailureLocation location) {
  const std::optional<FoundProgram> found = FindUnpacker(kind);
  // A name the program would take for a switch or a pattern names no member.
  if (!found || memberName.empty() || memberName.starts_with('-') ||
      memberName.find_first_of("*?[") != std::string::npos) {
    Raise(failure_type::kDamagedArchive, location);
  }
  const std::vector<std::string> arguments = Arguments(*found, found->program->memberArguments,
                                                       {AbsoluteOperand(hostArchive), memberName});
  const std::chrono::milliseconds bound = TimeBoundOf(hostArchive);
  if (found->program->printsMember) {
    printing_ = std::make_unique<ChildProcess>(arguments, ChildSetting{nullptr, true, 0}, bound);
    if (!printing_->Started()) {
      Raise(failure_type::kDamagedArchive, location);
    }
    return;
  }
  const UnpackDirectory directory(location);
  ChildProcess unpacking(arguments, {directory.HostPath().c_str(), false, kMaxMemberSize + 1},
                         bound);
  if (!unpacking.Started()) {
    Raise(failure_type::kDamagedArchive, location);
  }
  switch (const ChildEnd end = unpacking.Wait()) {
    case ChildEnd::Succeeded:
      break;
    case ChildEnd::Failed:
      RaiseUnpackFailure(*found, hostArchive, memberName, directory, location);
    case ChildEnd::TimedOut:
      RaiseProgramEnd(end, location);
  }
  file_ = OpenOnlyFile(directory.HostPath());
  if (!file_.IsOpen()) {
    Raise(failure_type::kDamagedArchive, location);
  }
}

std::size_t UnpackedMember::Read(char* into, std::size_t size, FailureLocation location) {
  if (printing_) {
    const std::optional<std::size_t> n = printing_->ReadOutput(into, size);
    if (!n) {
      RaiseProgramEnd(printing_->TimedOut() ? ChildEnd::TimedOut : ChildEnd::Failed, location);
    }
    bytes_ += *n;
    if (*n == 0) {
      // The member is whole only once its program ended well; one that
      // printed nothing found no such member.
      const ChildEnd end = printing_->Wait();
      printing_.reset();
      if (end != ChildEnd::Succeeded || bytes_ == 0) {
        RaiseProgramEnd(end, location);
      }
    }
    return *n;
  }
  if (!file_.IsOpen()) {
    return 0;  // read to its end and its program reaped
  }
  ssize_t n = 0;
  do {
    n = read(file_.Get(), into, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    Raise(failure_type::kDamagedArchive, location);
  }
  return static_cast<std::size_t>(n);
}

}  // namespace rosta::platform

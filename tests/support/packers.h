// The machine's own packers, as the tests use them to make the archives a
// network sends: each one's letter and the command that packs one file into
// one archive. A packer that is missing fails its test under CI and is
// passed over, saying so, elsewhere.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

namespace rosta::testing {

struct Packer {
  char letter;
  const char* program;
  const char* packCommand;  // followed by the archive and the file
  const char* package;      // the Debian package that installs it
};

inline const Packer kZip{'Z', "zip", "zip -q", "zip"};
inline const Packer k7Zip{'7', "7z", "7z a -bd -bso0", "p7zip-full"};
// Debian's lha is lhasa, which only extracts; jlha makes LZH archives.
inline const Packer kLzh{'L', "jlha", "jlha a", "jlha-utils"};
inline const Packer kArj{'J', "arj", "arj a -y", "arj"};
inline const Packer kArc{'A', "arc", "arc a", "arc"};
inline const Packer kEveryPacker[] = {kZip, k7Zip, kLzh, kArj, kArc};

inline bool ProgramInstalled(std::string_view program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// Whether the test may use a program: under CI a missing one is a failure.
inline bool ToolAvailable(std::string_view program, std::string_view package) {
  if (ProgramInstalled(program)) {
    return true;
  }
  const char* const ci = std::getenv("CI");
  if (ci != nullptr && std::string_view(ci) == "true") {
    ADD_FAILURE() << program << " is not installed (Debian package " << package << ")";
  } else {
    std::cout << program << " is not installed: what needs it is not tried\n";
  }
  return false;
}

inline bool PackerAvailable(const Packer& packer) {
  return ToolAvailable(packer.program, packer.package);
}

// Packs `file` into `archive` and removes the file; the archive must be
// there afterwards, since a packer's exit status alone proves nothing.
inline void PackInto(const Packer& packer, const std::string& archive, const std::string& file) {
  const std::string command =
      std::string(packer.packCommand) + ' ' + archive + ' ' + file + " >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_TRUE(std::filesystem::is_regular_file(archive) && std::filesystem::file_size(archive) > 0)
      << packer.program << " made no " << archive;
  std::filesystem::remove(file);
}

}  // namespace rosta::testing

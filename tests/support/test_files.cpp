/*
 * Gives tests two ways to read a file back as lines: through the program's TextReader, or straight
 * from the bytes, where CR LF alone ends a line. It also makes one-line files and looks for
 * leftover work files. Relative names and that search go by the current directory, which a TempDir
 * sets.
 */
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files.h"
#include "support/temp_dir.h"

namespace rosta::testing {

namespace {

// The steps of reading a whole file, told apart in a failure.
constexpr FailureLocation kOpenLocation = 1;
constexpr FailureLocation kReadLocation = 2;
constexpr FailureLocation kCloseLocation = 3;

std::string UpperCaseAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return text;
}

}  // namespace

std::vector<std::string> ReadAllLines(const std::string& name) {
  return ReadAllLines(platform::TextSource{name});
}

std::vector<std::string> ReadAllLines(const platform::TextSource& source) {
  platform::TextReader reader(source, kOpenLocation);
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line, kReadLocation)) {
    lines.push_back(line);
  }
  reader.Close(kCloseLocation);
  return lines;
}

std::vector<std::string> ReadCrLfLines(const std::string& name) {
  const std::string bytes = ReadFileBytes(name);
  std::vector<std::string> lines;
  std::size_t begin = 0;
  // `begin` stands just past the last CR LF found. A lone LF stays inside its line, where a
  // comparison shows it.
  for (std::size_t end; (end = bytes.find("\r\n", begin)) != std::string::npos; begin = end + 2) {
    lines.push_back(bytes.substr(begin, end - begin));
  }
  // Text after the last CR LF leaves `begin` short of the size and is not among the lines
  // returned; an empty file passes with no lines.
  EXPECT_EQ(begin, bytes.size()) << name << " ends without CR LF";
  return lines;
}

void MakeFiles(const std::vector<std::string>& names, const std::string& firstLine) {
  for (const std::string& name : names) {
    if (const auto directory = std::filesystem::path(name).parent_path(); !directory.empty()) {
      std::filesystem::create_directories(directory);
    }
    WriteFileBytes(name, CrLfLines({firstLine.empty() ? name : firstLine}));
  }
}

bool AnyWorkFileLeft() {
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = UpperCaseAscii(entry.path().filename().string());
    if (name.starts_with("TEMP") && name.ends_with(".WRK")) {
      return true;
    }
  }
  return false;
}

}  // namespace rosta::testing

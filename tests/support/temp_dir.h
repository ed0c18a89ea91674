// A fresh temporary directory that is the current directory for the life of
// a test, removed afterwards; and small file helpers for the tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace rosta::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// The whole content of a file, as bytes; empty when it does not exist.
std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);
// Lines joined with CR LF, each line ended.
std::string CrLfLines(const std::vector<std::string>& lines);
bool FileExists(const std::filesystem::path& path);

}  // namespace rosta::testing

// A file the fuzzers write each input to, so that the reading and writing
// rules of real files apply. It lies in memory where the host offers it:
// rewriting a file on a disk costs a flush per input and slows a fuzzer a
// hundredfold.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

class ScratchFile {
 public:
  explicit ScratchFile(std::string_view role)
      : path_(ScratchDirectory() /
              ("rosta-fuzz-" + std::string(role) + "-" + std::to_string(getpid()))) {}
  ~ScratchFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  std::string Name() const { return path_.string(); }
  std::string Read() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::string Write(std::string_view bytes) const {
    std::ofstream(path_, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return Name();
  }

 private:
  static std::filesystem::path ScratchDirectory() {
    std::error_code error;
    const std::filesystem::path memory = "/dev/shm";
    return std::filesystem::is_directory(memory, error) ? memory
                                                        : std::filesystem::temp_directory_path();
  }

  std::filesystem::path path_;
};

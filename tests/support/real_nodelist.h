// Where the real nodelist that the whole-run tests use lies, when it is
// there: beside the source tree in shared/nodelists, or in the workplace's.
#pragma once

#include <filesystem>
#include <optional>

namespace rosta::testing {

inline std::optional<std::filesystem::path> RealNodelist() {
  const std::filesystem::path sourceRoot =
      std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
  for (const std::filesystem::path& candidate :
       {sourceRoot.parent_path() / "shared" / "nodelists" / "NODELIST.122",
        std::filesystem::path("/work/shared/nodelists/NODELIST.122")}) {
    if (std::filesystem::is_regular_file(candidate)) {
      return candidate;
    }
  }
  return std::nullopt;
}

}  // namespace rosta::testing

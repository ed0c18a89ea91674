#include "support/project_files.h"

#include <cstdlib>
#include <string_view>

namespace rosta::testing {

const std::filesystem::path& ProjectRoot() {
  static const std::filesystem::path root = ROSTA_PROJECT_ROOT;
  return root;
}

// Beside the project root, or beside a directory above it: a worktree of the
// project may lie deeper than the project itself. The place beside the root
// when there is none.
std::filesystem::path RealNodelistPath() {
  const std::filesystem::path beside =
      std::filesystem::path("shared") / "nodelists" / "NODELIST.122";
  const std::filesystem::path root = ProjectRoot().lexically_normal();
  for (std::filesystem::path above = root.parent_path();; above = above.parent_path()) {
    if (std::filesystem::is_regular_file(above / beside)) {
      return above / beside;
    }
    if (above == above.root_path() || above.empty()) {
      return root.parent_path() / beside;
    }
  }
}

void RealNodelistTest::SetUp() {
  if (std::filesystem::is_regular_file(nodelist_)) {
    return;
  }
  // A clean clone has nothing beside it, CI's included: only a machine that
  // says it carries the sample fails without it.
  const char* const required = std::getenv("ROSTA_REQUIRE_SAMPLE");
  if (required != nullptr && std::string_view(required) == "1") {
    FAIL() << "no real nodelist at " << nodelist_.string() << " (ROSTA_REQUIRE_SAMPLE=1)";
  }
  GTEST_SKIP() << "no real nodelist at " << nodelist_.string();
}

}  // namespace rosta::testing

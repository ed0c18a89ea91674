#include "support/project_files.h"

namespace rosta::testing {

const std::filesystem::path& ProjectRoot() {
  static const std::filesystem::path root = ROSTA_PROJECT_ROOT;
  return root;
}

std::filesystem::path RealNodelistPath() {
  return (ProjectRoot() / ".." / "shared" / "nodelists" / "NODELIST.122").lexically_normal();
}

void RealNodelistTest::SetUp() {
  if (!std::filesystem::is_regular_file(nodelist_)) {
    GTEST_SKIP() << "no real nodelist at " << nodelist_.string();
  }
}

}  // namespace rosta::testing

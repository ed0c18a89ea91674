// Files of the project that the tests read: its source tree, and the real
// nodelist that lies beside it in ../shared/nodelists from the project root
// (or from a directory further up, for a worktree that lies deeper).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

namespace rosta::testing {

const std::filesystem::path& ProjectRoot();
// Where the real nodelist is looked for, whether it is there or not.
std::filesystem::path RealNodelistPath();

// A test about the real nodelist; skipped, naming the path looked at, when
// the nodelist is not there (a fresh clone), and failed then under
// ROSTA_REQUIRE_SAMPLE=1.
class RealNodelistTest : public ::testing::Test {
 protected:
  void SetUp() override;
  const std::filesystem::path& Nodelist() const { return nodelist_; }

 private:
  std::filesystem::path nodelist_ = RealNodelistPath();
};

}  // namespace rosta::testing

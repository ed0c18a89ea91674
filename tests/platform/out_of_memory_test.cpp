#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/failure_of.h"
#include "support/temp_dir.h"

namespace {

// While set, every large allocation fails, as it does when memory runs out.
std::atomic<bool> refuseLargeAllocations{false};
constexpr std::size_t kLarge = std::size_t{32} * 1024;

}  // namespace

// Out of line too, so that the optimiser does not pair the malloc inside
// with a sized delete it sees elsewhere.
[[gnu::noinline]] void* operator new(std::size_t size) {
  if (refuseLargeAllocations && size >= kLarge) {
    throw std::bad_alloc();
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size)) {
    return memory;
  }
  throw std::bad_alloc();
}
// Kept out of line: an optimiser that inlined these would see only a free of
// a pointer from new and warn.
[[gnu::noinline]] void operator delete(void* memory) noexcept {
  std::free(memory);
}
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}

namespace rosta::platform {
namespace {

using testing::FailureOf;
using testing::TempDir;
using testing::WriteFileBytes;

TEST(FileMemory, ExhaustionIsRaisedAtTheStepThatAllocated) {
  const TempDir dir;
  WriteFileBytes("ROSTA.CFG", std::string(std::size_t{100} * 1024, 'x') + "\r\n");
  std::string line;
  TextReader opened("ROSTA.CFG", 6000);
  struct Case {
    const char* what;
    std::function<void()> operation;
    FailureLocation location;
  };
  const Case cases[] = {
      {"opening for reading", [] { TextReader reader("ROSTA.CFG", 6000); }, 6000},
      {"opening for writing", [] { TextWriter writer("OUT.TXT", WriteMode::Create, 7500); }, 7500},
      {"a line longer than memory", [&] { opened.ReadLine(line, 6020); }, 6020},
  };
  for (const Case& c : cases) {
    refuseLargeAllocations = true;
    const auto failure = FailureOf(c.operation);
    refuseLargeAllocations = false;
    ASSERT_TRUE(failure.has_value()) << c.what;
    EXPECT_EQ(failure->type, failure_type::kOutOfMemory) << c.what;
    EXPECT_EQ(failure->location, c.location) << c.what;
  }
}

}  // namespace
}  // namespace rosta::platform

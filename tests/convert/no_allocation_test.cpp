// Counts the allocations of the whole test program, so that a test can show
// that converting a line allocates nothing once the buffers have grown.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "conversion_fixture.h"
#include "convert/line_scan.h"
#include "support/temp_dir.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

// Out of line, so that a memory checker that stands in for these operators
// sees every call pair.
[[gnu::noinline]] void* operator new(std::size_t size) {
  ++allocations;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) {
    return memory;
  }
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* memory) noexcept {
  std::free(memory);
}
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}

namespace rosta::convert {
namespace {

// A memory checker such as valgrind puts its own operators in place of ours.
bool AllocationsAreCounted() {
  const long before = allocations.load();
  // A call of the function itself, which no compiler may leave out.
  void* volatile probe = ::operator new(1);
  ::operator delete(probe);
  return allocations.load() > before;
}

// The allocations of many rounds over the lines, after a first round has
// grown every buffer the conversion keeps.
long AllocationsPerRounds(const std::vector<std::string>& nodelist, Conversion& conversion) {
  for (const std::string& line : nodelist) {
    ClassifyLine(line, conversion);
  }
  const long before = allocations.load();
  for (int round = 0; round < 100; ++round) {
    for (const std::string& line : nodelist) {
      ClassifyLine(line, conversion);
    }
  }
  return allocations.load() - before;
}

TEST(ClassifyLine, AllocatesNothingPerLineOnceItsBuffersHaveGrown) {
  if (!AllocationsAreCounted()) {
    GTEST_SKIP() << "allocations are not counted under a memory checker";
  }
  const std::vector<std::string> nodelist = {
      ";A comment",
      "Zone,2,Zone_Two,Somewhere,Coordinator,-Unpublished-,300,INA:fido.example.org,ITN",
      "Region,24,Region_24,Elsewhere_Far_Away,Someone_Long_Named,49-30-123,9600,V32B,XA",
      "Host,320,\"The Host\",Paris,Jean_Dupont,+1-613-555-0199,9600,V34,UFAX",
      ",5,Node_Five_With_A_Name_Longer_Than_The_Column,Lyon,Op,+33-4-55,2400,MNP,UQWK,UPLK",
      "Pvt,6,A_Private_System_Named_At_Length,Lyon,Op,-Unpublished-,9600,HST",
      "Point,12345,Point,Lyon,Op,-Unpublished-,300,IBN:binkp.example.net:24554",
      "Unknown line",
  };
  const model::RunOptions options = [] {
    model::RunOptions filtered;
    filtered.columnOrder = "/ABLOTVI";
    filtered.stripPhonePrefix = true;
    filtered.netFilterOn = true;
    filtered.netFilter = "2:";
    filtered.includeList = {"1:153/"};
    filtered.excludeList = {"2:320/9"};
    return filtered;
  }();
  testing::TempDir dir;
  model::NetPosition position;
  platform::TextWriter workFile(kTestWorkFile, platform::WriteMode::Create, 1);
  Conversion conversion(options, position, workFile);
  EXPECT_EQ(AllocationsPerRounds(nodelist, conversion), 0);
  workFile.Close(2);
}

// The default columns show no speed, so the service flags are read from the
// scan alone; long lines take the scan over more than one window.
TEST(ClassifyLine, AllocatesNothingPerLineWithTheDefaultColumnsOnAnyScanUnit) {
  if (!AllocationsAreCounted()) {
    GTEST_SKIP() << "allocations are not counted under a memory checker";
  }
  const std::vector<std::string> nodelist = {
      "Zone,2,Zone_Two,Somewhere,Coordinator,-Unpublished-,300",
      "Host,320,\"The Host\",Paris,Jean_Dupont,+1-613-555-0199,9600,V34,UFAX",
      std::string(
          ",5,Node,Lyon,Op,+33-4-55,2400,MNP,UQWK,UPLK,XA,XX,ZYX,CM,INA:node.example.org,") +
          "IBN,ITN,IVM,IFC,IFT,U,ENC,NC,PING,UFAX",
      "Hold,6,A_Held_System_Named_At_Length,Lyon,Op,-Unpublished-,9600,HST",
      "Point,12345,Point,Lyon,Op,-Unpublished-,300",
  };
  const model::RunOptions options;
  testing::TempDir dir;
  model::NetPosition position;
  platform::TextWriter workFile(kTestWorkFile, platform::WriteMode::Create, 1);
  Conversion conversion(options, position, workFile);
  for (const ScanUnit unit : UsableScanUnits()) {
    conversion.scanUnit = unit;
    EXPECT_EQ(AllocationsPerRounds(nodelist, conversion), 0);
  }
  workFile.Close(2);
}

}  // namespace
}  // namespace rosta::convert

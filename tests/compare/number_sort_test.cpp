#include "compare/number_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"
#include "support/test_files.h"

namespace rosta::compare {
namespace {

std::vector<std::uint64_t> SortedThroughFiles(const std::vector<std::uint64_t>& numbers) {
  std::vector<std::uint64_t> sorted;
  {
    NumberSort sort("RUNS.WRK", 1);
    for (const std::uint64_t number : numbers) {
      sort.Add(number);
    }
    EXPECT_EQ(sort.Count(), numbers.size());
    sort.Merge(2);
    for (; !sort.AtEnd(); sort.Pop()) {
      sorted.push_back(sort.Peek());
    }
    sort.Close();
  }
  EXPECT_FALSE(testing::FileExists("RUNS.WRK"));
  return sorted;
}

// Sizes within one run, at a run's edge, and of many runs, with repeated
// numbers and numbers of every size.
TEST(NumberSort, SortsNumbersOfAnyCountInRunsAndMerges) {
  std::mt19937_64 random(7);
  for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{1000},
                                  std::size_t{16384}, std::size_t{16385}, std::size_t{200001}}) {
    SCOPED_TRACE(count);
    const testing::TempDir directory;
    std::vector<std::uint64_t> numbers(count);
    for (std::uint64_t& number : numbers) {
      number = count % 2 == 0 ? random() : random() % 100;
    }
    std::vector<std::uint64_t> expected = numbers;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(SortedThroughFiles(numbers), expected);
  }
}

// The run's sort passes over the bytes every number has alike: numbers that
// differ in their high bytes only, in their low bytes only, in one middle
// byte, or not at all, as the join's keys and pairs do, within a run and
// over many; and the merge gives up the largest numbers, many of them
// equal, from every run.
TEST(NumberSort, SortsNumbersThatShareSomeOfTheirBytes) {
  std::mt19937_64 random(11);
  const std::vector<std::pair<const char*, std::uint64_t>> masks = {
      {"high bytes", 0xFFFFFFFF00000000},
      {"low bytes", 0x00000000000FFFFF},
      {"one middle byte", 0x0000FF0000000000},
      {"key and side", 0xFFFFFFFF80FFFFFF},
      {"none", 0},
      {"the largest numbers, many the same", 0xFFFFFFFFFFFFFFFE}};
  for (const auto& [name, mask] : masks) {
    for (const std::size_t count : {std::size_t{5000}, std::size_t{40000}}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(count));
      const testing::TempDir directory;
      std::vector<std::uint64_t> numbers(count);
      for (std::uint64_t& number : numbers) {
        number =
            mask == 0xFFFFFFFFFFFFFFFE ? ~(random() % 3) : (random() & mask) | 0x0000001000000001;
      }
      std::vector<std::uint64_t> expected = numbers;
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(SortedThroughFiles(numbers), expected);
    }
  }
}

// Every partition holds the numbers whose top bits name it, in the order
// they came, over one run, a run's edge and many runs, with few partitions
// and many, and with numbers that all fall in one.
TEST(NumberPartitions, GiveEachPartitionItsNumbersInTheirOrder) {
  std::mt19937_64 random(13);
  for (const int bits : {1, 4, 10}) {
    for (const std::size_t count :
         {std::size_t{0}, std::size_t{700}, kRunNumbers, kRunNumbers + 1, std::size_t{100000}}) {
      for (const bool oneTopValue : {false, true}) {
        SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(count) + " numbers" +
                     (oneTopValue ? ", all in one partition" : ""));
        const testing::TempDir directory;
        std::vector<std::uint64_t> numbers(count);
        for (std::uint64_t& number : numbers) {
          number = oneTopValue ? (random() >> bits) | (std::uint64_t{1} << 63) : random();
        }
        NumberPartitions partitions("PARTS.WRK", bits, 1);
        for (const std::uint64_t number : numbers) {
          partitions.Add(number);
        }
        partitions.Finish();
        ASSERT_EQ(partitions.Partitions(), std::size_t{1} << bits);
        std::vector<std::vector<std::uint64_t>> byPartition(partitions.Partitions());
        for (const std::uint64_t number : numbers) {
          byPartition[number >> (64 - bits)].push_back(number);
        }
        for (std::size_t partition = 0; partition < partitions.Partitions(); ++partition) {
          const std::vector<std::uint64_t>& expected = byPartition[partition];
          std::vector<std::uint64_t> given;
          partitions.ForEachIn(partition,
                               [&given](std::uint64_t number) { given.push_back(number); });
          EXPECT_EQ(given, expected) << "partition " << partition;
          EXPECT_EQ(partitions.CountOf(partition), expected.size());
        }
        partitions.Close();
        EXPECT_FALSE(testing::FileExists("PARTS.WRK"));
      }
    }
  }
}

}  // namespace
}  // namespace rosta::compare

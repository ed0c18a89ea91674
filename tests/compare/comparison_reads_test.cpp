// The comparison reads its work files in proportion to the listings: what
// it reads of them (the listings, their records and the files it finds its
// candidates with) stays within three times the bytes of the two listings,
// at any size.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <string>

#include "compare/line_blocks.h"
#include "compare/phases.h"
#include "compare_fixture.h"
#include "model/line_records.h"

namespace rosta::compare {
namespace {

// The bytes this process has read so far, by whatever read call.
std::uint64_t BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string name;
  std::uint64_t value = 0;
  while (io >> name >> value) {
    if (name == "rchar:") {
      return value;
    }
  }
  ADD_FAILURE() << "no rchar in /proc/self/io";
  return 0;
}

std::string ListingLine(int system) {
  std::string line = "2:" + std::to_string(320 + system / 500) + "/" + std::to_string(system % 500);
  line.resize(13, ' ');
  line += "System number " + std::to_string(system);
  line.resize(38, ' ');
  line += "Somewhere";
  line.resize(55, ' ');
  return line;
}

// A listing and the week after it: one system in a hundred each added,
// gone, changed and moved far, as the conversion writes them.
Lines WeekAfter(const Lines& listing, std::mt19937& random) {
  Lines week;
  Lines moved;
  for (const std::string& line : listing) {
    switch (random() % 400) {
      case 0:
        break;  // gone
      case 1:
        week.push_back(line + "!");  // changed
        break;
      case 2:
        moved.push_back(line);
        break;
      case 3:
        week.push_back(line);
        week.push_back("new " + line);
        break;
      default:
        week.push_back(line);
    }
  }
  week.insert(week.begin() + static_cast<std::ptrdiff_t>(week.size() / 3), moved.begin(),
              moved.end());
  return week;
}

std::uint64_t WriteAsTheConversionDoes(const std::string& name, const std::string& records,
                                       const Lines& lines) {
  platform::TextWriter listing(name, platform::WriteMode::CreateNew, 1);
  model::ListingRecorder recorder(records, 2, 3);
  std::uint64_t bytes = 0;
  for (const std::string& line : lines) {
    listing.WriteLine(line, 4);
    recorder.Add(line);
    bytes += line.size() + 2;
  }
  listing.Close(5);
  recorder.Close(5);
  return bytes;
}

TEST(CompareListings, ReadsItsWorkFilesInProportionToTheListings) {
  for (const int systems : {12000, 192000}) {
    SCOPED_TRACE(systems);
    std::mt19937 random(static_cast<unsigned>(systems));
    Lines previous;
    for (int system = 0; system < systems; ++system) {
      previous.push_back(ListingLine(system));
    }
    const Lines newest = WeekAfter(previous, random);
    CompareRun test;
    const std::uint64_t listingBytes =
        WriteAsTheConversionDoes(kFirstWorkFile, model::kFirstRecordFile, newest) +
        WriteAsTheConversionDoes(kSecondWorkFile, model::kSecondRecordFile, previous);
    test.run.state.recorded = {model::RecordedCounts{.lines = std::ssize(newest)},
                               model::RecordedCounts{.lines = std::ssize(previous)}};
    const std::uint64_t before = BytesReadSoFar();
    CompareListings(test.run);
    const std::uint64_t read = BytesReadSoFar() - before;
    EXPECT_LE(read, 3 * listingBytes) << read << " bytes read of listings of " << listingBytes;
    EXPECT_GT(ReadCrLfLines(kFirstWorkFile).size(), 0U);
  }
}

}  // namespace
}  // namespace rosta::compare

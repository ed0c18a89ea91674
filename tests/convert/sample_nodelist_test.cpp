#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "conversion_fixture.h"
#include "support/real_nodelist.h"
#include "support/temp_dir.h"

namespace rosta::convert {
namespace {

constexpr std::string_view kKeywords[] = {",",    "Hold",   "Hub",  "Host", "Pvt",
                                          "Down", "Region", "Zone", "Point"};

// Counted apart from the conversion: lines up to the end-of-file mark that
// begin with the comma or a keyword.
int CountEntryLines(const std::filesystem::path& nodelist) {
  std::ifstream in(nodelist, std::ios::binary);
  int entries = 0;
  std::string line;
  while (std::getline(in, line, '\n')) {
    if (const auto mark = line.find('\x1a'); mark != std::string::npos) {
      line.resize(mark);
      in.setstate(std::ios::eofbit);
    }
    for (const std::string_view keyword : kKeywords) {
      if (line.starts_with(keyword)) {
        ++entries;
        break;
      }
    }
  }
  return entries;
}

// Reads the nodelist as the conversion loop does and gives the lines that
// the work file holds afterwards.
std::vector<std::string> ConvertFile(const std::filesystem::path& nodelist,
                                     const model::RunOptions& options,
                                     model::NetPosition& position) {
  {
    platform::TextReader reader(nodelist.string(), 1);
    platform::TextWriter workFile(kTestWorkFile, platform::WriteMode::Create, 2);
    Conversion conversion(options, position, workFile);
    std::string line;
    while (reader.ReadLine(line, 3)) {
      if (!line.empty()) {
        ClassifyLine(line, conversion);
      }
    }
    workFile.Close(4);
  }
  return ReadWorkFile();
}

TEST(SampleNodelist, EveryEntryOfARealNodelistGivesOneListingLine) {
  const auto nodelist = testing::RealNodelist();
  if (!nodelist) {
    GTEST_SKIP() << "the sample nodelist is not beside the sources";
  }
  const int entries = CountEntryLines(*nodelist);
  ASSERT_GT(entries, 2000);
  testing::TempDir dir;
  const model::RunOptions defaults;
  model::NetPosition position;
  // Converted twice, as the newest and the previous nodelist of a run.
  for (int file = 1; file <= 2; ++file) {
    const std::vector<std::string> listed = ConvertFile(*nodelist, defaults, position);
    ASSERT_EQ(static_cast<int>(listed.size()), entries) << "file " << file;
    for (const std::string& line : listed) {
      ASSERT_GE(line.size(), 55u) << line;
    }
    EXPECT_TRUE(listed.front().starts_with("2:2/0 ")) << listed.front();
  }
}

}  // namespace
}  // namespace rosta::convert

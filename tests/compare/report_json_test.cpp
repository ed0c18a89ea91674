/*
 * Sets up a run and its two work files of result lines, has WriteJsonReport turn them into JSON
 * Lines, and parses the report back to check it. The run's object comes first, then the new
 * systems from the first work file, then the gone ones from the second. The work files are removed
 * once the report is written, but a failed write must leave them, as they hold the results.
 */
#include "compare/report_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>
#include <vector>

#include "compare/line_blocks.h"
#include "compare_fixture.h"
#include "model/listing_details.h"
#include "platform/failure.h"
#include "util/failure_locations.h"

namespace rosta::compare {
namespace {

using Json = nlohmann::json;

const std::string kReport = "REPORT.JSONL";

// A result line as the comparison leaves it: its text, then the details of
// its address, its columns (the name of /AB) and its entry.
std::string Carrying(const std::string& text, std::initializer_list<std::string> fields) {
  std::string details;
  for (const std::string& field : fields) {
    model::AppendDetailsField(details, field);
  }
  std::string line = text;
  model::AttachDetails(line, details);
  return line;
}

void SetRun(CompareRun& test) {
  test.run.lists.newest.name = "NODELIST.066";
  test.run.lists.previous.name = "NODELIST.059";
  test.run.options.outputName = kReport;
  test.run.options.jsonReport = true;
  // This order goes with the lines the tests build: between the address and the entry they carry
  // two column fields, one for A and one for B.
  test.run.options.columnOrder = "/AB";
  // Only the newest listing gets a first line; the previous one is left without, which the run's
  // object has to show as null.
  test.run.lists.newest.firstLine = ";A Nodelist for Friday, March 7, 1997 -- Day number 066";
  test.run.state.counts = {
      .newestListed = 3, .previousListed = 2, .newSystems = 2, .goneSystems = 1};
}

std::vector<Json> Objects() {
  std::vector<Json> objects;
  for (const std::string& line : ReadCrLfLines(kReport)) {
    // The parser throws on a malformed line and on bytes that are not UTF-8, so a CP850 byte
    // copied unconverted into the report fails the test here.
    objects.push_back(Json::parse(line));
  }
  return objects;
}

TEST(WriteJsonReport, WritesTheRunThenEachSystemFromTheDetailsItsLineCarries) {
  CompareRun test;
  SetRun(test);
  // The names are padded, one behind and one on both sides, and have to come out trimmed. The byte
  // 82 is an e acute in CP850, in the name and in the entry. The net 25X is no number, so it has
  // to become null while the node 7 beside it is still read.
  WriteLines(kFirstWorkFile,
             {Carrying("2:250/100.5 Caf\x82   ", {"2:250/100.5", "2:250/100.5", "Caf\x82   ",
                                                  "Point,5,Caf\x82,Paris,Zo\x82,-,9600"}),
              Carrying("2:25X/7     Odd", {"2:25X/7", "2:25X/7", " Odd ", ",7,Odd,-,-,-,300"})});
  WriteLines(kSecondWorkFile,
             {Carrying("2:250/1     Gone", {"2:250/1", "2:250/1", "Gone", ",1,Gone,-,-,-,300"})});
  WriteJsonReport(test.run);

  const std::vector<Json> objects = Objects();
  // One object for the run, two for new systems and one for the gone one.
  ASSERT_EQ(objects.size(), 4u);
  EXPECT_EQ(objects[0]["newest"]["first_line"],
            ";A Nodelist for Friday, March 7, 1997 -- Day number 066");
  EXPECT_TRUE(objects[0]["previous"]["first_line"].is_null());
  EXPECT_EQ(objects[0]["date"], "1997-03-07T09:05:41");
  EXPECT_EQ(objects[0]["counts"],
            (Json{{"new", 2}, {"gone", 1}, {"newest_listed", 3}, {"previous_listed", 2}}));
  // The whole object is compared, so a member too many or too few fails as well; the order of the
  // members is not checked.
  EXPECT_EQ(objects[1], (Json{{"change", "new"},
                              {"address", "2:250/100.5"},
                              {"zone", 2},
                              {"net", 250},
                              {"node", 100},
                              {"point", 5},
                              {"name", "Caf\u00e9"},
                              {"entry", "Point,5,Caf\u00e9,Paris,Zo\u00e9,-,9600"}}));
  EXPECT_TRUE(objects[2]["net"].is_null());
  EXPECT_EQ(objects[2]["node"], 7);
  EXPECT_EQ(objects[2]["name"], "Odd");
  EXPECT_EQ(objects[3]["change"], "gone");
  // The address 2:250/1 names no point, which is reported as 0 and not as null.
  EXPECT_EQ(objects[3]["point"], 0);
  EXPECT_FALSE(testing::FileExists(kFirstWorkFile));
  EXPECT_FALSE(testing::FileExists(kSecondWorkFile));
}

TEST(WriteJsonReport, AFullDiskFailsAtTheRunsObjectAndKeepsTheResultFiles) {
  CompareRun test;
  SetRun(test);
  // On Linux this device opens normally and refuses each write for want of space, so the failure
  // comes from writing and not from opening.
  test.run.options.outputName = "/dev/full";
  WriteLines(kFirstWorkFile, {Carrying("new", {"2:1/1", "2:1/1", "new", ",1,new"})});
  WriteLines(kSecondWorkFile, {});
  try {
    WriteJsonReport(test.run);
    ADD_FAILURE() << "the report was taken as written";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.type, failure_type::kDiskFull);
    EXPECT_EQ(failure.location, loc::kWriteReportHeader);
  }
  EXPECT_TRUE(testing::FileExists(kFirstWorkFile));
  EXPECT_TRUE(testing::FileExists(kSecondWorkFile));
}

}  // namespace
}  // namespace rosta::compare

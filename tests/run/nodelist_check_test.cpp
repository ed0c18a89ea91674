#include "run/nodelist_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "settings_fixture.h"
#include "support/failure_of.h"
#include "support/temp_dir.h"
#include "util/failure_locations.h"

namespace rosta::run {
namespace {

using testing::CrLfLines;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

constexpr const char* kHeader = "March 15 1996  14:03:59";
const std::string kBody =
    CrLfLines({"Zone,2,Zone_Two,Town,Zed,49-1,9600,XA", ",1,Old_Timer_BBS,Town,Ann,49-2,9600,XA"});
// As an independent reckoning of the bytes gives it; without the last 20
// bytes they have 52572.
constexpr int kBodyCrc = 49788;

// The pair the tests convert: NODELIST.075 and NODELIST.068, both plain.
void ChoosePlainPair(model::RunContext& run) {
  run.lists.newest.name = "NODELIST.075";
  run.lists.previous.name = "NODELIST.068";
  run.lists.newest.source = {"NODELIST.075"};
  run.lists.previous.source = {"NODELIST.068"};
}

// The check as the run makes it: each list's CRC taken as it is converted,
// and the list refused once its conversion is done. A list cut short that
// the check lets through (it states no CRC, or NOCRC is set) still fails its
// conversion at the cut, as any list would: that is no refusal of the check.
void CheckNodelistCrcs(model::RunContext& run) {
  try {
    ConvertCheckedNodelists(run);
  } catch (const Failure&) {
  }
}

// The rows the check leaves after those of the conversion.
std::vector<std::string> RowsAfterTheConversion(const std::vector<std::string>& rows) {
  const auto processing = std::find_if(rows.rbegin(), rows.rend(), [](const std::string& row) {
    return row.starts_with("Processing line") || row.starts_with("Traitement de la ligne");
  });
  return {processing.base(), rows.end()};
}

std::string FirstLine(int crc) {
  return ";A FidoNet Nodelist for Friday, March 15, 1996 -- Day number 075 : " +
         std::to_string(crc) + "\r\n";
}

TEST(CheckNodelistCrcs, PassesListsWhoseBytesHaveTheCrcTheyStateOrStateNone) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"the stated CRC", FirstLine(kBodyCrc) + kBody + "\x1A"},
      {"nothing after the end mark counts", FirstLine(kBodyCrc) + kBody + "\x1A" + "junk"},
      {"no end mark", FirstLine(kBodyCrc) + kBody},
      {"no CRC stated", ";A Test nodelist\r\n" + kBody.substr(0, 20)},
      {"an empty file", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFileBytes("NODELIST.075", c.bytes);
    WriteFileBytes("NODELIST.068", FirstLine(kBodyCrc) + kBody);
    TestRun test(text::EnglishCatalogue());
    ChoosePlainPair(test.run);
    EXPECT_NO_THROW(CheckNodelistCrcs(test.run));
    EXPECT_FALSE(testing::FileExists("ERROR.WRK"));
  }
}

TEST(CheckNodelistCrcs, RefusesTheFirstDamagedListNamingItAndBothCrcs) {
  struct Case {
    const char* what;
    const text::MessageCatalogue& messages;
    std::string newest;
    std::string previous;
    std::string row;
    std::vector<std::string> logLines;
  };
  const std::string intact = FirstLine(kBodyCrc) + kBody + "\x1A";
  const std::string cutShort = FirstLine(kBodyCrc) + kBody.substr(0, kBody.size() - 20);
  const std::string withLfEnds = FirstLine(kBodyCrc) + ",1,Old_Timer_BBS,Town,Ann,49-2,9600\n";
  const Case cases[] = {
      {"the newest cut short",
       text::EnglishCatalogue(),
       cutShort,
       intact,
       "Damaged nodelist NODELIST.075: CRC 49788 expected, 52572 found",
       {kHeader, "   Damaged nodelist NODELIST.075: CRC 49788 expected, 52572 found"}},
      {"the previous cut short",
       text::EnglishCatalogue(),
       intact,
       cutShort,
       "Damaged nodelist NODELIST.068: CRC 49788 expected, 52572 found",
       {kHeader, "   Damaged nodelist NODELIST.068: CRC 49788 expected, 52572 found"}},
      {"both, the newest first",
       text::FrenchCatalogue(),
       withLfEnds,
       cutShort,
       Cp850("Nodelist endommagée NODELIST.075: CRC 49788 attendu, 50800 trouvé"),
       {"15 Mars 1996  14:03:59",
        Cp850("   Nodelist endommagée NODELIST.075: CRC 49788 attendu, 50800 trouvé")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFileBytes("NODELIST.075", c.newest);
    WriteFileBytes("NODELIST.068", c.previous);
    TestRun test(c.messages);
    ChoosePlainPair(test.run);
    EXPECT_EQ(ExpectRunEnd([&] { CheckNodelistCrcs(test.run); }).exitStatus, kExitRefusedOrFailed);
    EXPECT_EQ(RowsAfterTheConversion(test.screen.Rows()), (std::vector<std::string>{c.row, ""}));
    EXPECT_EQ(ReadFileBytes("ERROR.WRK"), CrLfLines(c.logLines));
  }
}

// A first line too long to be a header says nothing of a CRC: the list is
// refused for its line, not as damaged.
TEST(CheckNodelistCrcs, AFirstLineTooLongToBeAHeaderIsNoDamagedList) {
  TempDir dir;
  WriteFileBytes("NODELIST.075", std::string(5000, ';') + " : 1\r\n" + kBody);
  WriteFileBytes("NODELIST.068", FirstLine(kBodyCrc) + kBody);
  TestRun test(text::EnglishCatalogue());
  ChoosePlainPair(test.run);
  const auto failure = testing::FailureOf([&] { ConvertCheckedNodelists(test.run); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->location, loc::kNodelistLineTooLong);
  EXPECT_FALSE(testing::FileExists("ERROR.WRK"));
}

TEST(CheckNodelistCrcs, NocrcLeavesTheCheckOut) {
  TempDir dir;
  WriteFileBytes("NODELIST.075", FirstLine(kBodyCrc) + kBody.substr(0, 20));
  WriteFileBytes("NODELIST.068", FirstLine(kBodyCrc) + kBody.substr(0, 20));
  TestRun test(text::EnglishCatalogue());
  ChoosePlainPair(test.run);
  test.run.options.skipCrcCheck = true;
  EXPECT_NO_THROW(CheckNodelistCrcs(test.run));
  EXPECT_FALSE(testing::FileExists("ERROR.WRK"));
}

}  // namespace
}  // namespace rosta::run

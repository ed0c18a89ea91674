/*
 * Checks how ComposeListingLine turns one entry and the run options into a line of the listing,
 * and how BuildListingLine puts such lines into the work file. In the tables, a case changes the
 * default options through a small function and the result is compared as a whole, blanks included.
 * A column is its padded text plus one blank, which is why expected lines end in a blank unless
 * service markers follow. Failure cases compare the place a failure reports as well as its type.
 * The last two tests run nodelist lines through the conversion to see when the address is carried
 * beside the text.
 */
#include "convert/listing_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "conversion_fixture.h"
#include "model/carried_address.h"
#include "model/net_position.h"
#include "support/temp_dir.h"
#include "util/failure_locations.h"

namespace rosta::convert {
namespace {

using Settings = std::function<void(model::RunOptions&)>;

// Keeps the options as RunOptions makes them, for cases about the default columns and widths.
void Defaults(model::RunOptions&) {}

// One entry, the options to change and the line expected from them. The parts of the entry are
// views, so text built at run time must stay in a named string for as long as the case is used.
// The expected line owns its text because it is often put together from pieces.
struct LineCase {
  const char* what;
  Settings settings;
  std::string_view address;
  std::string_view name;
  std::string_view rest;
  std::string line;
  std::string_view systemName = {};
};

// The line starts out holding old text, so composing that appended to it instead of replacing it
// would fail the comparison.
std::string Composed(const LineCase& c) {
  model::RunOptions options;
  c.settings(options);
  std::string line = "left over from the line before";
  ComposeListingLine(NodeEntry{c.address, c.name, c.rest, c.systemName}, options, line);
  return line;
}

std::string Blanks(std::size_t count) {
  return std::string(count, ' ');
}

TEST(ComposeListingLine, LaysOutTheColumnsInTheChosenOrder) {
  // The default location width is 16: five letters, eleven blanks, then the blank that ends the
  // column.
  const std::string paris = "PARIS" + Blanks(11) + " ";
  const LineCase cases[] = {
      {"the default columns, 55 characters", Defaults, "2:320/100", "SOME BBS NAME (Pvt)",
       "PARIS,Jean Dupont,33-1-45,9600,V32B,",
       "2:320/100    SOME BBS NAME (Pvt)      PARIS            "},
      {"an empty column order stands for /ABL", [](auto& o) { o.columnOrder = ""; }, "2:320/1", "B",
       "L,O,T,", "2:320/1      B" + Blanks(23) + " L" + Blanks(15) + " "},
      {"a longer address is written whole", Defaults, "2:241/123.456", "N", "PARIS,O,T,",
       "2:241/123.456 N" + Blanks(23) + " " + paris},
      {"telephone and speed", [](auto& o) { o.columnOrder = "/TV"; }, "1:1/1", "N",
       "L,O,+1-613-555,9600,HST", "+1-613-555   16.8 "},
      {"telephone without a speed ends in two blanks", [](auto& o) { o.columnOrder = "/TV"; },
       "1:1/1", "N", "L,O,123,300,CM", "123" + Blanks(9) + "  "},
      {"a letter twice gives its column twice, others add nothing",
       [](auto& o) { o.columnOrder = "/AAX"; }, "2:320/5", "N", "L,O,T,",
       "2:320/5      2:320/5      "},
      {"a lone speed column without a speed is one blank", [](auto& o) { o.columnOrder = "/V"; },
       "2:320/5", "N", "L,O,T,", " "},
      {"location, operator and telephone cut to their widths",
       [](auto& o) {
         // With these widths the fields give Ams, Oper and 31-20. The blank after a column is not
         // part of its width, so cut columns still stay apart.
         o.columnOrder = "/LOT";
         o.locationWidth = 3;
         o.operatorWidth = 4;
         o.phoneWidth = 5;
       },
       "a", "n", "Amsterdam,Operator,31-20-555,", "Ams Oper 31-20 "},
      {"widths of zero leave only the blanks",
       [](auto& o) {
         // The address is padded but not cut, so it stays whole at width zero. Its own blank and
         // one from each of the four other columns make the five blanks expected.
         o.columnOrder = "/ABLOT";
         o.addressWidth = 0;
         o.bbsNameWidth = 0;
         o.locationWidth = 0;
         o.operatorWidth = 0;
         o.phoneWidth = 0;
       },
       "2:1/1", "", "L,O,T,", "2:1/1     "},
      {"a negative address width adds no blank", [](auto& o) { o.addressWidth = -3; }, "2:1/1", "N",
       "L,O,T,", "2:1/1 N" + Blanks(23) + " L" + Blanks(15) + " "},
      {"empty fields give columns of blanks", [](auto& o) { o.columnOrder = "/LOTV"; }, "2:1/1",
       "N", ",,,", Blanks(17) + Blanks(21) + Blanks(13) + " "},
      {"underscores become blanks in every field", [](auto& o) { o.columnOrder = "/LOT"; }, "2:1/1",
       "N", "New_York,John_Doe,1_800,",
       "New York" + Blanks(8) + " John Doe" + Blanks(12) + " 1 800" + Blanks(7) + " "},
      {"double quotes become blanks in name, location and operator only",
       [](auto& o) { o.columnOrder = "/ABLOT"; }, "2:1/\"1\"", "The \"Best\"",
       "\"Town\",\"Op\",\"555\",",
       "2:1/\"1\"      The  Best " + Blanks(14) + "  Town " + Blanks(10) + "  Op " + Blanks(16) +
           " \"555\"" + Blanks(7) + " "},
      {"leading and trailing blanks stay", [](auto& o) { o.columnOrder = "/L"; }, "a", "n",
       " Paris ,O,T,", " Paris " + Blanks(9) + " "},
      {"the internet address padded to its width", [](auto& o) { o.columnOrder = "/AI"; }, "2:1/1",
       "N", "L,O,T,300,INA:bbs.example.org,IBN:24555",
       "2:1/1        bbs.example.org:24555" + Blanks(9) + " "},
      {"the internet address cut to its width",
       [](auto& o) {
         // Ten characters of binkp.example.net:24555 leave binkp.exam, so the port is lost with
         // the end of the host. The address after it is still padded to 12.
         o.columnOrder = "/IA";
         o.internetWidth = 10;
       },
       "2:1/1", "N", "L,O,T,300,IBN:binkp.example.net:24555", "binkp.exam 2:1/1" + Blanks(8)},
      {"no internet flag gives a column of blanks", [](auto& o) { o.columnOrder = "/IV"; }, "2:1/1",
       "N", "L,O,T,9600,V32", Blanks(31) + "9600 "},
      {"the system name as the nodelist has it is the host", [](auto& o) { o.columnOrder = "/BI"; },
       "2:1/1", "pippin.webbplatsen (Pvt)", "L,O,T,300,ITN",
       "pippin.webbplatsen (Pvt) pippin.webbplatsen.se" + Blanks(9) + " ", "pippin.webbplatsen.se"},
      {"an order without the internet address reads no width of it",
       [](auto& o) { o.internetWidth = -1; }, "2:320/5", "N", "L,O,T,300,INA:bbs.example.org",
       "2:320/5      N" + Blanks(23) + " L" + Blanks(15) + " "},
  };
  // A mismatch is recorded without ending the loop, so one run shows all the cases that differ,
  // named by their label.
  for (const LineCase& c : cases) {
    EXPECT_EQ(Composed(c), c.line) << c.what;
  }
}

// The sum is 12 + 1 for the address, 24 + 1 for the name and 16 + 1 for the location.
TEST(ComposeListingLine, DefaultLineIsFiftyFiveCharacters) {
  const LineCase c{"", Defaults, "2:320/100", "SOME BBS NAME (Pvt)", "PARIS,O,T,", ""};
  EXPECT_EQ(Composed(c).size(), 55u);
}

// A leading plus goes first, then a leading 1-, each at most once: +1-613-555 becomes 613-555,
// while +1-+1- keeps its second +1-. The digit needs its hyphen, so +1 leaves 1 and 11-2 is
// untouched.
TEST(ComposeListingLine, StripsTelephonePrefixesWhenAsked) {
  const struct {
    std::string_view telephone;
    std::string_view listed;
  } cases[] = {
      {"+1-613-555", "613-555"},
      {"+33-1-45", "33-1-45"},
      {"1-800-555", "800-555"},
      {"-Unpublished-", "-Unpublished"},
      {"++1-2", "+1-2"},
      {"+", ""},
      {"1-", ""},
      {"11-2", "11-2"},
      {"+1", "1"},
      {"+1-+1-", "+1-"},
  };
  for (const auto& c : cases) {
    // The comma ends the telephone field, which must have one even with nothing after it. The
    // string has a name because the case keeps only a view of it.
    const std::string rest = "L,O," + std::string(c.telephone) + ",";
    const LineCase stripped{"",
                            [](auto& o) {
                              o.columnOrder = "/T";
                              o.stripPhonePrefix = true;
                              // At a width of 12 the 13 characters of -Unpublished- lose their
                              // last hyphen, so that row shows the cut as well.
                              o.phoneWidth = 12;
                            },
                            "a",
                            "n",
                            rest,
                            ""};
    std::string expected(c.listed);
    // Pads the expected number to the column width. None of the listed values is longer than 12,
    // so nothing is cut here.
    expected.resize(12, ' ');
    EXPECT_EQ(Composed(stripped), expected + " ") << c.telephone;
  }
  // Without the option the plus and the 1- stay: ten characters, two blanks of padding and the
  // blank after the column.
  const LineCase kept{"", [](auto& o) { o.columnOrder = "/T"; }, "a", "n", "L,O,+1-613-555,", ""};
  EXPECT_EQ(Composed(kept), "+1-613-555   ");
}

// The markers come in the fixed order FAX, QWK, PLK, whatever the order of the flags. FAX counts
// with or without its U, but QWK and PLK need theirs, so 300,QWK,PLK gives no marker. The columns
// here include no speed, which shows that the markers do not depend on that column.
TEST(ComposeListingLine, AppendsTheServiceMarkersUnlessTheyAreSkipped) {
  const std::string columns = "2:320/5      N" + Blanks(23) + " L" + Blanks(15) + " ";
  const struct {
    std::string_view flags;
    bool skip;
    std::string markers;
  } cases[] = {
      {"9600,V32,UFAX,UPLK", false, " FAX PLK"},
      {"9600,V32,UFAX,UPLK", true, ""},
      {"UPLK,UQWK,FAX", false, " FAX QWK PLK"},
      {"300,QWK,PLK", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    const std::string rest = "L,O,T," + std::string(c.flags);
    const bool skip = c.skip;
    const LineCase flagged{"", [skip](auto& o) { o.skipSpecialFlags = skip; }, "2:320/5", "N", rest,
                           ""};
    EXPECT_EQ(Composed(flagged), columns + c.markers) << c.flags;
  }
}

// Location, operator and telephone each need a closing comma and a width that is not negative,
// whichever columns are shown. The internet width counts only when its column is in the order.
TEST(ComposeListingLine, FailsOnAMissingFieldOrANegativeWidth) {
  const struct {
    const char* what;
    Settings settings;
    std::string_view rest;
    FailureLocation location;
  } cases[] = {
      {"no comma after the telephone", Defaults, "L,O,T", loc::kTakeField},
      {"no operator", Defaults, "L", loc::kTakeField},
      {"an empty rest", Defaults, "", loc::kTakeField},
      {"a negative location width", [](auto& o) { o.locationWidth = -1; }, "L,O,T,",
       loc::kCutLocation},
      {"a negative operator width", [](auto& o) { o.operatorWidth = -1; }, "L,O,T,",
       loc::kCutOperator},
      {"a negative telephone width", [](auto& o) { o.phoneWidth = -1; }, "L,O,T,",
       loc::kCutTelephone},
      {"a negative width fails even an empty field",
       [](auto& o) {
         // Only the address is shown and the telephone is empty, yet its negative width still has
         // to fail.
         o.columnOrder = "/A";
         o.phoneWidth = -5;
       },
       "L,O,,", loc::kCutTelephone},
      {"a missing field fails before a negative width", [](auto& o) { o.locationWidth = -1; }, "L",
       loc::kTakeField},
      {"a negative internet width in an order that shows it",
       [](auto& o) {
         o.columnOrder = "/AI";
         o.internetWidth = -1;
       },
       "L,O,T,", loc::kCutInternet},
  };
  for (const auto& c : cases) {
    const LineCase failing{c.what, c.settings, "a", "n", c.rest, ""};
    const auto failure = FailureOf([&] { Composed(failing); });
    // Stops the test when nothing was raised, because the next two checks read the fields of the
    // failure.
    ASSERT_TRUE(failure.has_value()) << c.what;
    EXPECT_EQ(failure->type, failure_type::kImpossibleLength) << c.what;
    EXPECT_EQ(failure->location, c.location) << c.what;
  }
}

// A line may hold at most 64 * 1024 = 65536 characters. Seventeen addresses of 4000 with their
// blanks make 68017 and are refused, while seventeen short ones make 17 * 13 = 221 and pass, so
// the size of the line counts and not the number of columns.
TEST(ComposeListingLine, RefusesALineBeyondItsBoundBeforeMakingIt) {
  const std::string longAddress(4000, '9');
  const struct {
    const char* what;
    std::string order;
    std::string_view address;
    bool refused;
  } cases[] = {
      // 16 addresses of 4000 characters and their blanks: 64 016.
      {"just within", "/" + std::string(16, 'A'), longAddress, false},
      {"one address more", "/" + std::string(17, 'A'), longAddress, true},
      {"short addresses", "/" + std::string(17, 'A'), "2:320/5", false},
      // 1284 names at the widest width and the markers fit exactly.
      {"wide columns", "/" + std::string(1285, 'B'), "2:320/5", true},
  };
  for (const auto& c : cases) {
    model::RunOptions options;
    options.columnOrder = c.order;
    // Each name column is then 50 + 1 characters. 1285 of them make 65535, which alone would just
    // fit, but the four characters of the FAX marker take the line to 65539.
    options.bbsNameWidth = 50;
    std::string line = "left over";
    const auto failure = FailureOf([&] {
      ComposeListingLine(NodeEntry{c.address, "n", "L,O,T,9600,XA,UFAX"}, options, line);
    });
    EXPECT_EQ(failure.has_value(), c.refused) << c.what;
    if (failure) {
      EXPECT_EQ(failure->type, failure_type::kImpossibleLength) << c.what;
      EXPECT_EQ(failure->location, loc::kListingLineTooLong) << c.what;
      // The old text must still be there: the refusal has to come before the line is touched, not
      // after part of it is written.
      EXPECT_EQ(line, "left over") << c.what;
    } else {
      EXPECT_LE(line.size(), 64u * 1024u) << c.what;
    }
  }
}

// The blank of an empty speed column is kept before the line end: the second line has seven
// characters of address, five to fill its width and two column blanks.
TEST(BuildListingLine, WritesOneCrLfLineToTheWorkFile) {
  testing::TempDir dir;
  model::RunOptions options;
  options.columnOrder = "/AV";
  model::NetPosition position;
  {
    platform::TextWriter workFile(kTestWorkFile, platform::WriteMode::Create, 1);
    Conversion conversion(options, position, workFile);
    BuildListingLine(NodeEntry{"2:320/1", "N", "L,O,T,9600,V34"}, conversion);
    BuildListingLine(NodeEntry{"2:320/2", "N", "L,O,T,"}, conversion);
    // Closed inside the block, so that both lines are in the file before it is read back below.
    workFile.Close(3);
  }
  EXPECT_EQ(testing::ReadFileBytes(kTestWorkFile),
            "2:320/1      28.8 \r\n"
            "2:320/2       \r\n");
}

// With the changed systems to pair, every line of the work file carries
// its first address column, found where the conversion put it, whatever the
// columns before it and whatever blanks the address holds.
TEST(BuildListingLine, CarriesTheAddressWhenTheChangedSystemsArePaired) {
  // Each entry follows a zone 2 and a net 240, so node 2 gets the address 2:240/2. A node written
  // 1_2 becomes 1 2, which puts a blank inside the address; ending the address at the first blank
  // would give 2:240/1.
  const struct {
    const char* what;
    const char* columnOrder;
    int addressWidth;
    const char* entry;
    const char* address;
  } cases[] = {
      {"the default order", "/ABL", 12, ",2,Seagull_Point,Town,Op,49-1,9600", "2:240/2"},
      {"an address longer than its width", "/ABL", 3, ",2,Seagull_Point,Town,Op,49-1,9600",
       "2:240/2"},
      {"a blank in the node beyond the width", "/AB", 3, ",1_2,N,T,O,1,9600", "2:240/1 2"},
      {"a blank in the node within the width", "/AB", 12, ",1_2,N,T,O,1,9600", "2:240/1 2"},
      {"after a name column", "/BAL", 3, ",1_2,Seagull_Point,Town,Op,49-1,9600", "2:240/1 2"},
      {"after a speed", "/VA", 3, ",1_2,N,T,O,1,9600", "2:240/1 2"},
      {"after no speed", "/VA", 3, ",1_2,N,T,O,1,", "2:240/1 2"},
      {"after a telephone and an internet address", "/TIA", 3,
       ",1_2,N,T,O,49-40-555,300,IBN:bbs.example.org:24555", "2:240/1 2"},
      {"other characters add nothing", "/XAB", 3, ",1_2,N,T,O,1,9600", "2:240/1 2"},
      {"the first of two", "/AA", 0, ",1_2,N,T,O,1,9600", "2:240/1 2"},
      {"a negative width pads nothing", "/AB", -3, ",1_2,N,T,O,1,9600", "2:240/1 2"},
      {"with the service markers", "/BA", 3, ",1_2,N,T,O,1,9600,V32,UFAX", "2:240/1 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const testing::TempDir dir;
    model::RunOptions options;
    options.columnOrder = c.columnOrder;
    options.addressWidth = static_cast<std::int16_t>(c.addressWidth);
    options.pairChangedSystems = true;
    model::NetPosition position;
    // Zone and Host set the zone and net for the entry and are listed themselves, so the entry
    // under test is the last of three lines.
    const std::vector<std::string> lines =
        ConvertLines({"Zone,2,Z,T,O,1,9600", "Host,240,H,T,O,1,9600", c.entry}, options, position);
    ASSERT_EQ(lines.size(), 3U);
    const model::CarryingLine carrying = model::SplitCarriedAddress(lines.back());
    EXPECT_EQ(carrying.address, c.address);
    // What the report shows is the line composed without it.
    options.pairChangedSystems = false;
    // The same position serves this second run. The Zone and Host lines set it anew before the
    // entry is read, so both runs compose the same address.
    EXPECT_EQ(carrying.text, ConvertLines({"Zone,2,Z,T,O,1,9600", "Host,240,H,T,O,1,9600", c.entry},
                                          options, position)
                                 .back());
  }
}

// Both conditions are needed for the mark: the option adds nothing when the order has no address
// column, and an address column adds nothing without the option.
TEST(BuildListingLine, CarriesNothingUnlessTheChangedSystemsArePaired) {
  const struct {
    bool paired;
    const char* columnOrder;
  } cases[] = {{false, "/ABL"}, {true, "/BL"}};
  for (const auto& c : cases) {
    const testing::TempDir dir;
    model::RunOptions options;
    options.columnOrder = c.columnOrder;
    options.pairChangedSystems = c.paired;
    model::NetPosition position;
    for (const std::string& line : ConvertLines({"Zone,2,Z,T,O,1,9600"}, options, position)) {
      EXPECT_EQ(line.find(model::kAddressMark), std::string::npos) << c.columnOrder;
    }
  }
}

}  // namespace
}  // namespace rosta::convert

/*
 * Feeds short nodelists to ClassifyLine and checks either the listing lines that reach the work
 * file or the failure that stops them. For a listing, ExpectListings applies the settings of a
 * case, starts an empty position, and has ConvertLines classify the lines in order and read the
 * work file back. The position is the state one line hands to the next, so the order of lines
 * within a case decides the addresses expected. Failure cases compare the location in the Failure,
 * which tells which step ran first. Their lines and widths are chosen to break one particular
 * step, so completing such a line can empty its case of meaning.
 */
#include "convert/classify_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "conversion_fixture.h"
#include "support/temp_dir.h"
#include "util/failure_locations.h"

namespace rosta::convert {
namespace {

using Lines = std::vector<std::string>;
using Settings = std::function<void(model::RunOptions&)>;

// Calling an empty std::function throws, so a case that changes no option still needs something
// callable here.
void Defaults(model::RunOptions&) {}

// One conversion to check: settings alters the address-only options, nodelist holds the lines in
// file order without line ends, and listed is the entire work file expected, with the blank that
// closes each column.
struct ListingCase {
  const char* what;
  Settings settings;
  Lines nodelist;
  Lines listed;
};

// Each case starts from an empty position and the address-only layout.
void ExpectListings(const std::vector<ListingCase>& cases) {
  // One directory serves all cases, because ConvertLines creates the work file anew for each; the
  // comparison covers the whole file, so lines left from an earlier case would show up.
  testing::TempDir dir;
  for (const ListingCase& c : cases) {
    model::RunOptions options = AddressOnlyOptions();
    c.settings(options);
    model::NetPosition position;
    EXPECT_EQ(ConvertLines(c.nodelist, options, position), c.listed) << c.what;
  }
}

// A Zone line sets both zone and net, so ",5" after "Zone,2" is 2:2/5; Region and Host then
// replace the net and put the node back to 0. Hub, Pvt, Down and Hold set the node as a plain
// entry does, and a Point hangs under the last node, whatever its kind. The keyword is removed
// together with one more character, unseen: "Hubcap,12" loses "Hubc", which leaves "ap" as the
// number and "12" as the name.
TEST(ClassifyLine, AddressesEntriesByTheZoneRegionHostAndNodeAboveThem) {
  ExpectListings({
      {"zone, region, host, node and point",
       Defaults,
       {"Zone,2,Z,L,O,T,", ",5,N,L,O,T,", "Region,24,R,L,O,T,", "Host,320,H,L,O,T,", ",5,N,L,O,T,",
        "Point,1,P,L,O,T,", "Hub,100,H,L,O,T,", "Pvt,101,N,L,O,T,", "Down,102,N,L,O,T,",
        "Hold,103,N,L,O,T,", "Point,7,P,L,O,T,"},
       {"2:2/0 ", "2:2/5 ", "2:24/0 ", "2:320/0 ", "2:320/5 ", "2:320/5.1 ", "2:320/100 ",
        "2:320/101 ", "2:320/102 ", "2:320/103 ", "2:320/103.7 "}},
      {"a point right after a host hangs under node 0",
       Defaults,
       {"Zone,2,Z,L,O,T,", "Host,320,H,L,O,T,", "Point,1,P,L,O,T,"},
       {"2:2/0 ", "2:320/0 ", "2:320/0.1 "}},
      {"point 0 is the node itself",
       Defaults,
       {"Zone,2,Z,L,O,T,", "Host,320,H,L,O,T,", ",5,N,L,O,T,", "Point,0,P,L,O,T,"},
       {"2:2/0 ", "2:320/0 ", "2:320/5 ", "2:320/5 "}},
      {"a nodelist without a zone begins its addresses with the colon",
       Defaults,
       {",5,N,L,O,T,", "Point,1,P,L,O,T,", "Host,320,H,L,O,T,", ",6,N,L,O,T,"},
       {":/5 ", ":/5.1 ", ":320/0 ", ":320/6 "}},
      {"a point before any node uses an empty node", Defaults, {"Point,1,P,L,O,T,"}, {":/.1 "}},
      {"numbers are texts, underscores blank, nothing parsed",
       Defaults,
       {"Zone,02,Z,L,O,T,", "Host,3_2,H,L,O,T,", ",,N,L,O,T,", ",x y,N,L,O,T,"},
       {"02:02/0 ", "02:3 2/0 ", "02:3 2/ ", "02:3 2/x y "}},
      {"Hubcap is a hub whose number is the letters before the comma",
       Defaults,
       {"Zone,2,Z,L,O,T,", "Host,320,H,L,O,T,", "Hubcap,12,H,L,O,T,", "Point,1,P,L,O,T,"},
       {"2:2/0 ", "2:320/0 ", "2:320/ap ", "2:320/ap.1 "}},
      {"the character after the keyword is not examined",
       Defaults,
       {"Zone;2,Z,L,O,T,", "HostX320,H,L,O,T,", "Pvt 5,N,L,O,T,"},
       {"2:2/0 ", "2:320/0 ", "2:320/5 "}},
  });
}

// ConvertLines takes the position by reference and never resets it, so the second call begins at
// 2:320/5 and its first line, a point, becomes 2:320/5.1. Its Zone line then replaces both zone
// and net.
TEST(ClassifyLine, SecondNodelistStartsFromThePositionTheFirstLeft) {
  testing::TempDir dir;
  const model::RunOptions options = AddressOnlyOptions();
  model::NetPosition position;
  ConvertLines({"Zone,2,Z,L,O,T,", "Host,320,H,L,O,T,", ",5,N,L,O,T,"}, options, position);
  EXPECT_EQ(ConvertLines({"Point,1,P,L,O,T,", ",7,N,L,O,T,", "Zone,1,Z,L,O,T,", ",8,N,L,O,T,"},
                         options, position),
            (Lines{"2:320/5.1 ", "2:320/7 ", "1:1/0 ", "1:1/8 "}));
}

// The position has to move before the filter decides. With skipAdmin the line for hub 10 is
// dropped, yet the point below it must still read 2:320/10.1; with skipHold, point 2 keeps its
// place under the dropped node 14.
TEST(ClassifyLine, KindFiltersDropEntriesButTheyStillMoveThePosition) {
  const Lines nodelist = {"Zone,2,Z,L,O,T,", "Region,24,R,L,O,T,", "Host,320,H,L,O,T,",
                          "Hub,10,H,L,O,T,", "Point,1,P,L,O,T,",   ",11,N,L,O,T,",
                          "Pvt,12,N,L,O,T,", "Down,13,N,L,O,T,",   "Hold,14,N,L,O,T,",
                          "Point,2,P,L,O,T,"};
  ExpectListings({
      {"skipAdmin",
       [](auto& o) { o.skipAdmin = true; },
       nodelist,
       {"2:320/10.1 ", "2:320/11 ", "2:320/12 ", "2:320/13 ", "2:320/14 ", "2:320/14.2 "}},
      {"skipPoints",
       [](auto& o) { o.skipPoints = true; },
       nodelist,
       {"2:2/0 ", "2:24/0 ", "2:320/0 ", "2:320/10 ", "2:320/11 ", "2:320/12 ", "2:320/13 ",
        "2:320/14 "}},
      {"skipPrivate, skipDown and skipHold",
       [](auto& o) {
         o.skipPrivate = true;
         o.skipDown = true;
         o.skipHold = true;
       },
       nodelist,
       {"2:2/0 ", "2:24/0 ", "2:320/0 ", "2:320/10 ", "2:320/10.1 ", "2:320/11 ", "2:320/14.2 "}},
  });
}

// Filters match the start of the address as text, not its numbers. "2:320" therefore also keeps
// 2:3201/9, and excluding "2:320/5" drops 5, 5.1, 50 and 512 alike. The closing slash in "1:153/"
// confines that inclusion to net 153. An exclusion is decisive even where the net filter or an
// inclusion matches.
TEST(ClassifyLine, AddressFiltersCompareTextPrefixes) {
  const Lines nodelist = {"Zone,1,Z,L,O,T,",    "Host,153,H,L,O,T,", ",7,N,L,O,T,",
                          "Zone,2,Z,L,O,T,",    "Host,320,H,L,O,T,", ",5,N,L,O,T,",
                          "Point,1,P,L,O,T,",   ",50,N,L,O,T,",      ",512,N,L,O,T,",
                          ",6,N,L,O,T,",        "Host,330,H,L,O,T,", ",1,N,L,O,T,",
                          "Host,3201,H,L,O,T,", ",9,N,L,O,T,"};
  const auto netFilter = [](model::RunOptions& o) {
    o.netFilterOn = true;
    o.netFilter = "2:320";
    o.includeList = {"1:153/"};
  };
  ExpectListings({
      {"the net filter with an inclusion",
       netFilter,
       nodelist,
       {"1:153/0 ", "1:153/7 ", "2:320/0 ", "2:320/5 ", "2:320/5.1 ", "2:320/50 ", "2:320/512 ",
        "2:320/6 ", "2:3201/0 ", "2:3201/9 "}},
      {"an exclusion wins over the net and takes its prefixes with it",
       [&](auto& o) {
         // The reference to netFilter stays valid, since ExpectListings calls these settings
         // before it returns.
         netFilter(o);
         o.excludeList = {"2:320/5"};
       },
       nodelist,
       {"1:153/0 ", "1:153/7 ", "2:320/0 ", "2:320/6 ", "2:3201/0 ", "2:3201/9 "}},
      {"an exclusion wins over an inclusion",
       [&](auto& o) {
         netFilter(o);
         o.excludeList = {"9:", "1:153/7"};
       },
       nodelist,
       {"1:153/0 ", "2:320/0 ", "2:320/5 ", "2:320/5.1 ", "2:320/50 ", "2:320/512 ", "2:320/6 ",
        "2:3201/0 ", "2:3201/9 "}},
      {"an inclusion means nothing without the net filter",
       [](auto& o) { o.includeList = {"1:153/"}; },
       {"Zone,2,Z,L,O,T,", ",5,N,L,O,T,"},
       {"2:2/0 ", "2:2/5 "}},
      {"an empty exclusion drops everything",
       [](auto& o) {
         o.excludeList = {"1:", ""};
       },
       nodelist,
       {}},
      {"an empty net filter keeps everything",
       [](auto& o) { o.netFilterOn = true; },
       {"Zone,2,Z,L,O,T,", ",5,N,L,O,T,"},
       {"2:2/0 ", "2:2/5 "}},
      {"prefixes compare with case",
       [](auto& o) {
         // Host "a" gives 2:a/0, which does not begin with "2:A", so that host and its node are
         // dropped while host "A" and node 2 remain.
         o.netFilterOn = true;
         o.netFilter = "2:A";
       },
       {"Zone,2,Z,L,O,T,", "Host,a,H,L,O,T,", ",1,N,L,O,T,", "Host,A,H,L,O,T,", ",2,N,L,O,T,"},
       {"2:A/0 ", "2:A/2 "}},
  });
}

// The marker counts towards the width, and the name is cut to what is left. At width 24, " (Pvt)"
// takes 6 characters and leaves 18, up to R, while " (Down)" and " (Hold)" take 7 and leave 17, up
// to Q. One blank follows the column, so a padded name fills 25 characters. Underscores and
// quotation marks become blanks.
TEST(ClassifyLine, CutsAndMarksTheNames) {
  const std::string name28 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ12";
  const auto named = [](int width) {
    // The width is captured by value, because the outer parameter is gone by the time a case calls
    // the inner lambda.
    return [width](model::RunOptions& o) {
      o.columnOrder = "/B";
      o.bbsNameWidth = static_cast<std::int16_t>(width);
    };
  };
  ExpectListings({
      {"width 24",
       named(24),
       {",1," + name28 + ",L,O,T,", "Pvt,2," + name28 + ",L,O,T,", "Down,3," + name28 + ",L,O,T,",
        "Hold,4," + name28 + ",L,O,T,", "Hub,5," + name28 + ",L,O,T,",
        "Point,6," + name28 + ",L,O,T,"},
       {"ABCDEFGHIJKLMNOPQRSTUVWX ", "ABCDEFGHIJKLMNOPQR (Pvt) ", "ABCDEFGHIJKLMNOPQ (Down) ",
        "ABCDEFGHIJKLMNOPQ (Hold) ", "ABCDEFGHIJKLMNOPQRSTUVWX ", "ABCDEFGHIJKLMNOPQRSTUVWX "}},
      {"short names are padded to the width",
       named(24),
       {",1,Short_\"BBS\",L,O,T,", "Pvt,2,,L,O,T,"},
       {"Short  BBS" + std::string(15, ' '), " (Pvt)" + std::string(19, ' ')}},
      {"the narrowest widths leave the marker alone",
       named(7),
       {"Pvt,2,Name,L,O,T,", "Down,3,Name,L,O,T,", "Hold,4,Name,L,O,T,"},
       {"N (Pvt) ", " (Down) ", " (Hold) "}},
      {"width 6 for a private entry",
       named(6),
       {"Pvt,2,Name,L,O,T,", ",3,LongName,L,O,T,"},
       {" (Pvt) ", "LongNa "}},
  });
}

// The name field is read for a host name as the nodelist has it, before it
// is cut and marked for the name column.
TEST(ClassifyLine, TheInternetAddressReadsTheWholeNameField) {
  const auto internet = [](model::RunOptions& o) {
    o.columnOrder = "/AI";
    // Twelve is narrower than the 21 characters of the host, so a name cut for its column first
    // would lose part of the address. The expected column is 30 wide plus its blank: 21 and 9, or
    // 27 and 3 once the port is added.
    o.bbsNameWidth = 12;
  };
  const std::string host = "pippin.webbplatsen.se";
  ExpectListings({
      {"a private node and a node, each named by its host",
       internet,
       {"Zone,2,Z,L,O,T,", "Pvt,329," + host + ",L,O,-Unpublished-,300,ITN",
        ",330," + host + ",L,O,T,300,IBN:24555"},
       {"2:2/0 " + std::string(31, ' '), "2:2/329 " + host + std::string(9, ' ') + " ",
        "2:2/330 " + host + ":24555" + std::string(3, ' ') + " "}},
  });
}

// Keywords must match in case and from the first character. The return value says whether a line
// was understood, not whether it was listed: comments return true and write nothing. The end mark
// is not recognised here; stopping at it is left to ConvertNodelist.
TEST(ClassifyLine, RecognisesCommentsAndTheKindsExactly) {
  const struct {
    std::string_view line;
    bool recognised;
  } cases[] = {
      {";S comment", true},        {";", true},
      {",1,N,L,O,T,", true},       {"Zone,1,N,L,O,T,", true},
      {"Hubcap,1,N,L,O,T,", true}, {"zone,1,N,L,O,T,", false},
      {"ZONE,1,N,L,O,T,", false},  {" ,1,N,L,O,T,", false},
      {" ;comment", false},        {"Hu,1,N", false},
      {"1,N,L,O,T,", false},       {"\x1a", false},
      {"Nodelist", false},         {"Poin,1,N,L,O,T,", false},
  };
  testing::TempDir dir;
  const model::RunOptions options = AddressOnlyOptions();
  model::NetPosition position;
  platform::TextWriter workFile(kTestWorkFile, platform::WriteMode::Create, 1);
  // The cases share one conversion and position, so their order counts: ",1" is listed before any
  // Zone as :/1, and Hubcap after "Zone,1" as 1:1/ap.
  Conversion conversion(options, position, workFile);
  for (const auto& c : cases) {
    EXPECT_EQ(ClassifyLine(c.line, conversion), c.recognised) << c.line;
  }
  workFile.Close(3);
  EXPECT_EQ(ReadWorkFile(), (Lines{":/1 ", "1:1/0 ", "1:1/ap "}));
}

// A bare keyword fails because there is no character after it to remove; "Hub," passes that step
// and fails at the field. A field has to end in a comma, even the telephone. The marker widths are
// one below the least that works: Pvt at 5 leaves 5 - 6 = -1 characters for the name. Failing with
// skipPrivate or skipHold set proves that the name is taken and cut before those filters.
TEST(ClassifyLine, FailsWhereTheLineOrTheWidthsCannotBeTakenApart) {
  const struct {
    const char* what;
    Settings settings;
    std::string line;
    FailureLocation location;
  } cases[] = {
      {"a bare Hub", Defaults, "Hub", loc::kRemoveHub},
      {"a bare Host", Defaults, "Host", loc::kRemoveHost},
      {"a bare Pvt", Defaults, "Pvt", loc::kRemovePvt},
      {"a bare Down", Defaults, "Down", loc::kRemoveDown},
      {"a bare Region", Defaults, "Region", loc::kRemoveRegion},
      {"a bare Zone", Defaults, "Zone", loc::kRemoveZone},
      {"a bare Hold", Defaults, "Hold", loc::kRemoveHold},
      {"a bare Point", Defaults, "Point", loc::kRemovePoint},
      {"Hub with its comma only", Defaults, "Hub,", loc::kTakeField},
      {"a node without a name", Defaults, ",5", loc::kTakeField},
      {"a node without a comma after the name", Defaults, ",5,Name", loc::kTakeField},
      {"a node ending with its telephone", Defaults, ",5,N,L,O,T", loc::kTakeField},
      {"a negative width cuts no name", [](auto& o) { o.bbsNameWidth = -1; }, ",5,N,L,O,T,",
       loc::kCutEntryName},
      {"Pvt below width 6", [](auto& o) { o.bbsNameWidth = 5; }, "Pvt,5,N,L,O,T,",
       loc::kCutPvtName},
      {"Down below width 7", [](auto& o) { o.bbsNameWidth = 6; }, "Down,5,N,L,O,T,",
       loc::kCutDownName},
      {"Hold below width 7", [](auto& o) { o.bbsNameWidth = 6; }, "Hold,5,,L,O,T,",
       loc::kCutHoldName},
      {"a private entry takes its name before its filter", [](auto& o) { o.skipPrivate = true; },
       "Pvt,5", loc::kTakeField},
      {"a held entry is cut before its filter",
       [](auto& o) {
         o.skipHold = true;
         o.bbsNameWidth = 3;
       },
       "Hold,5,N,L,O,T,", loc::kCutHoldName},
      {"an entry the address filters drop has taken its name",
       [](auto& o) { o.excludeList = {""}; }, ",5,N", loc::kTakeField},
      {"a listed entry takes its columns", Defaults, ",5,N,L,O", loc::kTakeField},
  };
  testing::TempDir dir;
  for (const auto& c : cases) {
    model::RunOptions options = AddressOnlyOptions();
    c.settings(options);
    model::NetPosition position;
    const auto failure = FailureOf([&] { ConvertLines({c.line}, options, position); });
    // ASSERT ends the test at the first case without a failure, since the checks below dereference
    // the optional.
    ASSERT_TRUE(failure.has_value()) << c.what;
    EXPECT_EQ(failure->type, failure_type::kImpossibleLength) << c.what;
    EXPECT_EQ(failure->location, c.location) << c.what;
  }
}

// The counterpart of the failure cases: each dropped line is too short, or a width negative, so
// going one step further would raise a failure instead of giving the expected list. Admin and
// point filters act before the name is read, address filters after the name but before the
// remaining columns.
TEST(ClassifyLine, DroppedEntriesAreNotTakenFurtherApart) {
  ExpectListings({
      {"the admin filter comes before the name",
       [](auto& o) { o.skipAdmin = true; },
       {"Zone,2,", "Region,24,", "Host,320,", "Hub,5,", ",6,N,L,O,T,"},
       {"2:320/6 "}},
      {"the point filter comes before the name",
       [](auto& o) {
         o.skipPoints = true;
         o.bbsNameWidth = -1;
       },
       {"Point,1,"},
       {}},
      {"the address filters come before the columns",
       [](auto& o) {
         // The three lines share the address :/5, as point 0 adds no suffix to the node left by
         // the Pvt line.
         o.excludeList = {":/5"};
         o.locationWidth = -1;
       },
       {",5,N,", "Pvt,5,N,", "Point,0,N,"},
       {}},
  });
}

}  // namespace
}  // namespace rosta::convert

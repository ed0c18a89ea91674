/*
 * Checks how a nodelist is split by byte offset, so that parts can be converted apart and joined
 * again. FindListCuts picks the offsets, ZoneAt gives the zone in force at an offset, and
 * LaterParts converts what follows a cut and appends it to the files of the first part. The tests
 * build lists from the same few lines and write them as LIST.TXT by relative name, so a TempDir
 * has to exist first. Expected values are worked out from line counts and lengths, apart from the
 * code under test.
 */
#include "convert/list_parts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion_fixture.h"
#include "convert/list_cuts.h"
#include "platform/dos_names.h"
#include "platform/processors.h"
#include "support/temp_dir.h"

namespace rosta::convert {
namespace {

using testing::CrLfLines;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// Zone 2 here and net 320 below come back in the expected address 2:320/0 of the LaterParts test,
// so a change to either number changes the listing expected there.
const std::string kZone = "Zone,2,Zone_Two,Town,Zed,49-1,9600,XA";
const std::string kHost = "Host,320,Paris_Net,Paris,Jean,33-1,9600";
const std::string kRegion = "Region,24,A_Region,Town,Rex,49-2,9600";
// The keyword field before the first comma is empty, which makes this a plain node; its number 1
// gives 2:320/1 after the Host line.
const std::string kNode = ",1,Some_BBS,Some_Town,Some_Sysop,1-555-0101,9600,XA";

std::vector<std::string> Nodes(int count) {
  // Equal lines keep the arithmetic simple: a list's middle in bytes lies close to its middle in
  // lines.
  return std::vector<std::string>(static_cast<std::size_t>(count), kNode);
}

// The pieces keep their order, so the index of a line is the number of lines before it: two lines
// and Nodes(40) put the next one at index 42.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> pieces) {
  std::vector<std::string> lines;
  for (const std::vector<std::string>& piece : pieces) {
    lines.insert(lines.end(), piece.begin(), piece.end());
  }
  return lines;
}

// Where each line begins.
std::vector<std::uint64_t> LineStarts(const std::vector<std::string>& lines,
                                      std::string_view lineEnd) {
  std::vector<std::uint64_t> starts;
  std::uint64_t offset = 0;
  for (const std::string& line : lines) {
    // The offset is stored before the line is added to it, so the first start is 0; after ";A" and
    // CR LF the second is 4.
    starts.push_back(offset);
    offset += line.size() + lineEnd.size();
  }
  return starts;
}

// The places a list is cut at, as the lines that begin there.
TEST(FindListCuts, CutsAtTheFirstNetLineOfEachShareAfterTheFirstZoneLine) {
  const struct {
    const char* what;
    std::vector<std::string> lines;
    // Up to parts - 1 cuts can come back: four parts give three at most, and fewer where a share
    // has no net line after it.
    int parts;
    std::string_view lineEnd;
    // Indexes count from 0. In the four-part case 2 + 24 gives 26, then a Host line and 23 nodes
    // lead to 50 and again to 74.
    std::vector<std::size_t> cutLines;
  } cases[] = {
      {"a Host line past the middle",
       Join({{";A", kZone}, Nodes(40), {kHost}, Nodes(40)}),
       2,
       "\r\n",
       {42}},
      {"a Region line", Join({{";A", kZone}, Nodes(40), {kRegion}, Nodes(40)}), 2, "\r\n", {42}},
      {"a Zone line", Join({{";A", kZone}, Nodes(40), {kZone}, Nodes(40)}), 2, "\r\n", {42}},
      {"the first net line past the share, not one before it",
       Join({{";A", kZone}, Nodes(30), {kHost}, Nodes(20), {kHost, kHost}, Nodes(30)}),
       2,
       "\r\n",
       {53}},
      {"lines ending in LF alone",
       Join({{";A", kZone}, Nodes(40), {kHost}, Nodes(40)}),
       2,
       "\n",
       {42}},
      {"lines ending in CR alone: no LF to cut after",
       Join({{";A", kZone}, Nodes(40), {kHost}, Nodes(40)}),
       2,
       "\r",
       {}},
      {"no Zone line", Join({{";A", kHost}, Nodes(40), {kHost}, Nodes(40)}), 2, "\r\n", {}},
      {"net lines only before the share", Join({{";A", kZone, kHost}, Nodes(80)}), 2, "\r\n", {}},
      {"the only Zone line past the share: a cut only after it",
       Join({{";A", kHost}, Nodes(40), {kZone}, Nodes(5), {kHost}, Nodes(30)}),
       2,
       "\r\n",
       {48}},
      {"keywords in another case, or in the middle of a line, are no net lines",
       Join({{";A", kZone}, Nodes(40), {"host,5,N,T,S,1,300", ",7,Host,T,S,1,300"}, Nodes(40)}),
       2,
       "\r\n",
       {}},
      {"hubs, points and nodes are no places to cut",
       Join({{";A", kZone}, Nodes(40), {"Hub,5,N,T,S,1,300", "Point,1,P,T,S,1,300"}, Nodes(40)}),
       2,
       "\r\n",
       {}},
      {"four parts, each cut at its share",
       Join({{";A", kZone}, Nodes(24), {kHost}, Nodes(23), {kHost}, Nodes(23), {kHost}, Nodes(23)}),
       4,
       "\r\n",
       {26, 50, 74}},
      {"a share without a net line leaves its cut out",
       Join({{";A", kZone}, Nodes(50), {kHost}, Nodes(45)}),
       4,
       "\r\n",
       {52}},
      {"one part: no cut", Join({{";A", kZone}, Nodes(40), {kHost}, Nodes(40)}), 1, "\r\n", {}},
      {"a list larger than a block, cut far from its Zone line",
       Join({{";A", kZone}, Nodes(2000), {kHost}, Nodes(2000)}),
       2,
       "\r\n",
       {2002}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string bytes = JoinedLines(c.lines, c.lineEnd);
    WriteFileBytes("LIST.TXT", bytes);
    const std::vector<std::uint64_t> starts = LineStarts(c.lines, c.lineEnd);
    std::vector<std::uint64_t> expected;
    for (const std::size_t line : c.cutLines) {
      // The cases name lines, but FindListCuts answers in bytes, so each index is looked up among
      // the starts computed with the same line end.
      expected.push_back(starts[line]);
    }
    EXPECT_EQ(FindListCuts("LIST.TXT", bytes.size(), c.parts), expected);
  }
}

// The zone a part starts from: the one the last Zone line before its cut
// sets, as the conversion takes it.
TEST(ZoneAt, IsTheZoneOfTheLastZoneLineBefore) {
  const struct {
    const char* what;
    std::string bytes;
    std::string before;  // the place is where this text begins, the last time
    // Empty both when no Zone line precedes the place and when the last one cannot be used, as
    // with "Zone,7", which stops after its number.
    std::optional<std::string> zone;
  } cases[] = {
      {"the last of two Zone lines",
       CrLfLines({";A", "Zone,1,Z,T,S,1,300", kNode, "Zone,3,Z,T,S,1,300", kNode, kHost}), kHost,
       "3"},
      {"a Zone line after a CR alone", ";A\rZone,4,Z,T,S,1,300\r" + kNode + "\r" + kHost + "\r",
       kHost, "4"},
      {"a Zone line that begins the file", CrLfLines({"Zone,5,Z,T,S,1,300", kNode, kHost}), kHost,
       "5"},
      {"no Zone line before", CrLfLines({";A", kNode, kHost, kZone}), kHost, std::nullopt},
      {"Zone in the middle of a line is no Zone line",
       CrLfLines({";A", "Zone,6,Z,T,S,1,300", ",1,Zone,7,S,1,300", kHost}), kHost, "6"},
      {"a Zone line whose zone cannot be taken", CrLfLines({";A", "Zone,7", kHost}), kHost,
       std::nullopt},
      {"a Zone line a block and more behind",
       CrLfLines(Join({{";A", "Zone,8,Z,T,S,1,300"}, Nodes(3000), {kHost}})), kHost, "8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFileBytes("LIST.TXT", c.bytes);
    EXPECT_EQ(ZoneAt("LIST.TXT", c.bytes.rfind(c.before)), c.zone);
  }
}

// A later part joined to the first: its lines counted on, its listing and
// records after the first part's, the position it ends with; converted again
// when it started from another zone than the one the first part left.
TEST(LaterParts, JoinsEachPartFromTheZoneThePartBeforeLeft) {
  const struct {
    const char* what;
    // The cut lies behind a line of zone 2, so "2" agrees with what is found there, while "9"
    // contradicts it and has to appear in both listing lines.
    std::string zoneLeft;
    std::string listing;
  } cases[] = {
      {"the zone its cut found", "2", "2:320/0 \r\n2:320/1 \r\n"},
      {"another zone: converted again", "9", "9:320/0 \r\n9:320/1 \r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string bytes = CrLfLines({";A", kZone, kNode, kHost, kNode});
    WriteFileBytes("LIST.TXT", bytes);
    const model::RunOptions options = AddressOnlyOptions();
    const ListingFiles files = FilesOfList(1);
    {
      platform::NameListing names;
      ListingOutput first(names, files, options);
      first.workFile.WriteLine("first part", 1);
      first.Close();
    }
    // Declared before `later`, which receives its address, so that it is destroyed after it.
    const platform::ProcessorsApart processors;
    LaterParts later(options, 1, "LIST.TXT", {bytes.find(kHost)}, &processors);
    EXPECT_EQ(later.FirstEnd(), bytes.find(kHost));
    // Three lines, the comment, the Zone and one node, come before the cut; the Host line and its
    // node bring the count to 5.
    LinesRead read{3, true};
    // The position as it stands after a Zone line and node 1: the net bears the zone's number
    // until a Host line sets another.
    model::NetPosition position{c.zoneLeft, c.zoneLeft, "1"};
    std::vector<std::int32_t> reached;
    later.Follow(later.FirstEnd(), read, position,
                 [&](std::int32_t count) { reached.push_back(count); });
    // One record is claimed for the first part though none was written, so the count ends at 3
    // while the file holds just the later part's two.
    model::RecordedCounts recorded{1, 0};
    later.AppendTo(files, recorded);
    EXPECT_EQ(read.count, 5);
    EXPECT_EQ(reached.back(), 5);
    EXPECT_EQ(position.zone + ":" + position.net + "/" + position.node, c.zoneLeft + ":320/1");
    EXPECT_EQ(ReadFileBytes("TEMP01.WRK"), "first part\r\n" + c.listing);
    EXPECT_EQ(recorded, (model::RecordedCounts{3, 0}));
    const std::string records = ReadFileBytes("TEMP06.WRK");
    ASSERT_EQ(records.size(), 2 * sizeof(model::LineRecord));
    model::LineRecord second;
    std::memcpy(&second, records.data() + sizeof second, sizeof second);
    EXPECT_EQ(second.Offset(), std::string("first part\r\n").size() + 10) << "offset moved";
    EXPECT_EQ(second.Length(), 8U);
  }
}

}  // namespace
}  // namespace rosta::convert

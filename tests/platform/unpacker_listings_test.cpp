// The unpacking programs' listings, as Debian's arj, arc and nomarch print
// them: each member from its own column, and a listing that does not keep
// the layout (a comment that fakes a table, a name holding a line end,
// counts that disagree) read as none.
#include "platform/unpacker_listings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace rosta::platform {
namespace {

using Members = std::optional<std::vector<ListedMember>>;

// Ends where an archive's own comment would begin, so a test can put such a comment between this
// and the table.
const std::string kArjHead =
    "ARJ32 v 3.10, Copyright (c) 1998-2004, ARJ Software Russia.\n\n"
    "Processing archive: /tmp/x/NODELIST.J59\n"
    "Archive created: 2027-01-04 08:49:03, modified: 2027-01-04 08:49:03\n";
// The third line sets the columns: counted from 0, the attributes begin at 59 and the five BPMGS
// flags take 74 to 78.
const std::string kArjTable =
    "Sequence/Pathname/Comment/Chapters\n"
    "Rev/Host OS    Original Compressed Ratio DateTime modified Attributes/GUA BPMGS\n"
    "------------ ---------- ---------- ----- ----------------- -------------- -----\n";
// Has the first four columns of the heading's rule and then ends, which tells the foot from the
// heading.
const std::string kArjRule = "------------ ---------- ---------- -----\n";

// An entry as arj lays it out: the figures' row puts the size's last digit
// in column 23, the attributes in 59 and the BPMGS flags in 74.
std::string ArjEntry(int number, const std::string& name, const std::string& attributes,
                     char volume, const std::string& size = "7") {
  // Eight characters and then 15 of blanks and digits put the size's end at the same place for any
  // size: "7" gets 14 blanks, "1234567" gets 8. A size of more than 15 digits would make the
  // unsigned subtraction wrap. The volume flag comes last, in the fifth BPMGS column.
  const std::string figures = " 11 UNIX" + std::string(15 - size.size(), ' ') + size +
                              "          7 1.000 27-01-04 08:48:52 " + attributes + " ---   0 " +
                              volume;
  char sequence[8];
  // The number has at least three digits, so 1 gives "001) ". The buffer holds numbers of up to
  // five digits, and snprintf would cut a longer one short.
  std::snprintf(sequence, sizeof sequence, "%03d) ", number);
  return sequence + name + "\n" + figures +
         "\n                                   DTA   27-01-04 08:48:52\n"
         "                                   DTC   27-01-04 08:48:52\n";
}

std::string ArjFoot(int files) {
  // Only the count changes. The totals stay at 10 whatever the entries' sizes are, and the
  // listings are still accepted, so the totals play no part in the result.
  return kArjRule + "     " + std::to_string(files) + " files         10         10 1.000 \n";
}

TEST(ArjListingMembers, TakesEachMemberFromItsRowAndItsFlagsFromTheirColumns) {
  // In a member, the first flag is false for the link, whose attributes begin with "l", and the
  // second is true where the volume column holds ">", "<" or "*". The faked listings turn on small
  // disagreements: two entries over a foot that counts 1, a first entry numbered 002, or a foot
  // with another entry after it. A listing with no entries gives an empty list, which is not the
  // same as none.
  const struct {
    const char* what;
    std::string listing;
    Members members;
  } cases[] = {
      {"two members, one with a blank and a path",
       kArjHead + kArjTable + ArjEntry(1, "NODELIST.352", "-rw-r--r--", ' ') +
           ArjEntry(2, "sub/my file.txt", "-rw-r--r--", ' ', "1234567") + ArjFoot(2),
       std::vector<ListedMember>{{"NODELIST.352", true, false, 7},
                                 {"sub/my file.txt", true, false, 1234567}}},
      {"a comment that names a list and copies an entry's row",
       kArjHead + "NODELIST.359 is the new one\n001) NODELIST.359\n" + kArjTable +
           ArjEntry(1, "NODELIST.352", "-rw-r--r--", ' ') + ArjFoot(1),
       std::vector<ListedMember>{{"NODELIST.352", true, false, 7}}},
      {"the first volume of several, one continued, one both",
       kArjHead + kArjTable + ArjEntry(1, "NODELIST.359", "-rw-r--r--", '>') +
           ArjEntry(2, "NODELIST.352", "-rw-r--r--", '<') +
           ArjEntry(3, "NODELIST.345", "-rw-r--r--", '*') + ArjFoot(3),
       std::vector<ListedMember>{{"NODELIST.359", true, true, 7},
                                 {"NODELIST.352", true, true, 7},
                                 {"NODELIST.345", true, true, 7}}},
      {"a link", kArjHead + kArjTable + ArjEntry(1, "NODELIST.352", "lrwxrwxrwx", ' ') + ArjFoot(1),
       std::vector<ListedMember>{{"NODELIST.352", false, false, 7}}},
      {"no member", kArjHead + kArjTable + ArjFoot(0), std::vector<ListedMember>{}},
      {"a comment that copies the table's heading",
       kArjHead + kArjTable + kArjTable + ArjEntry(1, "NODELIST.352", "-rw-r--r--", ' ') +
           ArjFoot(1),
       std::nullopt},
      {"an entry's comment that fakes one more entry",
       kArjHead + kArjTable + ArjEntry(1, "NODELIST.352", "-rw-r--r--", ' ') +
           ArjEntry(2, "NODELIST.359", "-rw-r--r--", ' ') + ArjFoot(1),
       std::nullopt},
      {"an entry's comment that ends the table before the last member",
       kArjHead + kArjTable + ArjEntry(1, "NODELIST.352", "-rw-r--r--", ' ') + ArjFoot(1) +
           ArjEntry(2, "NODELIST.359", "-rw-r--r--", ' ') + ArjFoot(2),
       std::nullopt},
      {"numbers out of their order",
       kArjHead + kArjTable + ArjEntry(2, "NODELIST.352", "-rw-r--r--", ' ') + ArjFoot(1),
       std::nullopt},
      {"a name that holds a line end",
       kArjHead + kArjTable + ArjEntry(1, "NODELIST\n.352", "-rw-r--r--", ' ') + ArjFoot(1),
       std::nullopt},
      {"no table", kArjHead, std::nullopt},
      {"cut short", kArjHead + kArjTable + "001) NODELIST.352\n", std::nullopt},
  };
  for (const auto& c : cases) {
    // A refused listing equals only nullopt, so an empty list returned in its place would fail
    // here.
    EXPECT_EQ(ArjListingMembers(c.listing), c.members) << c.what;
  }
}

TEST(ArcListingMembers, TakesTheNameFromItsTwelveColumns) {
  // The rule under "Name" is 12 wide, which "NODELIST.352" fills exactly; "my file.txt" has 11
  // characters, and the blank that pads it must not end up in the name.
  const std::string head = "Name          Length    Date     \n============  ========  =========\n";
  // A name that comes twice is kept twice, in the order of the rows. The foot's count has to equal
  // the rows read: one row over a total of 2 gives nullopt, and so does a row with a name but no
  // length.
  const struct {
    const char* what;
    std::string listing;
    Members members;
  } cases[] = {
      {"a name twice, one with a blank",
       head + "NODELIST.352         7   4 Jan 27\nmy file.txt          3   4 Jan 27\n"
              "NODELIST.352         6   4 Jan 27\n        ====  ========\nTotal      3        16\n",
       std::vector<ListedMember>{{"NODELIST.352", true, false, 7},
                                 {"my file.txt", true, false, 3},
                                 {"NODELIST.352", true, false, 6}}},
      {"a count that disagrees",
       head + "NODELIST.352         7   4 Jan 27\n        ====  ========\nTotal      2         7\n",
       std::nullopt},
      {"a row that is no member's",
       head + "NODELIST.352\n        ====  ========\nTotal      1         7\n", std::nullopt},
      {"a second heading", head + head + "        ====  ========\nTotal      0         0\n",
       std::nullopt},
      {"no foot", head + "NODELIST.352         7   4 Jan 27\n", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ArcListingMembers(c.listing), c.members) << c.what;
  }
}

TEST(NomarchListingMembers, TakesTheNameBeforeItsTab) {
  // This layout has neither heading nor foot, so an empty text is an archive without members and
  // not a broken listing. The length must follow the first tab: in "NODE\tLIST.3" it is "LIST.3"
  // that follows, and in the last case a date, so both are refused. The blanks that pad a name
  // before its tab are dropped, while the one inside "my file.txt" stays.
  const struct {
    const char* what;
    std::string listing;
    Members members;
  } cases[] = {
      {"two members",
       "NODELIST.352 \t        7   2027-01-04 08:48\nmy file.txt  \t        3   "
       "2027-01-04 08:48\n",
       std::vector<ListedMember>{{"NODELIST.352", true, false, 7},
                                 {"my file.txt", true, false, 3}}},
      {"none", "", std::vector<ListedMember>{}},
      {"a row without its tab", "NODELIST.352         7   2027-01-04 08:48\n", std::nullopt},
      {"a name that holds a tab", "NODE\tLIST.3 \t        7   2027-01-04 08:48\n", std::nullopt},
      {"no length", "NODELIST.352 \t   2027-01-04\n", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NomarchListingMembers(c.listing), c.members) << c.what;
  }
}

}  // namespace
}  // namespace rosta::platform

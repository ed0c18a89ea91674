/*
 * Checks how file names of a series are read and written: which kind of file a name stands for,
 * which member of an archive is the series' list, and what names are made for lists and diffs. The
 * tests call the functions directly with literal names and tables of expected results. Names match
 * without regard to letter case, but the digits and member names returned keep their spelling.
 * ChooseArchiveMember builds on the same idea of a series member that IsSeriesMember tests alone.
 */
#include "series/names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/failure_of.h"
#include "util/failure_locations.h"

namespace rosta::series {
namespace {

// The extension decides the kind. Three digits are a day from 1 to 366, a packer's letter or 7
// with two digits is a packed list, and D marks a diff, so "784" is a packed list ending in 84 and
// not day 784. A separate diff stem takes plain or packed digits but no D, which belongs to the
// series' own stem.
TEST(KindOfName, ReadsEveryNameTheCompilerGives) {
  using K = SeriesKind;
  const struct {
    const char* name;
    const char* diffStem;
    std::optional<NamedKind> kind;
  } cases[] = {
      {"tqwnet.163", "", NamedKind{K::List, false, "163", true}},
      {"tqwnet.z84", "", NamedKind{K::List, true, "84", false}},
      {"TQWNET.A02", "", NamedKind{K::List, true, "02", false}},
      {"tqwnet.784", "", NamedKind{K::List, true, "84", false}},
      {"tqwnet.d84", "", NamedKind{K::Diff, false, "84", false}},
      {"TQWNET.ZD4", "", NamedKind{K::Diff, true, "4", false}},
      {"tqwnet.7d4", "", NamedKind{K::Diff, true, "4", false}},
      {"NODEDIFF.184", "NODEDIFF", NamedKind{K::Diff, false, "184", true}},
      {"nodediff.z84", "NODEDIFF", NamedKind{K::Diff, true, "84", false}},
      {"NODEDIFF.D84", "NODEDIFF", std::nullopt},
      {"NODEDIFF.184", "", std::nullopt},
      {"tqwnet.zip", "", std::nullopt},
      {"tqwnet.dd4", "", std::nullopt},
      {"tqwnet.000", "", std::nullopt},
      {"tqwnet.367", "", std::nullopt},
      {"tqwnet.163~", "", std::nullopt},  // an editor's backup
      {"tqwnet", "", std::nullopt},
      {"other.163", "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KindOfName(c.name, "TQWNET", c.diffStem), c.kind) << c.name;
  }
  // The stem itself may hold a dot, so the extension starts at the last one.
  EXPECT_EQ(KindOfName("NODE.LIST.075", "NODE.LIST", ""), (NamedKind{K::List, false, "075", true}));
}

// The two digits are not checked as a day here, so "J00" passes. D is the one letter kept out, or
// "D56" would be read as a packed list instead of a diff.
TEST(IsPackedExtension, TakesThePackersLetterOr7AndTwoDigits) {
  const std::pair<const char*, bool> cases[] = {
      {"Z56", true},  {"a49", true},  {"756", true},   {"J00", true},  {"356", false},
      {"ZIP", false}, {"Z5", false},  {"Z567", false}, {"Z5A", false}, {"-56", false},
      {"D56", false}, {"d84", false},  // a nodediff of the series' own stem
  };
  for (const auto& [extension, packed] : cases) {
    EXPECT_EQ(IsPackedExtension(extension), packed) << extension;
  }
}

// A diff's archive may hold its diff under a D name or under three digits like a list, while a
// list's archive must not offer a D name. Packed names never count, so an archive inside an
// archive is not followed.
TEST(IsSeriesMember, IsAnUnpackedListOfTheStemOrInADiffsArchiveItsOwnDiff) {
  const struct {
    const char* member;
    SeriesKind archive;
    bool wanted;
  } cases[] = {
      {"NODELIST.356", SeriesKind::List, true},      {"nodelist.56", SeriesKind::List, true},
      {"FIDO/NODELIST.356", SeriesKind::List, true},  // found, to be refused
      {"NODELIST.D56", SeriesKind::List, false},     {"NODELIST.D56", SeriesKind::Diff, true},
      {"NODELIST.356", SeriesKind::Diff, true},      {"NODELIST.Z56", SeriesKind::List, false},
      {"NODELIST.ZD6", SeriesKind::Diff, false},     {"NODEDIFF.356", SeriesKind::List, false},
      {"NODELIST.TXT", SeriesKind::List, false},     {"NODELIST", SeriesKind::List, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsSeriesMember(c.member, "NODELIST", c.archive), c.wanted) << c.member;
  }
}

// An archive holds one list of the series, a regular file in one volume;
// whatever else it holds is no concern of the series.
TEST(ChooseArchiveMember, IsTheOneListOfTheSeriesOrWhyThereIsNone) {
  using platform::ListedMember;
  // The second field says whether the member is a regular file, the third whether it goes on in
  // another volume.
  const ListedMember link{"NODELIST.356", false};
  const ListedMember spanning{"NODELIST.356", true, true};
  // When several reasons apply, the repeated name comes first: a link beside a list of the same
  // name gives NameTwice, not NotRegularFile. NODELIST.356 and nodelist.356 are different names
  // for one day, so they give SameDay. NODELIST.400 is no day of a year and is passed over like
  // README.
  const struct {
    const char* what;
    std::vector<ListedMember> members;
    ArchiveMemberChoice choice;
  } cases[] = {
      {"one list among other files",
       {{"README"}, {"nodelist.356"}, {"NODELIST.TXT"}, {"NODEDIFF.356"}},
       {"nodelist.356"}},
      {"nothing of the series", {{"NODELIST.Z56"}, {"NODELIST.400"}, {"README"}, {"README"}}, {}},
      {"no member", {}, {}},
      {"lists of two days",
       {{"NODELIST.352"}, {"README"}, {"NODELIST.359"}},
       {std::nullopt, MemberRefusal::SeveralLists, {"NODELIST.352", "NODELIST.359"}}},
      {"one day spelled twice",
       {{"NODELIST.75"}, {"NODELIST.075"}},
       {std::nullopt, MemberRefusal::SameDay, {"NODELIST.75", "NODELIST.075"}}},
      {"a name twice",
       {{"NODELIST.356"}, {"NODELIST.356"}},
       {std::nullopt, MemberRefusal::NameTwice, {"NODELIST.356"}}},
      {"a name in two letter cases",
       {{"NODELIST.356"}, {"nodelist.356"}},
       {std::nullopt, MemberRefusal::SameDay, {"NODELIST.356", "nodelist.356"}}},
      {"a link", {link}, {std::nullopt, MemberRefusal::NotRegularFile, {"NODELIST.356"}}},
      {"a link beside the list",
       {{"NODELIST.356"}, link},
       {std::nullopt, MemberRefusal::NameTwice, {"NODELIST.356"}}},
      {"continued in another volume",
       {spanning},
       {std::nullopt, MemberRefusal::OtherVolume, {"NODELIST.356"}}},
      {"in a directory",
       {{"FIDO/NODELIST.356"}},
       {std::nullopt, MemberRefusal::InDirectory, {"FIDO/NODELIST.356"}}},
      {"above the archive",
       {{"../NODELIST.356"}},
       {std::nullopt, MemberRefusal::InDirectory, {"../NODELIST.356"}}},
      {"under a drive",
       {{"C:\\NODELIST.356"}},
       {std::nullopt, MemberRefusal::InDirectory, {"C:\\NODELIST.356"}}},
  };
  for (const auto& c : cases) {
    const ArchiveMemberChoice choice = ChooseArchiveMember(c.members, "NODELIST", SeriesKind::List);
    EXPECT_EQ(choice.member, c.choice.member) << c.what;
    EXPECT_EQ(choice.refusal, c.choice.refusal) << c.what;
    // The names must match in order and number too: a name that occurs twice is reported once,
    // while two spellings of one day are both reported.
    EXPECT_EQ(choice.named, c.choice.named) << c.what;
  }
}

// The digits are compared by the day they give, so 75 equals 075. The kind must match as well, or
// a diff and the list it makes would count as duplicates.
TEST(SameDayMembers, AreMembersOfOneKindNamingOneDayHoweverSpelled) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"NODELIST.356", "nodelist.356", true},
      {"NODELIST.75", "NODELIST.075", true},
      {"NODELIST.356", "NODELIST.349", false},
      {"NODELIST.D56", "NODELIST.356", false},  // a diff beside the list it makes
      {"NODELIST.D56", "nodelist.d56", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameDayMembers(c.a, c.b, "NODELIST"), c.same) << c.a << ' ' << c.b;
  }
}

// The directory is kept, but the new stem is in capitals even when "nodelist" was typed small. Any
// other series gets an empty result, meaning it has no separate diff name.
TEST(DefaultDiffBase, IsNodediffBesideNodelistOnly) {
  EXPECT_EQ(DefaultDiffBase("/fido/NODELIST"), "/fido/NODEDIFF");
  EXPECT_EQ(DefaultDiffBase("nodelist"), "NODEDIFF");
  EXPECT_EQ(DefaultDiffBase("/fido/TQWNET"), "");
}

// The day is padded to three digits, so 3 becomes "003", the form that KindOfName reads as a plain
// list.
TEST(MadeListName, IsTheSeriesNameAsTypedAndThreeDigits) {
  EXPECT_EQ(MadeListName("fido/nodelist", 3), "fido/nodelist.003");
  EXPECT_EQ(MadeListName("NODELIST", 129), "NODELIST.129");
}

}  // namespace
}  // namespace rosta::series

#include "series/names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/failure_of.h"
#include "util/failure_locations.h"

namespace rosta::series {
namespace {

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
  EXPECT_EQ(KindOfName("NODE.LIST.075", "NODE.LIST", ""), (NamedKind{K::List, false, "075", true}));
}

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

TEST(SeriesMember, IsTheFirstMemberNamedLikeTheSeriesWithADayNumber) {
  const struct {
    std::vector<std::string> members;
    std::optional<std::string> member;
  } cases[] = {
      {{"README", "nodelist.356", "NODELIST.349"}, "nodelist.356"},
      {{"NODELIST.Z56", "NODELIST.TXT", "NODEDIFF.356", "NODELIST.400"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SeriesMember(c.members, "NODELIST", SeriesKind::List), c.member)
        << ::testing::PrintToString(c.members);
  }
  for (const char* path : {"FIDO/NODELIST.356", "../NODELIST.356", "C:\\NODELIST.356"}) {
    const auto failure =
        testing::FailureOf([&] { SeriesMember({path}, "NODELIST", SeriesKind::List); });
    ASSERT_TRUE(failure.has_value()) << path;
    EXPECT_EQ(failure->type, failure_type::kDamagedArchive) << path;
    EXPECT_EQ(failure->location, loc::kReadArchiveMembers) << path;
  }
}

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

TEST(DefaultDiffBase, IsNodediffBesideNodelistOnly) {
  EXPECT_EQ(DefaultDiffBase("/fido/NODELIST"), "/fido/NODEDIFF");
  EXPECT_EQ(DefaultDiffBase("nodelist"), "NODEDIFF");
  EXPECT_EQ(DefaultDiffBase("/fido/TQWNET"), "");
}

TEST(MadeListName, IsTheSeriesNameAsTypedAndThreeDigits) {
  EXPECT_EQ(MadeListName("fido/nodelist", 3), "fido/nodelist.003");
  EXPECT_EQ(MadeListName("NODELIST", 129), "NODELIST.129");
}

}  // namespace
}  // namespace rosta::series

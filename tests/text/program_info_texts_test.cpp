// The usage and version rows of both editions: what a user looks for in them.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp850.h"
#include "text/messages.h"
#include "text/version.h"

namespace rosta::text {
namespace {

// Each row gets a line end of its own, so a text searched for in the result cannot be found across
// the join of two rows.
std::string Joined(const std::vector<std::string>& rows) {
  std::string joined;
  for (const std::string& row : rows) {
    joined += row + '\n';
  }
  return joined;
}

TEST(HelpRows, NameTheSynopsisEveryOptionWordAndTheManualWithinEightyColumns) {
  // The synopsis goes through Cp850FromUtf8 before the search because its É is two bytes in UTF-8
  // and one in the catalogue. The manual's name is plain ASCII and is searched as it stands.
  const struct {
    const MessageCatalogue& messages;
    const char* synopsis;
    const char* manual;
  } cases[] = {
      {EnglishCatalogue(), "rosta SERIES REPORT [option ...]", "man rosta"},
      {FrenchCatalogue(), "rosta-fr SÉRIE RAPPORT [option ...]", "man -L fr rosta-fr"},
  };
  for (const auto& c : cases) {
    const std::string help = Joined(c.messages.helpRows);
    EXPECT_NE(help.find(platform::Cp850FromUtf8(c.synopsis)), std::string::npos) << help;
    EXPECT_NE(help.find(c.manual), std::string::npos) << help;
    for (const char* word :
         {"NOADMIN", "ADMIN", "NOPOINT", "POINT", "NOPVT", "PVT", "NODOWN", "DOWN", "NOHOLD",
          "HOLD", "NOPHDR", "PHDR", "NOSPL", "SPL", "NODATE", "DATE", "NET=", "/ABLOTVI", "CFG="}) {
      EXPECT_NE(help.find(word), std::string::npos) << word;
    }
    // The two blanks before and the one behind make the keyword stand as a word set in from its
    // surroundings; a longer word that merely contains it does not match.
    EXPECT_NE(help.find("  " + c.messages.Text(KwSort) + " "), std::string::npos);
    EXPECT_NE(help.find("  " + c.messages.Text(KwChanges) + " "), std::string::npos);
    EXPECT_NE(help.find("iconv -f CP850 -t UTF-8"), std::string::npos);
    for (const std::string& row : c.messages.helpRows) {
      // 79 leaves the last of eighty columns free.
      EXPECT_LE(row.size(), 79U) << row;  // one byte a character in code page 850
    }
  }
}

TEST(VersionRows, GiveTheEditionsNameTheVersionAndTheMakers) {
  // The version rows are read by place: 0 the program's name and version, 1 the makers' notice, 2
  // the row that holds MIT. Rows put in another order fail here.
  EXPECT_EQ(EnglishCatalogue().versionRows[0], "rosta " + std::string(kVersion));
  EXPECT_EQ(FrenchCatalogue().versionRows[0], "rosta-fr " + std::string(kVersion));
  for (const MessageCatalogue* messages : {&EnglishCatalogue(), &FrenchCatalogue()}) {
    EXPECT_EQ(messages->versionRows[1], kMakersNotice);
    EXPECT_NE(messages->versionRows[2].find("MIT"), std::string::npos);
  }
}

}  // namespace
}  // namespace rosta::text

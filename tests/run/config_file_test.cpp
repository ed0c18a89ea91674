/*
 * Pins down how configuration lines become run options, and what the user sees when a line is
 * refused. The ApplyConfigLine tests pass a line, an options record and a message catalogue, and
 * look at the returned verdict and at the field that the line sets. The ReadConfiguration tests go
 * through a file: they make a temporary directory, write the configuration into it, build a
 * TestRun and then read, in that order, since the relative names must resolve inside that
 * directory. A bad line ends in one of two ways, as a refusal that ends the run with rows on
 * screen and a log entry, or as a thrown Failure when a keyword lacks the blank after it.
 */
#include "run/config_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "settings_fixture.h"
#include "support/temp_dir.h"
#include "util/failure_locations.h"
#include "util/text_ops.h"

namespace rosta::run {
namespace {

using testing::CrLfLines;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// Used by the ApplyConfigLine tests in which the edition plays no part; those about edition words
// name a catalogue in their cases.
const text::MessageCatalogue& kEnglish = text::EnglishCatalogue();

// The number after the keyword is rounded first and checked against the maximum afterwards, with
// halves going to the even neighbour. So 12.5 gives 12, 13.5 gives 14 and 20.5 gives 20, which
// still fits, while 20.51 becomes 21 and is refused. A result of zero is refused, which rules out
// 0.5 but lets .6 through as 1. Negative widths pass down to -32768, the least value of a 16-bit
// field. Text behind the digits is ignored, yet a line without a leading number is illegal.
TEST(ApplyConfigLine, ReadsWidthsRoundedWithinTheirMaxima) {
  const struct {
    const char* line;
    // A pointer to member lets one loop check whichever width the line is meant to set.
    std::int16_t model::RunOptions::*width;
    // Zero is free to serve as this mark because a width that rounds to zero is itself illegal.
    int value;  // 0: the line is illegal
  } cases[] = {
      {"ADR 20", &model::RunOptions::addressWidth, 20},
      {"ADR 21", &model::RunOptions::addressWidth, 0},
      {"ADR 0", &model::RunOptions::addressWidth, 0},
      {"ADR ABC", &model::RunOptions::addressWidth, 0},
      {"ADR 12ABC", &model::RunOptions::addressWidth, 12},
      {"ADR   15", &model::RunOptions::addressWidth, 15},
      {"ADR -5", &model::RunOptions::addressWidth, -5},
      {"ADR 5 ; WIDE", &model::RunOptions::addressWidth, 5},
      {"ADRESS 15", &model::RunOptions::addressWidth, 15},
      {"ADRNOSUM 5", &model::RunOptions::addressWidth, 5},
      {"ADR 12.5", &model::RunOptions::addressWidth, 12},
      {"ADR 13.5", &model::RunOptions::addressWidth, 14},
      {"ADR 20.5", &model::RunOptions::addressWidth, 20},
      {"ADR 20.51", &model::RunOptions::addressWidth, 0},
      {"ADR 0.5", &model::RunOptions::addressWidth, 0},
      {"ADR .6", &model::RunOptions::addressWidth, 1},
      {"ADR -32768", &model::RunOptions::addressWidth, -32768},
      {"ADR -32769", &model::RunOptions::addressWidth, 0},
      {"ADR 99999", &model::RunOptions::addressWidth, 0},
      {"ADR -99999999999999999999999", &model::RunOptions::addressWidth, 0},
      {"BBS 50", &model::RunOptions::bbsNameWidth, 50},
      {"BBS 51", &model::RunOptions::bbsNameWidth, 0},
      {"LOC 20", &model::RunOptions::locationWidth, 20},
      {"LOC 21", &model::RunOptions::locationWidth, 0},
      {"SYS 25", &model::RunOptions::operatorWidth, 25},
      {"SYS 26", &model::RunOptions::operatorWidth, 0},
      {"TEL 20", &model::RunOptions::phoneWidth, 20},
      {"TEL 21", &model::RunOptions::phoneWidth, 0},
      {"INT 1", &model::RunOptions::internetWidth, 1},
      {"INT 50", &model::RunOptions::internetWidth, 50},
      {"INT 51", &model::RunOptions::internetWidth, 0},
      {"INT 0", &model::RunOptions::internetWidth, 0},
      {"INT -3", &model::RunOptions::internetWidth, -3},
      {"INTERNET 40", &model::RunOptions::internetWidth, 40},
  };
  for (const auto& c : cases) {
    // A new record for each line keeps a width set by one case from satisfying the next.
    model::RunOptions options;
    EXPECT_EQ(ApplyConfigLine(c.line, options, kEnglish), c.value != 0) << c.line;
    // After an illegal line the width is not looked at, so these cases say nothing about what a
    // refused line leaves in the field.
    if (c.value != 0) {
      EXPECT_EQ(options.*c.width, c.value) << c.line;
    }
  }
}

// These keywords are compared with the line as a whole: one blank before or after, a tab or a
// trailing comment makes the line illegal, unlike the width lines, which put up with text behind
// their number. The positive forms such as ADMIN or CRC are no keywords, and an empty line is
// illegal too.
TEST(ApplyConfigLine, WholeLineKeywordsMatchOnlyExactly) {
  const struct {
    const char* line;
    bool model::RunOptions::*flag;  // nullptr: the line changes no flag
    bool legal;
  } cases[] = {
      {"NOADMIN", &model::RunOptions::skipAdmin, true},
      {"NOPOINT", &model::RunOptions::skipPoints, true},
      {"NOPVT", &model::RunOptions::skipPrivate, true},
      {"NODOWN", &model::RunOptions::skipDown, true},
      {"NOHOLD", &model::RunOptions::skipHold, true},
      {"NOPHDR", &model::RunOptions::stripPhonePrefix, true},
      {"NOSPL", &model::RunOptions::skipSpecialFlags, true},
      {"NODATE", &model::RunOptions::omitDateHeader, true},
      {"OUTPUT=OVERWRITE", &model::RunOptions::overwriteOutput, true},
      {"NOCRC", &model::RunOptions::skipCrcCheck, true},
      {"NOSUM", nullptr, true},
      {"NOADMIN ", nullptr, false},
      {" NOADMIN", nullptr, false},
      {"NOADMIN ; COMMENT", nullptr, false},
      {"NOSUMADR", nullptr, false},
      {"OUTPUT=OVERWRITE ", nullptr, false},
      {"", nullptr, false},
      {" ", nullptr, false},
      {"ADMIN", nullptr, false},
      {"POINT", nullptr, false},
      {"PVT", nullptr, false},
      {"DOWN", nullptr, false},
      {"HOLD", nullptr, false},
      {"PHDR", nullptr, false},
      {"SPL", nullptr, false},
      {"DATE", nullptr, false},
      {"SORT", nullptr, false},
      {"TRI", nullptr, false},
      {"CFG=X.CFG", nullptr, false},
      {"NOADMIN\t", nullptr, false},
      {"NOCRC ", nullptr, false},
      {"CRC", nullptr, false},
  };
  for (const auto& c : cases) {
    model::RunOptions options;
    // The quotes in the message make leading and trailing blanks visible, which are the whole
    // difference between some of the cases.
    EXPECT_EQ(ApplyConfigLine(c.line, options, kEnglish), c.legal) << '"' << c.line << '"';
    // A null flag leaves just the verdict to check, as for NOSUM, which is legal but has no flag
    // listed here.
    if (c.flag != nullptr) {
      EXPECT_TRUE(options.*c.flag) << c.line;
    }
  }
}

// Like the sort word, the other edition's word is refused.
TEST(ApplyConfigLine, ThePairingWordIsTheEditionsAloneOnItsLine) {
  // The catalogue belongs to the case because the same word changes its verdict with it: CHANGES
  // is legal in English and refused in French, MODIFS the other way round.
  const struct {
    const text::MessageCatalogue& messages;
    const char* line;
    bool legal;
  } cases[] = {
      {text::EnglishCatalogue(), "CHANGES", true},   {text::EnglishCatalogue(), "MODIFS", false},
      {text::EnglishCatalogue(), "CHANGES ", false}, {text::EnglishCatalogue(), "CHANGES;", false},
      {text::FrenchCatalogue(), "MODIFS", true},     {text::FrenchCatalogue(), "CHANGES", false},
      {text::FrenchCatalogue(), " MODIFS", false},
  };
  for (const auto& c : cases) {
    model::RunOptions options;
    EXPECT_EQ(ApplyConfigLine(c.line, options, c.messages), c.legal) << '"' << c.line << '"';
    // One expected value serves both checks: a legal line must turn the flag on, and a refused one
    // must leave it at its default, false.
    EXPECT_EQ(options.pairChangedSystems, c.legal) << c.line;
  }
}

// SUMMARY and BILAN belong to one edition each, while UTF8 and JSON are accepted under both
// catalogues. None of them may share its line with anything else, be it a blank, a comment or a
// second word.
TEST(ApplyConfigLine, TheSummaryWordIsTheEditionsAndUtf8AndJsonBothEditionsAloneOnTheirLines) {
  const struct {
    const text::MessageCatalogue& messages;
    const char* line;
    bool legal;
    // Filled in for illegal lines as well, so that the loop can check that a refused word left its
    // flag off.
    bool model::RunOptions::*flag;
  } cases[] = {
      {text::EnglishCatalogue(), "SUMMARY", true, &model::RunOptions::summarizeReport},
      {text::EnglishCatalogue(), "BILAN", false, &model::RunOptions::summarizeReport},
      {text::EnglishCatalogue(), "SUMMARY ", false, &model::RunOptions::summarizeReport},
      {text::FrenchCatalogue(), "BILAN", true, &model::RunOptions::summarizeReport},
      {text::FrenchCatalogue(), "SUMMARY", false, &model::RunOptions::summarizeReport},
      {text::EnglishCatalogue(), "UTF8", true, &model::RunOptions::utf8Report},
      {text::FrenchCatalogue(), "UTF8", true, &model::RunOptions::utf8Report},
      {text::EnglishCatalogue(), "UTF8 ; in UTF-8", false, &model::RunOptions::utf8Report},
      {text::EnglishCatalogue(), "JSON", true, &model::RunOptions::jsonReport},
      {text::FrenchCatalogue(), "JSON", true, &model::RunOptions::jsonReport},
      {text::EnglishCatalogue(), "JSON LINES", false, &model::RunOptions::jsonReport},
  };
  for (const auto& c : cases) {
    model::RunOptions options;
    EXPECT_EQ(ApplyConfigLine(c.line, options, c.messages), c.legal) << '"' << c.line << '"';
    EXPECT_EQ(options.*c.flag, c.legal) << c.line;
  }
}

// Nothing is trimmed from these two settings. The column order keeps its slash, trailing blanks
// and whatever follows a semicolon, and the net filter is everything behind the equals sign, so a
// semicolon starts no comment in either.
TEST(ApplyConfigLine, KeepsColumnOrderAndNetAsTheWholeRestOfTheLine) {
  const struct {
    const char* line;
    const char* columnOrder;
    // Kept apart from the text because NET= with nothing behind it turns the filter on with an
    // empty string, which the text alone could not tell from no filter.
    bool netFilterOn;
    const char* netFilter;
  } cases[] = {
      {"/ABL;X", "/ABL;X", false, ""},
      {"/TAV ", "/TAV ", false, ""},
      {"/VTOLBA", "/VTOLBA", false, ""},
      {"/B", "/B", false, ""},
      {"/L", "/L", false, ""},
      {"/O", "/O", false, ""},
      {"NET=2:5", "", true, "2:5"},
      {"NET=", "", true, ""},
      {"NET=2:5 ; X", "", true, "2:5 ; X"},
  };
  for (const auto& c : cases) {
    model::RunOptions options;
    EXPECT_TRUE(ApplyConfigLine(c.line, options, kEnglish)) << c.line;
    EXPECT_EQ(options.columnOrder, c.columnOrder) << c.line;
    EXPECT_EQ(options.netFilterOn, c.netFilterOn) << c.line;
    EXPECT_EQ(options.netFilter, c.netFilter) << c.line;
  }
  // One record can serve these four lines, since just the verdict is checked. X is refused
  // directly behind the slash, though it passes behind the semicolon of /ABL;X; a slash needs at
  // least one letter, and NET needs its equals sign.
  model::RunOptions options;
  EXPECT_FALSE(ApplyConfigLine("/X", options, kEnglish));
  EXPECT_FALSE(ApplyConfigLine("/XA", options, kEnglish));
  EXPECT_FALSE(ApplyConfigLine("/", options, kEnglish));
  EXPECT_FALSE(ApplyConfigLine("NET", options, kEnglish));
}

// A list keyword may be longer than its three letters, so INCLUDE works as INC does. The blanks
// before the entry are skipped and those after it are kept: "INCLUDE   1:1/2 X " stores "1:1/2 X
// ". A keyword followed by a blank and nothing else stores an empty entry rather than being
// refused.
TEST(ApplyConfigLine, AppendsListEntriesInFileOrderUpToTheCapacity) {
  model::RunOptions options;
  for (const char* line : {"INC 2:5", "INC ", "INCLUDE   1:1/2 X ", "EXC 3:3", "EXCLUDE "}) {
    EXPECT_TRUE(ApplyConfigLine(line, options, kEnglish)) << line;
  }
  EXPECT_EQ(options.includeList, (std::vector<std::string>{"2:5", "", "1:1/2 X "}));
  EXPECT_EQ(options.excludeList, (std::vector<std::string>{"3:3", ""}));

  // Both lists are filled side by side in one record, which shows that each has the full capacity
  // to itself. Repeating the same entry also shows that duplicates are stored and counted.
  model::RunOptions full;
  for (std::size_t i = 0; i < model::RunOptions::kListCapacity; ++i) {
    // An early refusal stops the test here, because the checks behind the loop mean something only
    // for lists that are really full.
    ASSERT_TRUE(ApplyConfigLine("INC 1:1", full, kEnglish));
    ASSERT_TRUE(ApplyConfigLine("EXC 1:1", full, kEnglish));
  }
  // A full list makes the line illegal through the returned verdict; no exception is thrown and
  // the list does not grow.
  EXPECT_FALSE(ApplyConfigLine("INC 1:1", full, kEnglish));
  EXPECT_FALSE(ApplyConfigLine("EXC 1:1", full, kEnglish));
  EXPECT_EQ(full.includeList.size(), model::RunOptions::kListCapacity);
}

// A keyword that needs a value but has no blank behind it throws instead of returning false. An
// equals sign, a digit or a tab does not count as that blank, so "TEL\t12" fails just as the bare
// ADR does.
TEST(ApplyConfigLine, AKeywordWithoutABlankFailsInSkipKeyword) {
  for (const char* line : {"ADR", "ADR=20", "INC", "EXC2:5", "TEL\t12", "BBS", "INT", "INT=30"}) {
    model::RunOptions options;
    try {
      ApplyConfigLine(line, options, kEnglish);
      // Reached when the call returns at all, whatever its verdict.
      ADD_FAILURE() << "no failure for " << line;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.type, failure_type::kImpossibleLength) << line;
      EXPECT_EQ(failure.location, loc::kSkipKeyword) << line;
    }
  }
}

// Each case pairs the bytes of a file with a check of the options they lead to. An empty file is
// legal and leaves the address width at its default of 12, a semicolon in the first column hides
// the rest of its line, and a width given twice ends with the later value, as ADR 10 followed by
// ADR 15 gives 15.
TEST(ReadConfiguration, AppliesEveryLineButComments) {
  const struct {
    const char* content;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*expect)(const model::RunOptions&);
  } cases[] = {
      {"", [](const model::RunOptions& o) { EXPECT_EQ(o.addressWidth, 12); }},
      {"; only\r\n;comments\r\n;NOADMIN\r\n",
       [](const model::RunOptions& o) { EXPECT_FALSE(o.skipAdmin); }},
      {"noadmin\r\nadr 15\r\ninc 2:5/1 Fido\r\n",
       [](const model::RunOptions& o) {
         // Lines are matched without regard to case, and the value is stored in capitals too: Fido
         // in the file becomes FIDO in the list.
         EXPECT_TRUE(o.skipAdmin);
         EXPECT_EQ(o.addressWidth, 15);
         EXPECT_EQ(o.includeList, std::vector<std::string>{"2:5/1 FIDO"});
       }},
      {"ADR 10\r\nADR 15\r\n", [](const model::RunOptions& o) { EXPECT_EQ(o.addressWidth, 15); }},
      {"INC 1:1\nINC 2:2\nNOPOINT",
       [](const model::RunOptions& o) {
         // A bare line feed ends a line as well, and the last line counts without any line end.
         EXPECT_EQ(o.includeList, (std::vector<std::string>{"1:1", "2:2"}));
         EXPECT_TRUE(o.skipPoints);
       }},
      {"/abl;x\r\n", [](const model::RunOptions& o) { EXPECT_EQ(o.columnOrder, "/ABL;X"); }},
      {"NOADMIN\r\n\x1aNOPOINT\r\n\r\n",
       [](const model::RunOptions& o) {
         // The byte 1A hex ends the text. Reading past it would turn NOPOINT into part of an
         // illegal line, and the empty line behind it would be refused as well.
         EXPECT_TRUE(o.skipAdmin);
         EXPECT_FALSE(o.skipPoints);
       }},
      {"Output=Overwrite\r\n;x\r\nNOSUM\r\n",
       [](const model::RunOptions& o) { EXPECT_TRUE(o.overwriteOutput); }},
      {"changes\r\nint 40\r\n",
       [](const model::RunOptions& o) {
         EXPECT_TRUE(o.pairChangedSystems);
         EXPECT_EQ(o.internetWidth, 40);
       }},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFileBytes("ROSTA.CFG", c.content);
    TestRun test(text::EnglishCatalogue());
    ReadConfiguration(test.run);
    c.expect(test.run.options);
    // A single empty row is a screen on which nothing was written, so a legal file is read without
    // a word.
    EXPECT_EQ(test.screen.Rows(), std::vector<std::string>{""}) << c.content;
  }
}

// TOVRAK.CFG is tried when ROSTA.CFG is asked for and missing; with both present ROSTA.CFG wins,
// and another name is taken even where ROSTA.CFG exists. Names on disk match in any case.
TEST(ReadConfiguration, ChoosesRostaCfgThenTovrakCfgOrTheNamedFile) {
  const struct {
    // The differing contents reveal which file was read: NOPOINT can come from ROSTA.CFG alone.
    std::vector<std::string> files;  // each holds NOADMIN, ROSTA.CFG also NOPOINT
    const char* configName;          // as taken from the command line
    const char* chosen;
  } cases[] = {
      {{"ROSTA.CFG"}, "ROSTA.CFG", "ROSTA.CFG"},
      {{"rosta.cfg"}, "ROSTA.CFG", "ROSTA.CFG"},
      {{"TOVRAK.CFG"}, "ROSTA.CFG", "TOVRAK.CFG"},
      {{"tovrak.cfg"}, "ROSTA.CFG", "TOVRAK.CFG"},
      {{"ROSTA.CFG", "TOVRAK.CFG"}, "ROSTA.CFG", "ROSTA.CFG"},
      {{"ROSTA.CFG", "My.Cfg"}, "MY.CFG", "MY.CFG"},
      {{"ROSTA.CFG", "sub/my.cfg"}, "SUB/MY.CFG", "SUB/MY.CFG"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    for (const std::string& file : c.files) {
      // A name such as sub/my.cfg needs its directory before it can be written; a bare name has an
      // empty parent, for which there is nothing to create.
      if (const auto directory = std::filesystem::path(file).parent_path(); !directory.empty()) {
        std::filesystem::create_directories(directory);
      }
      // Compared in capitals so that the file written as rosta.cfg also gets both lines.
      const bool rosta = util::UpperCaseAscii(file) == "ROSTA.CFG";
      WriteFileBytes(file, CrLfLines(rosta ? std::vector<std::string>{"NOADMIN", "NOPOINT"}
                                           : std::vector<std::string>{"NOADMIN"}));
    }
    TestRun test(text::EnglishCatalogue());
    test.run.options.configName = c.configName;
    ReadConfiguration(test.run);
    // The chosen name is written back: with just TOVRAK.CFG on disk, configName goes in as
    // ROSTA.CFG and comes out as TOVRAK.CFG.
    EXPECT_EQ(test.run.options.configName, c.chosen);
    EXPECT_TRUE(test.run.options.skipAdmin) << c.chosen;
    // The std::string makes this a comparison of text; two character pointers would be compared by
    // address.
    EXPECT_EQ(test.run.options.skipPoints, std::string(c.chosen) == "ROSTA.CFG") << c.chosen;
  }
}

TEST(ReadConfiguration, ANameWithADirectoryIsFoundWhateverItsCase) {
  TempDir dir;
  std::filesystem::create_directories("Fido/Cfg");
  WriteFileBytes("Fido/Cfg/Net2.cfg", "NOHOLD\r\n");
  TestRun test(text::EnglishCatalogue());
  // The full path is put in capitals, the temporary directory's own part included, so on a
  // case-sensitive file system every directory on the way has to be matched without regard to
  // case, not just the file name.
  test.run.options.configName = util::UpperCaseAscii((dir.Path() / "Fido/Cfg/Net2.cfg").string());
  ReadConfiguration(test.run);
  EXPECT_TRUE(test.run.options.skipHold);
}

// Asking for TOVRAK.CFG by name does not fall back to ROSTA.CFG, and neither does a missing file
// or directory.
TEST(ReadConfiguration, AFileThatCannotBeOpenedFailsAtItsOpening) {
  const struct {
    std::vector<std::string> files;
    const char* configName;
  } cases[] = {
      {{}, "ROSTA.CFG"},
      {{"ROSTA.CFG"}, "MISSING.CFG"},
      {{"ROSTA.CFG"}, "TOVRAK.CFG"},
      {{"ROSTA.CFG"}, "NODIR/ROSTA.CFG"},
      {{"ROSTA.CFG/"}, "ROSTA.CFG"},  // a directory is no configuration file
  };
  for (const auto& c : cases) {
    TempDir dir;
    for (const std::string& file : c.files) {
      // A slash at the end of a table entry asks for a directory of that name instead of a file.
      if (file.ends_with('/')) {
        std::filesystem::create_directory(file);
      } else {
        WriteFileBytes(file, "NOADMIN\r\n");
      }
    }
    TestRun test(text::EnglishCatalogue());
    test.run.options.configName = c.configName;
    try {
      ReadConfiguration(test.run);
      ADD_FAILURE() << "no failure for " << c.configName;
    } catch (const Failure& failure) {
      // The location is the same for all these causes; the failure's type is left open.
      EXPECT_EQ(failure.location, loc::kOpenConfig) << c.configName;
    }
    // Where a readable ROSTA.CFG lies beside the missing file, this shows that it was not read in
    // its place.
    EXPECT_FALSE(test.run.options.skipAdmin) << c.configName;
  }
}

TEST(ReadConfiguration, ANamedFileTheCodePageCannotHoldFailsAtItsOpening) {
  TempDir dir;
  WriteFileBytes("ROSTA.CFG", "NOADMIN\r\n");
  // A file with exactly this name exists, so the failure cannot come from a search that found
  // nothing.
  WriteFileBytes("MY?.CFG", "NOADMIN\r\n");
  TestRun test(text::EnglishCatalogue());
  test.run.options.configName = "MY?.CFG";
  // Marks the name as one that did not survive conversion to the code page. The flag decides, not
  // the text: the question mark by itself would name the file written above.
  test.run.options.configNameHeld = false;
  try {
    ReadConfiguration(test.run);
    ADD_FAILURE() << "the name was taken";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.type, failure_type::kBadFileName);
    EXPECT_EQ(failure.location, loc::kOpenConfig);
  }
  EXPECT_FALSE(test.run.options.skipAdmin);
}

// This failure leaves ReadConfiguration as an exception, not as a refusal with rows on screen, and
// the lines behind the faulty one are not applied.
TEST(ReadConfiguration, AKeywordWithoutABlankEndsTheReadingWithItsFailure) {
  TempDir dir;
  WriteFileBytes("ROSTA.CFG", CrLfLines({"NOADMIN", "ADR=20", "NOPOINT"}));
  TestRun test(text::EnglishCatalogue());
  try {
    ReadConfiguration(test.run);
    ADD_FAILURE();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.type, failure_type::kImpossibleLength);
    EXPECT_EQ(failure.location, loc::kSkipKeyword);
  }
  EXPECT_FALSE(test.run.options.skipPoints);
}

// Builds the six rows of a refusal on an empty screen, without the row that names the file and
// line. The first stands for the row the console was on when the refusal began, and the last is
// the empty row the cursor ends on.
std::vector<std::string> RefusalRows(const text::MessageCatalogue& messages,
                                     const std::string& lineAsRead) {
  return {"",
          messages.Text(text::MsgIllegalConfigParameters),
          "",
          messages.Text(text::MsgFaultyLineFollows),
          "    " + lineAsRead,
          ""};
}

// The rows of a refusal with the row that names the file and the line taken
// out, once it is checked to be there: "ROSTA.CFG, line 2: not a setting",
// or what the line lacks ("ADR takes a width from 1 to 20"; the end-to-end
// tests hold each reason).
std::vector<std::string> WithoutLineDiagnostic(std::vector<std::string> rows,
                                               const text::MessageCatalogue& messages) {
  // The start of the row looked for, up to the number: "ROSTA.CFG, line " in English.
  const std::string named = "ROSTA.CFG" + messages.Text(text::MsgAtLine) + ' ';
  // The row must be the last but one, just above the cursor's. The size is tested first to keep
  // that index valid, and the separator is searched for behind the prefix, where the line number
  // and the reason stand.
  const bool shown = rows.size() >= 2 && rows[rows.size() - 2].starts_with(named) &&
                     rows[rows.size() - 2].find(messages.Text(text::MsgNameSeparator),
                                                named.size()) != std::string::npos;
  // An EXPECT, since the fatal ASSERT macros return without a value and cannot be used in a
  // function that returns one.
  EXPECT_TRUE(shown) << "no row names the configuration file and its line";
  if (shown) {
    rows.erase(rows.end() - 2);
  }
  return rows;
}

// The refusal quotes the line in its original spelling although matching ignores case, so "adr 99"
// stays in small letters and the byte 82 hex comes back unchanged. Lines are held up to 4096
// characters: INC and its blank leave room for 4092 digits, a semicolon for 4095 letters. Going
// past that bound refuses even a comment line.
TEST(ReadConfiguration, RefusesTheFirstIllegalLineAsRead) {
  const struct {
    const text::MessageCatalogue& messages;
    std::string content;
    std::string lineAsRead;
  } cases[] = {
      {text::EnglishCatalogue(), CrLfLines({"NOADMIN", "ADR 99", "NOPOINT"}), "ADR 99"},
      {text::FrenchCatalogue(), CrLfLines({"adr 99", "NOPOINT"}), "adr 99"},
      {text::EnglishCatalogue(), CrLfLines({"NOADMIN", "", "NOPOINT"}), ""},
      {text::FrenchCatalogue(), CrLfLines({"NOADMIN", ""}), ""},
      {text::EnglishCatalogue(), CrLfLines({" NOADMIN"}), " NOADMIN"},
      {text::EnglishCatalogue(), CrLfLines({"NoAdmin ; no admin"}), "NoAdmin ; no admin"},
      {text::EnglishCatalogue(), CrLfLines({"Sort"}), "Sort"},
      {text::FrenchCatalogue(), CrLfLines({"TRI"}), "TRI"},
      {text::FrenchCatalogue(), CrLfLines({"Changes"}), "Changes"},
      {text::EnglishCatalogue(), CrLfLines({"modifs"}), "modifs"},
      {text::EnglishCatalogue(), CrLfLines({"INT 51"}), "INT 51"},
      {text::EnglishCatalogue(), CrLfLines({"ADMIN"}), "ADMIN"},
      {text::EnglishCatalogue(), CrLfLines({"cfg=x.cfg"}), "cfg=x.cfg"},
      {text::EnglishCatalogue(), CrLfLines({"ADR 0"}), "ADR 0"},
      {text::EnglishCatalogue(), CrLfLines({"Bbs 40000"}), "Bbs 40000"},
      {text::EnglishCatalogue(), "Loc 21\x82\n", "Loc 21\x82"},
      // A column order whose lines could pass their bound; a line beyond
      // the bound, shown up to it.
      {text::EnglishCatalogue(), CrLfLines({"/" + std::string(1285, 'b')}),
       "/" + std::string(1285, 'b')},
      {text::EnglishCatalogue(), CrLfLines({"INC " + std::string(5000, '2')}),
       "INC " + std::string(4092, '2')},
      {text::EnglishCatalogue(), CrLfLines({";" + std::string(5000, 'c')}),
       ";" + std::string(4095, 'c')},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFileBytes("ROSTA.CFG", c.content);
    TestRun test(c.messages);
    // The refusal does not return to its caller; ExpectRunEnd runs the call and hands back how the
    // run ended.
    const RunEnd end = ExpectRunEnd([&] { ReadConfiguration(test.run); });
    EXPECT_EQ(end.exitStatus, kExitRefusedOrFailed);
    EXPECT_EQ(WithoutLineDiagnostic(test.screen.Rows(), c.messages),
              RefusalRows(c.messages, c.lineAsRead))
        << c.content;
    // NOPOINT stands behind the faulty line in several cases, so a flag that is set would mean
    // that reading went on.
    EXPECT_FALSE(test.run.options.skipPoints) << c.content;
  }
}

// The French entry also puts the month before the day here, "Mars 15 1996", whereas the French
// entries in the error trap tests begin with "15 Mars 1996". The line is quoted as it was typed.
TEST(ReadConfiguration, LogsTheRefusedLineWithTheMonthFirstInBothEditions) {
  const struct {
    const text::MessageCatalogue& messages;
    const char* log;
  } cases[] = {
      {text::EnglishCatalogue(),
       "March 15 1996  14:03:59\r\n"
       "   Illegal parameter found in configuration file\r\n"
       "   Faulty line reads `Adr 99'\r\n"},
      {text::FrenchCatalogue(),
       "Mars 15 1996  14:03:59\r\n"
       "   Paramêtre illégal dans le fichier de configuration\r\n"
       "   Ligne fautive: `Adr 99'\r\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteFileBytes("ROSTA.CFG", "Adr 99\r\n");
    TestRun test(c.messages);
    ExpectRunEnd([&] { ReadConfiguration(test.run); });
    // The expected text is converted because the log holds code page 850; the English text is
    // plain ASCII and stays the same.
    EXPECT_EQ(ReadFileBytes("ERROR.WRK"), Cp850(c.log));
  }
}

// Calls the refusal directly, so that the console can already hold text and the line need not be a
// bad one.
TEST(RefuseConfigLine, StartsOnTheRowAfterWhatTheConsoleHeld) {
  TempDir dir;
  WriteFileBytes("ROSTA.CFG", "");
  // An empty file will do, since the line's text and number are passed separately.
  platform::TextReader file("ROSTA.CFG", loc::kOpenConfig);
  TestRun test(text::EnglishCatalogue());
  test.screen.Write("earlier text");
  ExpectRunEnd([&] { RefuseConfigLine(test.run, file, "INC 1:1", 1); });
  auto rows = RefusalRows(test.run.messages, "INC 1:1");
  // The refusal leaves the started row as it is and begins below it, so only the first expected
  // row changes.
  rows.front() = "earlier text";
  EXPECT_EQ(WithoutLineDiagnostic(test.screen.Rows(), test.run.messages), rows);
  EXPECT_EQ(ReadFileBytes("ERROR.WRK"),
            "March 15 1996  14:03:59\r\n   Illegal parameter found in configuration file\r\n"
            "   Faulty line reads `INC 1:1'\r\n");
}

TEST(ReadConfiguration, RefusesTheLineAfterAFullList) {
  TempDir dir;
  // Fills the list exactly; the line pushed next is the first without room.
  std::vector<std::string> lines(model::RunOptions::kListCapacity, "Exc 1:1");
  lines.push_back("Exc 9:9");
  WriteFileBytes("ROSTA.CFG", CrLfLines(lines));
  TestRun test(text::EnglishCatalogue());
  ExpectRunEnd([&] { ReadConfiguration(test.run); });
  auto rows = RefusalRows(test.run.messages, "Exc 9:9");
  // The capacity is 128, which puts the refused line at 129. The reason given is the general one
  // although the entry is well formed, and this test compares that row in full instead of taking
  // it out. It goes in before the last row, which belongs to the cursor.
  rows.insert(rows.end() - 1, "ROSTA.CFG, line 129: not a setting");
  EXPECT_EQ(test.screen.Rows(), rows);
}

}  // namespace
}  // namespace rosta::run

namespace rosta::run {
namespace {

// The value is kept whole, with slashes and inner blanks; just the blanks between keyword and
// value are dropped, so "DIF  TWO BLANKS" gives "TWO BLANKS".
TEST(ApplyConfigLine, DifNamesTheNodediffSeries) {
  const std::pair<const char*, const char*> cases[] = {
      {"DIF FIDODIFF", "FIDODIFF"},
      {"DIF /FIDO/NL/DIFFS", "/FIDO/NL/DIFFS"},
      {"DIF  TWO BLANKS", "TWO BLANKS"},
  };
  for (const auto& [line, diffBase] : cases) {
    model::RunOptions options;
    EXPECT_TRUE(ApplyConfigLine(line, options, kEnglish)) << line;
    EXPECT_EQ(options.diffBase, diffBase) << line;
  }
  model::RunOptions options;
  // Unlike INC, which stores an empty entry, DIF with nothing behind its blank is refused.
  EXPECT_FALSE(ApplyConfigLine("DIF ", options, kEnglish));
}

}  // namespace
}  // namespace rosta::run

/*
 * Checks the report that WriteReport makes from a comparison's work files: its frame, header,
 * sections, summary, languages and encodings, and what is left on disk when it fails. A test sets
 * the options on a CompareRun and passes its lines to Report, which writes the two work files,
 * runs WriteReport and reads the report back. The changed systems have a work file of their own,
 * which a test writes before that call. The failure tests call WriteReport directly, because
 * Report expects the work files to be gone afterwards. An empty-looking line of the report is one
 * blank, so the expected lists hold " " and not "".
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>

#include "compare/line_blocks.h"
#include "compare/phases.h"
#include "compare_fixture.h"
#include "platform/cp850.h"
#include "platform/failure.h"
#include "support/file_size_limit.h"
#include "util/failure_locations.h"

namespace rosta::compare {
namespace {

const std::string kReport = "REPORT.TXT";

// Must run before WriteReport, since the header and the summary show both names. It also sets the
// output name, so a test that wants another one sets it after this call.
void SetNames(model::RunContext& run) {
  run.lists.newest.name = "NODELIST.066";
  run.lists.previous.name = "NODELIST.059";
  run.options.outputName = kReport;
}

// Options and clock must be set before this call, but an output name set earlier is overwritten by
// SetNames. The two deletion checks hold for every successful report made here, whatever the test
// itself is about.
Lines Report(CompareRun& test, const Lines& onlyFirst, const Lines& onlySecond) {
  SetNames(test.run);
  WriteLines(kFirstWorkFile, onlyFirst);
  WriteLines(kSecondWorkFile, onlySecond);
  WriteReport(test.run);
  EXPECT_FALSE(testing::FileExists(kFirstWorkFile));
  EXPECT_FALSE(testing::FileExists(kSecondWorkFile));
  return ReadCrLfLines(kReport);
}

const std::string kCompiledBy =
    "Compiled by ROSTA version 1.00, " + std::string(text::kMakersNotice);
// The date and time are those the CompareRun clock gives when a test does not set it, so tests
// that compare with this line leave the clock alone.
const std::string kHeader = "Compiled from NODELIST.066 and NODELIST.059 on March 07 1997 at 09:05";

TEST(WriteReport, ListsBothSectionsUnderTheHeader) {
  CompareRun test;
  // Two bytes above 7F, to show that a system's line reaches a code page 850 report byte for byte.
  const std::string withCp850Bytes = "2:1/3 Caf\x82 \xFF";
  EXPECT_EQ(Report(test, {"2:1/1 New", "2:1/2 Changed"}, {"2:1/2 Before", withCp850Bytes}),
            (Lines{" ", kHeader, std::string(kHeader.size(), '='), " ", kCompiledBy, " ",
                   "     New systems in the net:", " ", "2:1/1 New", "2:1/2 Changed", " ",
                   "     Systems no longer in the net:", " ", "2:1/2 Before", withCp850Bytes, " ",
                   "<End of file>"}));
  EXPECT_EQ(test.screen.Rows(), (Lines{"", "Writing output file...", ""}));
}

// An empty section still has its title and both blanks around its lines, so two blanks follow each
// other where the lines would stand. The nine lines after the head are the same with and without
// the date.
TEST(WriteReport, WithoutDifferencesHoldsOnlyTheFrame) {
  const struct {
    const char* name;
    bool omitDateHeader;
    Lines head;
  } cases[] = {
      {"with the date", false, {" ", kHeader, std::string(kHeader.size(), '='), " "}},
      {"without it", true, {" "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CompareRun test;
    test.run.options.omitDateHeader = c.omitDateHeader;
    Lines expected = c.head;
    // The string is passed as a C string because all elements of a braced list in a range-for must
    // have one type.
    for (const char* line : {kCompiledBy.c_str(), " ", "     New systems in the net:", " ", " ",
                             "     Systems no longer in the net:", " ", " ", "<End of file>"}) {
      expected.push_back(line);
    }
    EXPECT_EQ(Report(test, {}, {}), expected);
  }
}

TEST(WriteReport, AppendsOrOverwrites) {
  for (const bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite ? "overwrite" : "append");
    CompareRun test;
    test.run.options.overwriteOutput = overwrite;
    test.run.options.omitDateHeader = true;
    // The older report must exist before the run, or appending and overwriting would give the same
    // file.
    WriteLines(kReport, {"an older report"});
    const Lines report = Report(test, {"new"}, {});
    // Stops here on an empty report, since front() and back() need at least one line.
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.front(), overwrite ? " " : "an older report");
    // Without the date header the bare frame is ten lines; the one new system makes eleven, and
    // the older line kept by appending makes twelve.
    EXPECT_EQ(report.size(), overwrite ? 11u : 12u);
    EXPECT_EQ(report.back(), "<End of file>");
  }
}

// The cases cover a day padded to two digits (05), a month name of another length, midnight, and
// seconds that are dropped and not rounded: 23:59:59 shows as 23:59. French puts the day before
// the month.
TEST(WriteReport, HeadsTheReportWithTheEditionsDateAndARuleOfItsLength) {
  const struct {
    const text::MessageCatalogue& messages;
    platform::LocalTime now;
    const char* header;
  } cases[] = {
      {text::EnglishCatalogue(),
       {1997, 5, 5, 9, 5, 7},
       "Compiled from NODELIST.066 and NODELIST.059 on May 05 1997 at 09:05"},
      {text::EnglishCatalogue(),
       {1997, 9, 30, 23, 59, 59},
       "Compiled from NODELIST.066 and NODELIST.059 on September 30 1997 at 23:59"},
      {text::FrenchCatalogue(),
       {1997, 8, 1, 0, 0, 0},
       "Compilé utilisant NODELIST.066 et NODELIST.059 le 01 Août 1997 à 00:00"},
      {text::FrenchCatalogue(),
       {1997, 3, 7, 9, 5, 41},
       "Compilé utilisant NODELIST.066 et NODELIST.059 le 07 Mars 1997 à 09:05"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    CompareRun test(c.messages);
    test.clock.SetNow(c.now);
    const Lines report = Report(test, {}, {});
    ASSERT_GE(report.size(), 5u);
    // The literals are UTF-8 in the source. In code page 850 each character is one byte, so size()
    // below is the header's length in characters, which the rule must match.
    const std::string header = Cp850(c.header);
    EXPECT_EQ(report[1], header);
    EXPECT_EQ(report[2], std::string(header.size(), '='));
  }
}

TEST(WriteReport, ShowsTheFrenchTexts) {
  CompareRun test(text::FrenchCatalogue());
  test.run.options.omitDateHeader = true;
  // Only the catalogue's texts are converted; the makers' notice is expected as it stands, also in
  // French.
  EXPECT_EQ(
      Report(test, {"n"}, {"g"}),
      (Lines{" ", Cp850("Compilé par ROSTA version 1.00, ") + std::string(text::kMakersNotice), " ",
             Cp850("     Nouveaux systèmes du réseau:"), " ", "n", " ",
             Cp850("     Systèmes sortis du réseau:"), " ", "g", " ", "<End of file>"}));
  EXPECT_EQ(test.screen.Rows(),
            (Lines{"", Cp850("Ecriture du fichier de sortie en cours..."), ""}));
}

// The third section follows the other two and comes before the closing lines. It needs both the
// option and an A in the column order.
TEST(WriteReport, ListsTheChangedSystemsInAThirdSectionWhenTheyArePaired) {
  const struct {
    const text::MessageCatalogue& messages;
    const char* title;
  } cases[] = {
      {text::EnglishCatalogue(), "     Systems changed in the net:"},
      {text::FrenchCatalogue(), "     Systèmes modifiés dans le réseau:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    CompareRun test(c.messages);
    test.run.options.omitDateHeader = true;
    test.run.options.pairChangedSystems = true;
    test.run.options.columnOrder = "/AB";
    test.run.options.addressWidth = 5;
    // The file holds the pairs as consecutive lines, the earlier form first. It must be there
    // before Report runs, because Report writes only the other two work files.
    WriteLines(kChangedWorkFile, {"2:1/2 Before", "2:1/2 After"});
    // The address takes five columns and a blank, so the marks start under the seventh. There are
    // six of them, as many as the letters of Before, the longer of the two names.
    EXPECT_EQ(
        Report(test, {"2:1/1 New"}, {"2:1/3 Gone"}),
        (Lines{" ", c.messages.Text(text::MsgCompiledBy), " ", c.messages.Text(text::MsgNewSystems),
               " ", "2:1/1 New", " ", c.messages.Text(text::MsgSystemsNoLonger), " ", "2:1/3 Gone",
               " ", Cp850(c.title), " ", "2:1/2 Before", "2:1/2 After", "      ^^^^^^", " ",
               "<End of file>"}));
    // Report checks the deletion of the other two files only, so the third is checked here.
    EXPECT_FALSE(testing::FileExists(kChangedWorkFile));
  }
}

// Without the address among the columns nothing was paired, and the report
// is the one of two sections.
TEST(WriteReport, HasNoThirdSectionWithoutTheWordOrWithoutTheAddress) {
  const struct {
    const char* what;
    bool asked;
    const char* columnOrder;
  } cases[] = {
      {"without the word", false, "/ABL"},
      {"without the address", true, "/BL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CompareRun test;
    test.run.options.omitDateHeader = true;
    test.run.options.pairChangedSystems = c.asked;
    test.run.options.columnOrder = c.columnOrder;
    WriteLines(kChangedWorkFile, {"not for the report"});
    EXPECT_EQ(Report(test, {"n"}, {"g"}),
              (Lines{" ", kCompiledBy, " ", "     New systems in the net:", " ", "n", " ",
                     "     Systems no longer in the net:", " ", "g", " ", "<End of file>"}));
    // Without a third section the file is neither read into the report nor deleted.
    EXPECT_EQ(ReadCrLfLines(kChangedWorkFile), Lines{"not for the report"});
  }
}

TEST(WriteReport, AFullDiskFailsAtTheFirstLineLostAndKeepsTheResultFiles) {
  CompareRun test;
  SetNames(test.run);
  // On Linux this device opens normally but refuses every write for lack of space, so the failure
  // comes from writing and not from opening. It is set after SetNames, which would replace it.
  test.run.options.outputName = "/dev/full";
  WriteLines(kFirstWorkFile, {"new"});
  WriteLines(kSecondWorkFile, {"gone"});
  try {
    WriteReport(test.run);
    // Records the failure without leaving the test, so the checks on the work files still run.
    ADD_FAILURE() << "the report was taken as written";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.type, failure_type::kDiskFull);
    EXPECT_EQ(failure.location, loc::kWriteReportFirstLine);
  }
  EXPECT_EQ(ReadCrLfLines(kFirstWorkFile), Lines{"new"});
  EXPECT_EQ(ReadCrLfLines(kSecondWorkFile), Lines{"gone"});
}

// The result files go only once the whole report is written, its closing
// lines too, so that a disk that fills under those still finds them there.
TEST(WriteReport, AFullDiskUnderTheClosingLinesKeepsTheResultFiles) {
  // The first run only measures a complete report. The second has the same names, clock, options
  // and lines, so its report would have the same size.
  std::string whole;
  {
    CompareRun test;
    Report(test, {"new"}, {"gone"});
    whole = testing::ReadFileBytes(kReport);
  }
  const std::string closing = testing::CrLfLines({" ", "<End of file>"});
  // The limit below is computed from the end of the report, so it is right only if the report ends
  // in exactly these bytes.
  ASSERT_TRUE(whole.ends_with(closing));
  CompareRun test;
  SetNames(test.run);
  WriteLines(kFirstWorkFile, {"new"});
  WriteLines(kSecondWorkFile, {"gone"});
  try {
    const testing::FileSizeLimit fullDisk(whole.size() - closing.size() + 1);
    WriteReport(test.run);
    ADD_FAILURE() << "the report was taken as written";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.type, failure_type::kDiskFull);
    EXPECT_EQ(failure.location, loc::kWriteReportClosingBlank);
  }
  EXPECT_EQ(ReadCrLfLines(kFirstWorkFile), Lines{"new"});
  EXPECT_EQ(ReadCrLfLines(kSecondWorkFile), Lines{"gone"});
  // The report did not exist before the run, so a part of one must not stay behind.
  EXPECT_FALSE(testing::FileExists(kReport));
}

// The disk fills after eleven bytes of a file, in the report's header.
TEST(WriteReport, AFailedReportLeavesTheReportAsItWas) {
  // Seven bytes with the line end, which makes the limit below eleven. The report's first line
  // takes three, so the header is what crosses the limit both when appending (7 + 3 = 10 bytes
  // before it) and when starting afresh (3 bytes).
  const std::string older = testing::CrLfLines({"older"});
  for (const bool overwrite : {false, true}) {
    for (const bool existed : {false, true}) {
      SCOPED_TRACE(std::string(overwrite ? "overwriting" : "appending") +
                   (existed ? " an older report" : " a new one"));
      CompareRun test;
      SetNames(test.run);
      test.run.options.overwriteOutput = overwrite;
      WriteLines(kFirstWorkFile, {"new"});
      WriteLines(kSecondWorkFile, {"gone"});
      if (existed) {
        testing::WriteFileBytes(kReport, older);
      }
      try {
        const testing::FileSizeLimit fullDisk(older.size() + 4);
        WriteReport(test.run);
        ADD_FAILURE() << "the report was taken as written";
      } catch (const Failure& failure) {
        EXPECT_EQ(failure.type, failure_type::kDiskFull);
        EXPECT_EQ(failure.location, loc::kWriteReportHeader);
      }
      EXPECT_EQ(testing::FileExists(kReport), existed);
      // A missing report is expected to read as empty; the check before this one tells a missing
      // file from an empty one.
      EXPECT_EQ(testing::ReadFileBytes(kReport), existed ? older : "");
      // Counts the directory's entries: two work files, and the older report if there was one. A
      // temporary file left by the failed run would make one more.
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                              std::filesystem::directory_iterator()),
                existed ? 3 : 2)
          << "the result files and the report only";
    }
  }
}

// Each case takes away one thing WriteReport has to open, and the location tells which step
// failed. The last case never writes the file of changed systems; it relies on the default column
// order containing the address, without which that file is not used.
TEST(WriteReport, FailsAtItsStepWhenAFileCannotBeOpened) {
  const struct {
    const char* name;
    bool firstExists;
    bool secondExists;
    const char* outputName;
    FailureLocation location;
    bool paired = false;
  } cases[] = {
      {"no first result file", false, true, "REPORT.TXT", loc::kOpenFirstForReport},
      {"a missing directory", true, true, "NOWHERE/REPORT.TXT", loc::kOpenReport},
      {"no second result file", true, false, "REPORT.TXT", loc::kOpenSecondForReport},
      {"no file of changed systems", true, true, "REPORT.TXT", loc::kOpenChangedForReport, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CompareRun test;
    SetNames(test.run);
    test.run.options.outputName = c.outputName;
    test.run.options.pairChangedSystems = c.paired;
    if (c.firstExists) {
      // An empty work file is enough, since these cases are about opening and not about content.
      WriteLines(kFirstWorkFile, {});
    }
    if (c.secondExists) {
      WriteLines(kSecondWorkFile, {});
    }
    try {
      WriteReport(test.run);
      ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.location, c.location);
    }
  }
}

// The counts are the run's own, whatever the result files hold.
TEST(WriteReport, SummarizesTheCountsUnderTheHeaderWhenAsked) {
  // Numbers above 999 show how thousands are set apart by a blank: 2690 is written as 2 690.
  const model::SystemCounts many{.newestListed = 2690,
                                 .previousListed = 2693,
                                 .newSystems = 3,
                                 .goneSystems = 2,
                                 .changedSystems = 2};
  // One and zero test the singular: "1 system" in English, and in French also after zero, "0
  // disparu".
  const model::SystemCounts few{.newestListed = 1,
                                .previousListed = 0,
                                .newSystems = 1,
                                .goneSystems = 0,
                                .changedSystems = 1};
  const struct {
    const char* what;
    const text::MessageCatalogue& messages;
    model::SystemCounts counts;
    // Decides whether the changed systems are counted in the summary: the same counts give "2
    // changed" when paired and leave that part out when not.
    bool paired;
    const char* summary;
  } cases[] = {
      {"English", text::EnglishCatalogue(), many, true,
       "3 new, 2 gone, 2 changed; NODELIST.066 lists 2 690 systems, NODELIST.059 2 693"},
      {"English, one and none", text::EnglishCatalogue(), few, true,
       "1 new, 0 gone, 1 changed; NODELIST.066 lists 1 system, NODELIST.059 0"},
      {"English, nothing paired", text::EnglishCatalogue(), many, false,
       "3 new, 2 gone; NODELIST.066 lists 2 690 systems, NODELIST.059 2 693"},
      {"French", text::FrenchCatalogue(), many, true,
       "3 nouveaux, 2 disparus, 2 modifiés ; NODELIST.066 compte 2 690 systèmes, NODELIST.059 "
       "2 693"},
      {"French, one and none", text::FrenchCatalogue(), few, true,
       "1 nouveau, 0 disparu, 1 modifié ; NODELIST.066 compte 1 système, NODELIST.059 0"},
      {"French, nothing paired", text::FrenchCatalogue(), many, false,
       "3 nouveaux, 2 disparus ; NODELIST.066 compte 2 690 systèmes, NODELIST.059 2 693"},
  };
  for (const auto& c : cases) {
    for (const bool omitDateHeader : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (omitDateHeader ? ", no date" : ", dated"));
      CompareRun test(c.messages);
      test.run.state.counts = c.counts;
      test.run.options.summarizeReport = true;
      test.run.options.omitDateHeader = omitDateHeader;
      test.run.options.pairChangedSystems = c.paired;
      if (c.paired) {
        // A paired run opens this file and fails if it is missing, so it must exist even with
        // nothing in it.
        WriteLines(kChangedWorkFile, {});
      }
      const Lines report = Report(test, {"n"}, {"g"});
      // With the date, a blank, the header, its rule and another blank come first, so the summary
      // has index 4; without it only one blank does, so index 1.
      const std::size_t summary = omitDateHeader ? 1 : 4;
      ASSERT_GT(report.size(), summary + 2);
      EXPECT_EQ(report[summary - 1], " ");
      EXPECT_EQ(report[summary], Cp850(c.summary));
      EXPECT_EQ(report[summary + 1], " ");
      EXPECT_EQ(report[summary + 2], c.messages.Text(text::MsgCompiledBy));
    }
  }
}

TEST(WriteReport, WithoutTheWordHasNoSummary) {
  CompareRun test;
  // A count that is not zero, so that a summary would have something to tell if one were written.
  test.run.state.counts.newSystems = 1;
  const Lines report = Report(test, {"n"}, {});
  ASSERT_GT(report.size(), 4u);
  // Index 4 is where the summary would stand under the dated header.
  EXPECT_EQ(report[4], kCompiledBy);
}

// Every line is the code page 850 report's, each character turned into
// UTF-8; the header's rule is as long as the header in characters.
TEST(WriteReport, InUtf8TurnsEveryLineOnce) {
  for (const text::MessageCatalogue* messages :
       {&text::EnglishCatalogue(), &text::FrenchCatalogue()}) {
    Lines inCp850;
    // The order matters: the first pass keeps the code page 850 report, and the second compares
    // its UTF-8 report with it.
    for (const bool utf8 : {false, true}) {
      CompareRun test(*messages);
      test.clock.SetNow({1997, 8, 1, 0, 0, 0});
      test.run.options.utf8Report = utf8;
      test.run.options.summarizeReport = true;
      test.run.options.pairChangedSystems = true;
      test.run.options.columnOrder = "/AB";
      test.run.options.addressWidth = 5;
      // The names have accented letters that take one byte in code page 850 and two in UTF-8. The
      // line of marks must still match that of the first pass, so the marks have to be placed by
      // character.
      WriteLines(kChangedWorkFile, {"2:1/2 Caf\x82", "2:1/2 Caf\x82 M\x81ller"});
      const Lines report = Report(test, {"2:1/3 \xB5\xFF"}, {"2:1/4 \x82"});
      if (!utf8) {
        inCp850 = report;
        continue;
      }
      ASSERT_EQ(report.size(), inCp850.size());
      for (std::size_t line = 0; line < report.size(); ++line) {
        // A line converted twice, or not at all, would differ here wherever it has a byte above
        // 7F.
        EXPECT_EQ(report[line], platform::Utf8FromCp850(inCp850[line])) << line;
      }
      // The rule counts the header's characters, not its bytes (Août).
      EXPECT_NE(report[1].find(platform::Utf8FromCp850(messages->MonthName(8))), std::string::npos);
      // Counts the bytes that start a character. Continuation bytes have the form 10xxxxxx and are
      // passed over, so a two-byte letter counts once.
      const auto characters = std::count_if(report[1].begin(), report[1].end(), [](char byte) {
        return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
      });
      // In the French header é, û and à take two bytes each, so the rule is three shorter than the
      // header's byte count. The English header is plain ASCII, and both counts agree.
      EXPECT_EQ(report[2], std::string(static_cast<std::size_t>(characters), '='));
    }
  }
}

TEST(WriteReport, MarksWhatChangedUnderEachPair) {
  CompareRun test;
  test.run.options.omitDateHeader = true;
  test.run.options.pairChangedSystems = true;
  test.run.options.columnOrder = "/AB";
  test.run.options.addressWidth = 5;
  // With this width the name column covers offsets 6 to 11 and its closing blank is at 12, so a
  // service marker after one more blank starts at 14.
  test.run.options.bbsNameWidth = 6;
  // Laid out as the order lays them out: each column padded and ended by a
  // blank, a service marker after the last.
  WriteLines(kChangedWorkFile,
             {"2:1/2 Before ", "2:1/2 After  ", "2:1/3 Same    FAX", "2:1/3 Same   "});
  const Lines report = Report(test, {}, {});
  // Two pairs of three lines each, two systems and their marks, then the closing blank and the end
  // line make eight.
  const Lines section(report.end() - 8, report.end());
  // The first pair differs in the name, and the marks run over the column's six characters without
  // its closing blank. The second differs only in the service marker, so just the three letters of
  // FAX at offset 14 are marked, although the other line ends before them.
  EXPECT_EQ(section, (Lines{"2:1/2 Before ", "2:1/2 After  ", "      ^^^^^^", "2:1/3 Same    FAX",
                            "2:1/3 Same   ", "              ^^^", " ", "<End of file>"}));
}

}  // namespace
}  // namespace rosta::compare

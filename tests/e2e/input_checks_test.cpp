// The files a sysop really has, run through the built programs: backups and
// second spellings beside a series, a year-old list, a list cut short in
// transfer, a line without end, a report that cannot be written, names with
// blanks and names that code page 850 cannot hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/program_runner.h"
#include "e2e/series_fixture.h"
#include "support/sample_list.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace rosta::testing {
namespace {

// Days 1 and 8 count as this year's whatever day the test runs on (a day
// more than 7 ahead of today would be last year's), so day 8 is the newest.
constexpr const char* kPrevious = "NODELIST.001";
constexpr const char* kNewest = "NODELIST.008";

// Where the report's sections hold a system: 1 the new, 2 those no longer in
// the net, 0 neither.
int SectionOf(const std::string& report, const std::string& system) {
  // Only the first occurrence of the system counts, so one that stood in both sections would give
  // 1. A report without the title gives 0 even when it names the system.
  const std::size_t gone = report.find("Systems no longer in the net:");
  const std::size_t at = report.find(system);
  if (at == std::string::npos || gone == std::string::npos) {
    return 0;
  }
  return at < gone ? 1 : 2;
}

// Each copy holds the same bytes as the newest list. Were one taken as the second file, two equal
// lists would be compared and neither the new nor the gone system could appear in its section.
TEST(InputChecks, ABackupOrASecondSpellingOfTheNewestIsNoPartner) {
  struct Case {
    const char* what;
    std::vector<std::string> copiesOfTheNewest;
  };
  const Case cases[] = {
      {"an editor's backup", {"NODELIST.008~"}},
      {"two spellings that Linux keeps apart", {"nodelist.008"}},
      {"both", {"nodelist.008", "NODELIST.008~", "NODELIST.008.BAK"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The names used below are relative, so the directory must stand before the series is written.
    // Each case gets a fresh one, so that no copy is left over for the next.
    TempDir dir;
    WriteSmallSeries(kPrevious, kNewest);
    for (const std::string& copy : c.copiesOfTheNewest) {
      // copy_file fails when its target exists, so this needs a file system that keeps
      // nodelist.008 and NODELIST.008 apart.
      std::filesystem::copy_file(kNewest, copy);
    }
    const ProgramResult result = RunRedirected(kEnglishProgram, {"nodelist", "out.txt"});
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    const std::string report = ReadFileBytes("out.txt");
    // The words after each name matter: " and" and " on" end the names, so a report naming
    // NODELIST.008~ or NODELIST.001~ would not match.
    EXPECT_NE(report.find("Compiled from NODELIST.008 and NODELIST.001 on"), std::string::npos)
        << report;
    EXPECT_EQ(SectionOf(report, kNewSystem), 1) << report;
    EXPECT_EQ(SectionOf(report, kGoneSystem), 2) << report;
  }
}

TEST(InputChecks, TheNewestBesideOnlyItsOwnCopiesHasNoSecondFile) {
  TempDir dir;
  WriteSmallSeries(kPrevious, kNewest);
  // With the older list gone, what is left of the series is day 8 and two copies of it. The run
  // must then fail and leave no report.
  std::filesystem::remove(kPrevious);
  std::filesystem::copy_file(kNewest, "nodelist.008");
  std::filesystem::copy_file(kNewest, "NODELIST.008~");
  const ProgramResult result = RunRedirected(kEnglishProgram, {"nodelist", "out.txt"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.output.find("No second file found to compare with!\n"), std::string::npos)
      << result.output;
  EXPECT_FALSE(FileExists("out.txt"));
}

// A day as the program reckons it (every fourth year leaps) and as a
// nodelist's first line writes it.
struct ListDay {
  std::chrono::year_month_day date;

  // Counts the days since 1 January and adds 1, so 1 January is day 1. For 9 May 2014 the
  // difference is 128 and the number 129.
  int Number() const {
    using namespace std::chrono;
    return static_cast<int>((sys_days{date} - sys_days{date.year() / January / 1}).count()) + 1;
  }
  std::string Extension() const {
    std::string digits = std::to_string(Number());
    // Pads to three digits: "8" gets two zeros and becomes "008". The min keeps the unsigned
    // subtraction from wrapping should there ever be more than three digits.
    digits.insert(0, 3 - std::min<std::size_t>(digits.size(), 3), '0');
    return digits;
  }
  // Gives the line without its line end, which the caller keeps from the list. 9 May 2014 ends in
  // "Friday, May 9, 2014 -- Day number 129"; no CRC follows the number.
  std::string FirstLine() const {
    using namespace std::chrono;
    static constexpr const char* kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                "Thursday", "Friday", "Saturday"};
    static constexpr const char* kMonths[] = {"January",   "February", "March",    "April",
                                              "May",       "June",     "July",     "August",
                                              "September", "October",  "November", "December"};
    // c_encoding() counts from Sunday as 0 and so indexes the table directly; months count from 1,
    // hence the - 1 below.
    return std::string(";A TQWNet Nodelist for ") +
           kWeekdays[weekday{sys_days{date}}.c_encoding()] + ", " +
           kMonths[static_cast<unsigned>(date.month()) - 1] + " " +
           std::to_string(static_cast<unsigned>(date.day())) + ", " +
           std::to_string(static_cast<int>(date.year())) + " -- Day number " + Extension();
  }
};

// The day in the machine's own time zone, not in UTC. The tm structure counts years from 1900 and
// months from 0, so both are shifted before the date is built.
ListDay Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  using namespace std::chrono;
  return {year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday};
}

// On 9 May 2014 the older list is TQWNET.129, dated 9 May 2013, and the newer is TQWNET.122, dated
// 2 May 2014. Going by the numbers alone would swap the two and with them the new and gone
// systems.
TEST(InputChecks, AYearOldListIsTheOlderByItsDatedFirstLine) {
  using namespace std::chrono;
  const ListDay today = Today();
  // Last year's list of today's number is the newest by its day number; this
  // week's list, dated a week ago, numbers lower or counts as last year's.
  const bool leapDay = today.date.month() == February && today.date.day() == day{29};
  const ListDay lastYear{(today.date.year() - years{1}) / today.date.month() /
                         (leapDay ? day{28} : today.date.day())};
  // The subtraction is done on a count of days, so it crosses months and years: 3 January 2015
  // gives 27 December 2014, day 361.
  const ListDay lastWeek{year_month_day{sys_days{today.date} - days{7}}};
  const std::string oldName = "TQWNET." + today.Extension();
  const std::string newName = "TQWNET." + lastWeek.Extension();
  TempDir dir;
  // The older list's name comes first, as with kPrevious and kNewest, so the gone system is in
  // oldName and the new one in newName.
  WriteSmallSeries(oldName, newName);
  for (const auto& [name, day] : {std::pair{oldName, lastYear}, std::pair{newName, lastWeek}}) {
    const std::string bytes = ReadFileBytes(name);
    // Only the text before the first line end is replaced; the line end and all entries after it
    // stay as they were.
    WriteFileBytes(name, day.FirstLine() + bytes.substr(bytes.find("\r\n")));
  }
  const ProgramResult result = RunRedirected(kEnglishProgram, {"tqwnet", "out.txt"});
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  const std::string report = ReadFileBytes("out.txt");
  EXPECT_NE(report.find("Compiled from " + newName + " and " + oldName + " on"), std::string::npos)
      << report;
  EXPECT_EQ(SectionOf(report, kNewSystem), 1) << report;
  EXPECT_EQ(SectionOf(report, kGoneSystem), 2) << report;
}

// The CRC-16 of the list's bytes after its first line, reckoned bit by bit.
int CrcOfRest(const std::string& list) {
  // The list must hold a line end. The first line is left out along with its CR and LF, so
  // changing the CRC it states does not change the result.
  const std::string rest = list.substr(list.find("\r\n") + 2);
  unsigned crc = 0;
  // Stops before the 1A that ends a list. Without one, find gives npos and the bytes are taken to
  // the end, as for a list cut short.
  for (const char byte : rest.substr(0, rest.find('\x1A'))) {
    // Going through unsigned char keeps bytes from 80 hex up from being sign-extended, which would
    // set bits above the sixteen.
    crc ^= static_cast<unsigned>(static_cast<unsigned char>(byte)) << 8;
    for (int bit = 0; bit < 8; ++bit) {
      // The top bit decides whether the polynomial is applied after the shift. A single byte 01
      // starts as 0100, reaches 8000 after seven shifts, and the eighth gives 1021. The mask is
      // needed because unsigned is wider than 16 bits.
      crc = (crc & 0x8000) != 0 ? ((crc << 1) ^ 0x1021) & 0xFFFF : (crc << 1) & 0xFFFF;
    }
  }
  return static_cast<int>(crc);
}

enum class Cut { InALine, AtALineEnd };

// The CRC the sample-shaped list's first line states.
std::string StatedCrc() {
  const std::string& bytes = SampleShapedList();
  const std::string firstLine = bytes.substr(0, bytes.find("\r\n"));
  return firstLine.substr(firstLine.rfind(' ') + 1);
}

// The sample-shaped list as last week's, its first 20 000 bytes as this
// week's (or those up to the line end before); the CRC that those bytes have.
std::string PrepareCutShortSeries(Cut cut = Cut::InALine) {
  const std::string& bytes = SampleShapedList();
  WriteFileBytes(kPrevious, bytes);
  std::string shortList = bytes.substr(0, 20000);
  if (cut == Cut::AtALineEnd) {
    shortList.erase(shortList.rfind("\r\n") + 2);
  }
  WriteFileBytes(kNewest, shortList);
  return std::to_string(CrcOfRest(shortList));
}

TEST(InputChecks, AListCutShortIsRefusedInBothEditions) {
  struct Case {
    const char* program;
    // The row as the console shows it on a UTF-8 locale and the log line in
    // code page 850, each around the CRC that the bytes have.
    std::string rowStart;
    std::string rowEnd;
    std::string logStart;
    std::string logEnd;
  };
  const Case cases[] = {
      {kEnglishProgram, "Damaged nodelist NODELIST.008: CRC " + StatedCrc() + " expected,",
       " found", "   Damaged nodelist NODELIST.008: CRC " + StatedCrc() + " expected,", " found"},
      {kFrenchProgram, "Nodelist endommag\u00e9e NODELIST.008: CRC " + StatedCrc() + " attendu,",
       " trouv\u00e9",
       "   Nodelist endommag\x82"
       "e NODELIST.008: CRC " +
           StatedCrc() + " attendu,",
       " trouv\x82"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    TempDir dir;
    const std::string found = PrepareCutShortSeries();
    WriteFileBytes("ROSTA.CFG", CrLfLines({"; defaults"}));
    const ProgramResult result = RunRedirected(c.program, {"nodelist", "out.txt"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.output.find(c.rowStart + " " + found + c.rowEnd + "\n"), std::string::npos)
        << result.output;
    const std::string log = ReadFileBytes("ERROR.WRK");
    EXPECT_NE(log.find("\r\n" + c.logStart + " " + found + c.logEnd + "\r\n"), std::string::npos)
        << log;
    EXPECT_FALSE(AnyWorkFileLeft());
    EXPECT_FALSE(FileExists("out.txt"));
  }
}

// A CRC-16 is at most 65535: a list stating more, or more digits, is damaged,
// whatever its bytes, and the refusal names the number as the list states it.
TEST(InputChecks, AStatedCrcNoListCanHaveIsRefusedAsDamaged) {
  const struct {
    const char* program;
    const char* stated;
    const char* row;
    const char* found;
  } cases[] = {
      {kEnglishProgram, "65536", "Damaged nodelist NODELIST.008: CRC 65536 expected, ", " found"},
      {kEnglishProgram, "99999", "Damaged nodelist NODELIST.008: CRC 99999 expected, ", " found"},
      {kFrenchProgram, "65536", "Nodelist endommag\u00e9e NODELIST.008: CRC 65536 attendu, ",
       " trouv\u00e9"},
      // More digits than a CRC-16 has.
      {kEnglishProgram, "99999999999999999999",
       "Damaged nodelist NODELIST.008: CRC 99999999999999999999 expected, ", " found"},
      {kFrenchProgram, "99999999999999999999",
       "Nodelist endommag\u00e9e NODELIST.008: CRC 99999999999999999999 attendu, ", " trouv\u00e9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.stated);
    TempDir dir;
    WriteSmallSeries(kPrevious, kNewest);
    const std::string list = ";A Test nodelist -- Day number 008 : " + std::string(c.stated) +
                             "\r\n" +
                             CrLfLines({"Zone,2,Zone_Two,Town,Zed,49-1-555,9600,XA",
                                        ",1,Old_Timer_BBS,Town,Ann_Alt,49-2-555,9600,XA"});
    WriteFileBytes(kNewest, list);
    const ProgramResult result = RunRedirected(c.program, {"nodelist", "out.txt"});
    EXPECT_EQ(result.exitStatus, 1);
    const std::string row = c.row + std::to_string(CrcOfRest(list)) + c.found + "\n";
    EXPECT_NE(result.output.find(row), std::string::npos) << result.output;
    EXPECT_NE(ReadFileBytes("ERROR.WRK").find(std::string("CRC ") + c.stated), std::string::npos);
    EXPECT_FALSE(AnyWorkFileLeft());
    EXPECT_FALSE(FileExists("OUT.TXT"));
  }
}

TEST(InputChecks, NocrcComparesTheListCutShort) {
  TempDir dir;
  // At a line end, so that no entry is left without its fields.
  PrepareCutShortSeries(Cut::AtALineEnd);
  WriteFileBytes("ROSTA.CFG", CrLfLines({"NOCRC"}));
  const ProgramResult result = RunRedirected(kEnglishProgram, {"nodelist", "out.txt"});
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  const std::string report = ReadFileBytes("out.txt");
  const std::string goneTitle = "     Systems no longer in the net:\r\n \r\n";
  const std::size_t gone = report.find(goneTitle);
  ASSERT_NE(gone, std::string::npos) << report;
  EXPECT_NE(report.substr(gone + goneTitle.size(), 3), " \r\n") << "its lost systems are listed";
  EXPECT_FALSE(FileExists("ERROR.WRK"));
}

TEST(InputChecks, AZoneOfThreeMillionDigitsIsRefusedBeforeTheWorkFilesGrow) {
  TempDir dir;
  WriteSmallSeries(kPrevious, kNewest);
  WriteFileBytes(
      kNewest,
      CrLfLines({";A", "Zone," + std::string(3'000'000, '2') + ",Zone_Two,Town,Zed,49-1,9600,XA",
                 ",1,Old_Timer_BBS,Town,Ann_Alt,49-2-555,9600,XA,V32"}) +
          "\x1A");
  const ProgramResult result = RunRedirected(kEnglishProgram, {"nodelist", "out.txt"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.output.find("Line too long in NODELIST.008, line 2 \n"), std::string::npos)
      << result.output.substr(0, 2000);
  EXPECT_NE(ReadFileBytes("ERROR.WRK").find("\r\n   Line too long in NODELIST.008, line 2 \r\n"),
            std::string::npos);
  // The refused run removes its work files, which never grew.
  EXPECT_FALSE(AnyWorkFileLeft());
  EXPECT_FALSE(FileExists("out.txt"));
}

TEST(InputChecks, AReportThatCannotBeWrittenFailsBeforeAnyWorkFile) {
  struct Case {
    const char* report;
    const char* failure;
  };
  const Case cases[] = {
      {"nodir/out.txt", "Type 76 error found at location 7500 \n"},
      {"sub", "Type 75 error found at location 7500 \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    TempDir dir;
    WriteSmallSeries(kPrevious, kNewest);
    // The directory is SUB while the argument is "sub", so the expected error also needs the
    // program to take both spellings as one name. In the other case the directory is missing
    // altogether.
    std::filesystem::create_directory("SUB");
    const ProgramResult result = RunRedirected(kEnglishProgram, {"nodelist", c.report});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.output.find(c.failure), std::string::npos) << result.output;
    // The row announcing the first list must be absent, which shows that the report was tried
    // before the lists were processed.
    EXPECT_EQ(result.output.find("Processing first file:"), std::string::npos) << result.output;
    EXPECT_FALSE(AnyWorkFileLeft());
  }
}

TEST(InputChecks, ABlankInsideAnArgumentIsPartOfTheName) {
  TempDir dir;
  std::filesystem::create_directory("my lists");
  WriteSmallSeries(std::string("my lists/") + kPrevious, std::string("my lists/") + kNewest,
                   "my lists/my settings.cfg");
  // Each element is one argument, with no quotes added; the blanks are in the series, the report
  // and the cfg= name alike.
  const ProgramResult result = RunRedirected(
      kEnglishProgram, {"my lists/nodelist", "my report.txt", "cfg=my lists/my settings.cfg"});
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  const std::string report = ReadFileBytes("my report.txt");
  // The directory is shown as it was typed, but the file names as they are on disk: "nodelist" was
  // asked for and NODELIST.008 is named.
  EXPECT_NE(report.find("Compiled from my lists/NODELIST.008 and my lists/NODELIST.001"),
            std::string::npos)
      << report;
  EXPECT_EQ(SectionOf(report, kNewSystem), 1) << report;
}

TEST(InputChecks, ANameTheCodePageCannotHoldIsABadFileName) {
  struct Case {
    std::vector<std::string> args;
    const char* failure;
  };
  // The first two reports have a euro sign and two Chinese characters. The third has lone E9
  // bytes, which are not valid UTF-8, so it is refused although the code page does have an e
  // acute. A bad series name fails at another location than a bad report name, and a bad
  // configuration name has its own message.
  const Case cases[] = {
      {{"nodelist", "report-\xE2\x82\xAC.txt"}, "Type 64 error found at location 7500 \n"},
      {{"nodelist", "\xE6\x8A\xA5\xE5\x91\x8A.txt"}, "Type 64 error found at location 7500 \n"},
      {{"nodelist", "r\xE9sum\xE9.txt"}, "Type 64 error found at location 7500 \n"},
      {{"nodelist\xE2\x82\xAC", "out.txt"}, "Type 64 error found at location 500 \n"},
      {{"nodelist", "out.txt", "cfg=\xE2\x82\xAC.cfg"}, "Configuration file not found!\n"},
  };
  for (const Case& c : cases) {
    // Every case needs at least two arguments for this index; the last two cases both show out.txt
    // here.
    SCOPED_TRACE(c.args[1]);
    TempDir dir;
    WriteSmallSeries(kPrevious, kNewest);
    const ProgramResult result = RunRedirected(kEnglishProgram, c.args);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.output.find(c.failure), std::string::npos) << result.output;
    // These are the names that would arise if each character the code page lacks were replaced by
    // a question mark and the report written all the same.
    EXPECT_FALSE(FileExists("REPORT-?.TXT"));
    EXPECT_FALSE(FileExists("??.TXT"));
    EXPECT_FALSE(AnyWorkFileLeft());
  }
}

}  // namespace
}  // namespace rosta::testing

// The built programs as a script or cron runs them: no key waited for where
// nobody can answer, diagnostics on standard error that name the file and
// the reason, the exit status of diff with STATUS, a quiet run, the report
// on standard output.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/program_runner.h"
#include "e2e/series_fixture.h"
#include "support/temp_dir.h"
#include "support/test_files.h"

namespace rosta::testing {
namespace {

namespace fs = std::filesystem;

// Stands on the usage page that follows the wait for a key. Finding it means the usage went on;
// its absence means that Esc ended it.
constexpr const char* kOptionsTitle = "Options:";
// Bounds a whole run, the start of the program included, so it is far wider than a refusal needs
// and still tells a run that sat waiting for input.
constexpr auto kNoWait = std::chrono::seconds(5);

std::string CurrentDirectory() {
  // The tests enter a TempDir first, so this is the directory the program reports in its messages;
  // it replaces "<dir>" in the expected texts.
  return fs::current_path().string();
}

// A pipe for standard input whose writing end the test holds, open and
// silent unless it writes.
class HeldPipe {
 public:
  HeldPipe() {
    // Close-on-exec keeps a started program from inheriting the writing end, so the test alone
    // decides whether the pipe stays open. If this throws, the destructor does not run, and there
    // is nothing to close.
    if (pipe2(fds_, O_CLOEXEC) != 0) {
      throw std::runtime_error("no pipe");
    }
  }
  ~HeldPipe() {
    // A thread from WriteLater has to be joined before this point, because it writes to the second
    // descriptor by number.
    close(fds_[0]);
    close(fds_[1]);
  }
  // A copy would hold the same two descriptor numbers and close them a second time.
  HeldPipe(const HeldPipe&) = delete;
  HeldPipe& operator=(const HeldPipe&) = delete;

  // Lent, not handed over: the pipe still closes this end itself.
  int ReadEnd() const { return fds_[0]; }
  // Writes the bytes after a while, from a thread of its own.
  std::thread WriteLater(const std::string& bytes, std::chrono::milliseconds after) {
    // The bytes are captured by value, since the caller's string may be a temporary that is gone
    // before the pause ends. The pipe is captured by pointer and must outlive the thread.
    return std::thread([this, bytes, after] {
      std::this_thread::sleep_for(after);
      // An error gives -1 and a partial write a smaller number, so either one fails the test.
      EXPECT_EQ(write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    });
  }

 private:
  // The reading end comes first and the writing end second, in the order pipe2 fills them.
  int fds_[2] = {-1, -1};
};

TEST(BatchUse, ARefusalNeverWaitsOnAPipeThatStaysOpen) {
  TempDir dir;
  WriteSmallSeries();
  HeldPipe input;
  const auto started = std::chrono::steady_clock::now();
  // The series and its configuration are in order, so the unknown word BOGUS is the one ground for
  // refusal. The pipe delivers neither a byte nor an end of file, and the program has to go on by
  // itself.
  const StreamsResult result =
      RunWithStreams(kEnglishProgram, {"NODELIST", "out.txt", "BOGUS"}, "C.UTF-8", input.ReadEnd());
  EXPECT_LT(std::chrono::steady_clock::now() - started, kNoWait);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.output.find(kOptionsTitle), std::string::npos) << "no byte is another key";
}

TEST(BatchUse, AByteThatArrivesAtOnceStillAnswers) {
  TempDir dir;
  WriteSmallSeries();
  HeldPipe input;
  // The thread is started first because the run below returns only when the program has ended.
  // Should the byte arrive before the program looks for it, the pipe keeps it.
  std::thread typist = input.WriteLater("\x1b", std::chrono::milliseconds(30));
  const StreamsResult result =
      RunWithStreams(kEnglishProgram, {"NODELIST", "out.txt", "BOGUS"}, "C.UTF-8", input.ReadEnd());
  // Joined before `input` goes out of scope and closes its ends; a std::thread destroyed while
  // still joinable would also terminate the test program.
  typist.join();
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.output.find(kOptionsTitle), std::string::npos) << "Esc ends the usage";
}

// Someone at the terminal whose output goes to a log sees no question, so
// none is asked.
TEST(BatchUse, NoKeyIsWaitedForWhenOnlyTheInputIsATerminal) {
  TempDir dir;
  WriteSmallSeries();
  // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  // The other side of the pair can be opened only after access to it has been granted and its lock
  // released, in this order.
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  // This side passes for a real terminal on standard input, while the output is captured and is
  // none. Nothing is typed on the master side, so a program that asked for a key would get no
  // answer.
  const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(terminal, 0);
  const auto started = std::chrono::steady_clock::now();
  const StreamsResult result =
      RunWithStreams(kEnglishProgram, {"NODELIST", "x.txt", "BOGUS"}, "C.UTF-8", terminal);
  EXPECT_LT(std::chrono::steady_clock::now() - started, kNoWait);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.output.find(kOptionsTitle), std::string::npos);
  close(terminal);
  close(master);
}

// What each path shows under its own rows, and says once on standard error.
TEST(BatchUse, EveryRefusalAndFailureSaysWhichFileAndWhyOnStandardError) {
  struct Case {
    const char* what;
    const char* program;
    std::vector<std::string> args;
    // Runs once the TempDir of the case exists, so that the files it writes land there. An empty
    // function leaves the directory without a nodelist.
    std::function<void()> make;
    std::string diagnostic;  // "<dir>" for the current directory
  };
  const auto series = [] { WriteSmallSeries(); };
  // Leaves NODELIST.075 alone in the series, with nothing to compare it to.
  const auto oneList = [] {
    WriteSmallSeries();
    fs::remove("NODELIST.068");
  };
  const auto noConfig = [] {
    WriteSmallSeries();
    fs::remove("ROSTA.CFG");
  };
  const auto badLine = [] {
    WriteSmallSeries();
    WriteFileBytes("ROSTA.CFG", "; fine\r\nNOADMIN\r\nNOADMIN ; no admin\r\n");
  };
  const auto keywordAlone = [] {
    WriteSmallSeries();
    WriteFileBytes("ROSTA.CFG", "NOADMIN\r\nADR=20\r\n");
  };
  const auto shortEntry = [] {
    WriteSmallSeries();
    WriteFileBytes("NODELIST.075", CrLfLines({";A", ",1,Short_Entry,Town"}));
  };
  // English and French cases go in pairs where the wording differs; French puts a blank before the
  // colon. In the cases on the number of words the series and the report name count too: 2 + 9
  // settings make the 11 given.
  const Case cases[] = {
      {"a missing directory",
       kEnglishProgram,
       {"NODELIST", "nodir/out.txt"},
       series,
       "rosta: nodir/out.txt: no such directory"},
      {"a missing directory, French",
       kFrenchProgram,
       {"NODELIST", "nodir/out.txt"},
       series,
       "rosta-fr: nodir/out.txt : r\u00e9pertoire inexistant"},
      {"a directory as the report",
       kEnglishProgram,
       {"NODELIST", "sub"},
       [] {
         WriteSmallSeries();
         // The name exists but is a directory, so the failure comes from opening the report and
         // not from a missing path.
         fs::create_directory("sub");
       },
       "rosta: sub: permission denied"},
      {"no configuration file",
       kEnglishProgram,
       {"NODELIST", "out.txt"},
       noConfig,
       "rosta: <dir>/ROSTA.CFG: no such file, nor <dir>/TOVRAK.CFG"},
      {"no configuration file by either default name, French",
       kFrenchProgram,
       {"NODELIST", "out.txt"},
       noConfig,
       "rosta-fr: <dir>/ROSTA.CFG : fichier inexistant, ni <dir>/TOVRAK.CFG"},
      {"no configuration file, French",
       kFrenchProgram,
       {"NODELIST", "out.txt", "cfg=mine.cfg"},
       noConfig,
       "rosta-fr: <dir>/mine.cfg : fichier inexistant"},
      {"no nodelist",
       kEnglishProgram,
       {"NODELIST", "out.txt"},
       [] {},
       "rosta: NODELIST: no nodelist of the series in <dir>"},
      {"no nodelist, French",
       kFrenchProgram,
       {"NODELIST", "out.txt"},
       [] {},
       "rosta-fr: NODELIST : aucune nodelist de la s\u00e9rie dans <dir>"},
      {"one nodelist",
       kEnglishProgram,
       {"NODELIST", "out.txt"},
       oneList,
       "rosta: NODELIST: only one nodelist of the series in <dir>"},
      {"one nodelist, French",
       kFrenchProgram,
       {"NODELIST", "out.txt"},
       oneList,
       "rosta-fr: NODELIST : une seule nodelist de la s\u00e9rie dans <dir>"},
      {"a report named *.WRK",
       kEnglishProgram,
       {"NODELIST", "out.wrk"},
       series,
       "rosta: out.wrk: a name ending in WRK is kept for the program's own files"},
      {"a report named *.WRK, French",
       kFrenchProgram,
       {"NODELIST", "out.wrk"},
       series,
       "rosta-fr: out.wrk : un nom finissant par WRK est r\u00e9serv\u00e9 aux fichiers du "
       "programme"},
      {"the configuration file as the report",
       kEnglishProgram,
       {"NODELIST", "rosta.cfg"},
       series,
       "rosta: ROSTA.CFG: a file this run reads or writes itself, not a report"},
      {"an illegal configuration line",
       kEnglishProgram,
       {"NODELIST", "out.txt"},
       badLine,
       "rosta: ROSTA.CFG, line 3: not a setting"},
      {"an illegal configuration line, French",
       kFrenchProgram,
       {"NODELIST", "out.txt"},
       badLine,
       "rosta-fr: ROSTA.CFG, ligne 3 : n'est pas un r\u00e9glage"},
      {"a keyword without its blank",
       kEnglishProgram,
       {"NODELIST", "out.txt"},
       keywordAlone,
       "rosta: ROSTA.CFG, line 2: ADR takes a blank and a width: ADR 20"},
      {"a keyword without its blank, French",
       kFrenchProgram,
       {"NODELIST", "out.txt"},
       keywordAlone,
       "rosta-fr: ROSTA.CFG, ligne 2 : ADR demande un blanc puis une largeur : ADR 20"},
      {"a keyword alone",
       kEnglishProgram,
       {"NODELIST", "out.txt"},
       [] {
         WriteSmallSeries();
         // Written in lower case to show that the keyword is recognised in any case and named in
         // capitals in the message.
         WriteFileBytes("ROSTA.CFG", "inc\r\n");
       },
       "rosta: ROSTA.CFG, line 1: INC takes a blank and a text"},
      {"a width beyond its range",
       kEnglishProgram,
       {"NODELIST", "out.txt"},
       [] {
         WriteSmallSeries();
         // One past the upper end of the range, 20, to test the limit itself.
         WriteFileBytes("ROSTA.CFG", "adr 21\r\n");
       },
       "rosta: ROSTA.CFG, line 1: ADR takes a width from 1 to 20"},
      {"a blank after a setting",
       kEnglishProgram,
       {"NODELIST", "out.txt"},
       [] {
         WriteSmallSeries();
         WriteFileBytes("ROSTA.CFG", "NOADMIN\r\nnopoint \r\n");
       },
       "rosta: ROSTA.CFG, line 2: blank after NOPOINT"},
      {"a blank before a setting, French",
       kFrenchProgram,
       {"NODELIST", "out.txt"},
       [] {
         WriteSmallSeries();
         WriteFileBytes("ROSTA.CFG", " NOPOINT\r\n");
       },
       "rosta-fr: ROSTA.CFG, ligne 1 : blanc avant NOPOINT"},
      {"more than 10 words",
       kEnglishProgram,
       {"NODELIST", "out.txt", "NOADMIN", "NOPOINT", "NOPVT", "NODOWN", "NOHOLD", "NOPHDR", "NOSPL",
        "NODATE", "SORT"},
       series,
       "rosta: at most 10 words: 11 given"},
      {"more than 10 words, French",
       kFrenchProgram,
       {"NODELIST", "out.txt", "NOADMIN", "NOPOINT", "NOPVT", "NODOWN", "NOHOLD", "NOPHDR", "NOSPL",
        "NODATE", "TRI", "BILAN"},
       series,
       "rosta-fr: 10 mots au plus : 12 donn\u00e9s"},
      {"an illegal command line",
       kEnglishProgram,
       {"NODELIST", "out.txt", "bogus"},
       series,
       "rosta: Illegal command line: NODELIST out.txt bogus"},
      {"an illegal command line, French",
       kFrenchProgram,
       {"NODELIST", "out.txt", "bogus"},
       series,
       "rosta-fr: Ligne de commande ill\u00e9gale: NODELIST out.txt bogus"},
      {"a missing command line", kEnglishProgram, {}, series, "rosta: Missing command line!"},
      {"UTF-8 onto a report in code page 850",
       kEnglishProgram,
       {"NODELIST", "out.txt", "UTF8"},
       [] {
         WriteSmallSeries();
         // The byte 0x82 is an accented letter in code page 850 and cannot stand alone in UTF-8,
         // so the text already there cannot be continued in UTF-8. The file is in capitals while
         // the command line says out.txt, and the message must give the name on disk.
         WriteFileBytes("OUT.TXT", " \r\nCompil\x82\r\n");
       },
       "rosta: Report holds code page 850 text, no UTF-8 added to it: OUT.TXT"},
      {"a damaged entry",
       kEnglishProgram,
       {"NODELIST", "out.txt"},
       shortEntry,
       "rosta: NODELIST.075, line 2: a line too short for what is asked of it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    c.make();
    const StreamsResult result = RunWithStreams(c.program, c.args);
    std::string diagnostic = c.diagnostic;
    // The message on a missing configuration file holds the mark twice, so the search goes on
    // until none is left.
    for (std::size_t at = diagnostic.find("<dir>"); at != std::string::npos;
         at = diagnostic.find("<dir>", at)) {
      diagnostic.replace(at, 5, CurrentDirectory());
    }
    EXPECT_EQ(result.exitStatus, 1);
    // The whole stream is compared, so a second copy of the message or any stray row on standard
    // error fails the case too.
    EXPECT_EQ(result.error, diagnostic + "\n") << result.output;
    // The console shows it too, without the program's name, where a row adds
    // to what the path shows.
    const std::string row = diagnostic.substr(diagnostic.find(": ") + 2) + "\n";
    // The row is the diagnostic from after its first colon and blank: "rosta: sub: permission
    // denied" must appear on the console as "sub: permission denied".
    EXPECT_NE(result.output.find(row), std::string::npos) << result.output;
  }
}

// Where the console is itself on standard error, it is said there once.
TEST(BatchUse, ADiagnosticIsSaidOnceWhenTheConsoleIsOnStandardError) {
  TempDir dir;
  WriteSmallSeries();
  fs::remove("ROSTA.CFG");
  // With "-" the report takes standard output and the rows move to standard error, where the
  // diagnostic goes as well.
  const StreamsResult result = RunWithStreams(kEnglishProgram, {"NODELIST", "-"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.output, "");
  // The text searched for leaves out the program's name, so it would match a console row as well
  // as the diagnostic, and both together would count 2.
  EXPECT_EQ(CountOf(result.error, "ROSTA.CFG: no such file"), 1u) << result.error;
}

// A series whose two lists list the same systems.
void WriteUnchangedSeries() {
  WriteSmallSeries();
  // WriteSmallSeries has already made NODELIST.068, and copy_file reports an error on an existing
  // target unless it is told to overwrite it.
  fs::copy_file("NODELIST.075", "NODELIST.068", fs::copy_options::overwrite_existing);
}

TEST(BatchUse, StatusTellsNoChangeChangesAndTroubleAsDiffDoes) {
  struct Case {
    const char* what;
    const char* program;
    std::vector<std::string> args;
    std::function<void()> make;
    // With the word, 0 means no change, 1 changes and 2 any trouble. Without it a failure gives 1,
    // and so does STATUT in the English program, where it is not a known word and asks for
    // nothing.
    int status;
  };
  const auto series = [] { WriteSmallSeries(); };
  // Returns a function that writes the series first and then its own ROSTA.CFG, so that the
  // configuration under test is the one that stays. The pointer may be kept because the words
  // passed are string literals.
  const auto withStatusLine = [](const char* word) {
    return [word] {
      WriteSmallSeries();
      WriteFileBytes("ROSTA.CFG", CrLfLines({"BBS 20", word}));
    };
  };
  const Case cases[] = {
      {"no change", kEnglishProgram, {"NODELIST", "out.txt", "STATUS"}, WriteUnchangedSeries, 0},
      {"changes", kEnglishProgram, {"NODELIST", "out.txt", "status"}, series, 1},
      {"changes, French", kFrenchProgram, {"NODELIST", "out.txt", "STATUT"}, series, 1},
      {"no change, French",
       kFrenchProgram,
       {"NODELIST", "out.txt", "statut"},
       WriteUnchangedSeries,
       0},
      {"changes paired", kEnglishProgram, {"NODELIST", "out.txt", "STATUS", "CHANGES"}, series, 1},
      {"the word in the configuration",
       kEnglishProgram,
       {"NODELIST", "out.txt"},
       withStatusLine("status"),
       1},
      {"the word in the configuration, no change",
       kEnglishProgram,
       {"NODELIST", "out.txt"},
       [] {
         WriteUnchangedSeries();
         // Written after the series for the same reason: WriteUnchangedSeries goes through
         // WriteSmallSeries, which brings a configuration of its own.
         WriteFileBytes("ROSTA.CFG", "STATUS\r\n");
       },
       0},
      {"a failure after the configuration names it",
       kEnglishProgram,
       {"NODELIST", "nodir/out.txt"},
       withStatusLine("STATUS"),
       2},
      {"an illegal command line",
       kEnglishProgram,
       {"NODELIST", "out.txt", "STATUS", "BOGUS"},
       series,
       2},
      {"too many words",
       kEnglishProgram,
       {"NODELIST", "out.txt", "STATUS", "SORT", "SORT", "SORT", "SORT", "SORT", "SORT", "SORT",
        "SORT"},
       series,
       2},
      {"no nodelist", kEnglishProgram, {"NODELIST", "out.txt", "STATUS"}, [] {}, 2},
      {"one nodelist",
       kEnglishProgram,
       {"NODELIST", "out.txt", "STATUS"},
       [] {
         WriteSmallSeries();
         fs::remove("NODELIST.068");
       },
       2},
      {"a report named *.WRK", kEnglishProgram, {"NODELIST", "out.wrk", "STATUS"}, series, 2},
      {"no configuration file",
       kFrenchProgram,
       {"NODELIST", "out.txt", "STATUT"},
       [] {
         WriteSmallSeries();
         fs::remove("ROSTA.CFG");
       },
       2},
      {"an illegal configuration line",
       kEnglishProgram,
       {"NODELIST", "out.txt", "STATUS"},
       [] {
         WriteSmallSeries();
         WriteFileBytes("ROSTA.CFG", "BOGUS\r\n");
       },
       2},
      {"a damaged nodelist",
       kEnglishProgram,
       {"NODELIST", "out.txt", "STATUS"},
       [] {
         WriteSmallSeries();
         WriteFileBytes("NODELIST.075",
                        CrLfLines({";A FidoNet Nodelist for Friday, March 15, 1996 -- Day number "
                                   "075 : 1",
                                   "Zone,2,Zone_Two,Town,Zed,49-1,9600,XA"}));
       },
       2},
      {"a failing conversion",
       kEnglishProgram,
       {"NODELIST", "out.txt", "STATUS"},
       [] {
         WriteSmallSeries();
         WriteFileBytes("NODELIST.075", CrLfLines({";A", ",1,Short_Entry,Town"}));
       },
       2},
      {"a missing directory", kEnglishProgram, {"NODELIST", "nodir/out.txt", "STATUS"}, series, 2},
      {"the standard output, changes", kEnglishProgram, {"NODELIST", "-", "STATUS"}, series, 1},
      // Without the word, as ever: 0 when the report was written, 1 otherwise.
      {"no word, changes", kEnglishProgram, {"NODELIST", "out.txt"}, series, 0},
      {"no word, no change", kEnglishProgram, {"NODELIST", "out.txt"}, WriteUnchangedSeries, 0},
      {"no word, a failure", kEnglishProgram, {"NODELIST", "nodir/out.txt"}, series, 1},
      {"the other edition's word", kEnglishProgram, {"NODELIST", "out.txt", "STATUT"}, series, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    c.make();
    EXPECT_EQ(RunWithStreams(c.program, c.args).exitStatus, c.status);
  }
}

TEST(BatchUse, AQuietRunShowsOnlyItsFailures) {
  struct Case {
    const char* what;
    const char* program;
    std::vector<std::string> args;
    std::function<void()> make;
    // Also selects the checks below: an empty text stands for a run that succeeds, any other for
    // one that fails.
    std::string output;
  };
  const Case cases[] = {
      {"a run that writes its report",
       kEnglishProgram,
       {"NODELIST", "out.txt", "QUIET"},
       [] { WriteSmallSeries(); },
       ""},
      {"a run that writes its report, French",
       kFrenchProgram,
       {"NODELIST", "out.txt", "silence"},
       [] { WriteSmallSeries(); },
       ""},
      {"the word in the configuration",
       kEnglishProgram,
       {"NODELIST", "out.txt"},
       [] {
         WriteSmallSeries();
         // The rows must be held back even though the program learns of QUIET only on reading this
         // line.
         WriteFileBytes("ROSTA.CFG", "QUIET\r\nSTALE=0\r\n");
       },
       ""},
      {"a failure",
       kEnglishProgram,
       {"NODELIST", "nodir/out.txt", "quiet"},
       [] { WriteSmallSeries(); },
       "Type 76 error found at location 7500 \nnodir/out.txt: no such directory\n"},
      {"a failing conversion",
       kEnglishProgram,
       {"NODELIST", "out.txt", "quiet"},
       [] {
         WriteSmallSeries();
         // The older list is the damaged one here, so the message must name NODELIST.068 and not
         // the newer file.
         WriteFileBytes("NODELIST.068", CrLfLines({";A", ",1,Short_Entry,Town"}));
       },
       "Type 5 error found at location 10040 \n"
       "NODELIST.068, line 2: a line too short for what is asked of it\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    c.make();
    const StreamsResult result = RunWithStreams(c.program, c.args);
    // Compared whole, so that a row of progress before the failure would show up as a difference.
    EXPECT_EQ(result.output, c.output);
    if (c.output.empty()) {
      EXPECT_EQ(result.exitStatus, 0);
      EXPECT_EQ(result.error, "");
      EXPECT_NE(ReadFileBytes("out.txt").find(kNewSystem), std::string::npos);
      // ERROR.WRK tells the two outcomes apart on disk: a failed run leaves it behind, a
      // successful one does not.
      EXPECT_FALSE(FileExists("ERROR.WRK"));
    } else {
      EXPECT_EQ(result.exitStatus, 1);
      EXPECT_TRUE(FileExists("ERROR.WRK"));
      // Neither failure may leave a report, not even a partial one: one has no directory to write
      // to, the other stops while converting.
      EXPECT_FALSE(FileExists("out.txt"));
    }
  }
}

TEST(BatchUse, TheReportGoesToStandardOutputAndTheRowsToStandardError) {
  for (const bool quiet : {false, true}) {
    SCOPED_TRACE(quiet ? "quiet" : "with its rows");
    TempDir dir;
    WriteSmallSeries();
    WriteFileBytes("ROSTA.CFG", "OUTPUT=OVERWRITE\r\nSTALE=0\r\n");  // no file to write anew
    std::vector<std::string> args = {"NODELIST", "-"};
    if (quiet) {
      args.push_back("QUIET");
    }
    const StreamsResult result = RunWithStreams(kEnglishProgram, args);
    EXPECT_EQ(result.exitStatus, 0);
    // The first and last lines of the report must be the first and last bytes of the stream, so no
    // row may come before or after it. The newer list is named first.
    EXPECT_TRUE(result.output.starts_with(" \r\nCompiled from NODELIST.075 and NODELIST.068 on "))
        << result.output;
    EXPECT_TRUE(result.output.ends_with("<End of file>\r\n"));
    EXPECT_NE(result.output.find(kNewSystem), std::string::npos);
    // True on both sides or false on both: the row is found exactly when the run is not quiet.
    EXPECT_EQ(result.error.find("Output file =           -\n") != std::string::npos, !quiet)
        << result.error;
    EXPECT_EQ(result.error.empty(), quiet);
    // The dash means the stream and must not be taken as a file name.
    EXPECT_FALSE(FileExists("-"));
    EXPECT_FALSE(AnyWorkFileLeft());
  }
}

TEST(BatchUse, TheStandardOutputNamedByItsDeviceIsWrittenToo) {
  TempDir dir;
  WriteSmallSeries();
  // QUIET keeps the rows away, so the captured output must end with the report's last line
  // whichever stream the rows would otherwise use.
  const StreamsResult result =
      RunWithStreams(kEnglishProgram, {"NODELIST", "/dev/stdout", "QUIET"});
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_TRUE(result.output.ends_with("<End of file>\r\n")) << result.output;
}

// A new file keeps the name typed; the rows name an existing one as it is on
// disk and a new one as typed.
TEST(BatchUse, NamesAreShownAndMadeAsTheyAre) {
  struct Case {
    const char* what;
    std::string existing;  // the report before the run; empty for none
    const char* typed;
    // The name expected in the row, which is also the path the report is read back from.
    const char* shown;
  };
  const Case cases[] = {
      {"a new report", "", "newnodes.txt", "newnodes.txt"},
      {"a new report in mixed case", "", "NewNodes.Txt", "NewNodes.Txt"},
      {"an existing report in capitals", "NEWNODES.TXT", "newnodes.txt", "NEWNODES.TXT"},
      {"a new report in an existing directory", "", "FIDO/new.txt", "fido/new.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteSmallSeries();
    // Made for every case but used by the last, which types FIDO: the existing directory keeps its
    // lower case, and the new file name stays as typed.
    fs::create_directory("fido");
    if (!c.existing.empty()) {
      // An empty file is enough, since the case is about which name is found, not about what the
      // report held before.
      WriteFileBytes(c.existing, "");
    }
    const StreamsResult result = RunWithStreams(kEnglishProgram, {"NODELIST", c.typed});
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    // The line end after the name belongs to the search, so a longer name that merely begins with
    // the expected one does not pass.
    EXPECT_NE(result.output.find(std::string("Output file =           ") + c.shown + "\n"),
              std::string::npos)
        << result.output;
    // File names differ by case on Linux, so reading by the shown name proves that the report went
    // to NEWNODES.TXT itself and not to a second file named as typed.
    EXPECT_NE(ReadFileBytes(c.shown).find(kNewSystem), std::string::npos);
  }
}

}  // namespace
}  // namespace rosta::testing

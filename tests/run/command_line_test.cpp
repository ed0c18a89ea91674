/*
 * Checks how the arguments of a run become its settings. TakeCommandWords turns arguments into
 * words, each a text with a mark for whether the code page holds it; the first two words then give
 * the file names, and the later ones the configuration file's name and the options. Most tests are
 * tables that pair a typed tail with the expected setting, each case applied to a fresh
 * model::RunOptions. Some option words depend on the message catalogue passed in. Refusals leave
 * by throwing RunEnd, after which the tests examine the screen and ERROR.WRK in a temporary
 * directory.
 */
#include "run/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/config_file.h"
#include "run/run_end.h"
#include "settings_fixture.h"
#include "support/temp_dir.h"

namespace rosta::run {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;

// Drops the held mark, so a comparison made through this sees only the texts; the mark has a test
// of its own.
std::vector<std::string> TextsOf(const CommandWords& words) {
  std::vector<std::string> texts;
  for (const platform::CommandWord& word : words) {
    texts.push_back(word.text);
  }
  return texts;
}

// The words keep the letters as typed: the names in them make files.
TEST(TakeCommandWords, TakesEachArgumentAsOneWordAsTyped) {
  // An empty argument stays a word of its own, since later steps go by position: dropping the one
  // between "nodelist" and "out.txt" would move the report's name up. Blanks and tabs inside an
  // argument do not split it.
  const struct {
    platform::CommandWords arguments;
    std::vector<std::string> words;
  } cases[] = {
      {{{"nodelist"}, {"out.txt"}}, {"nodelist", "out.txt"}},
      {{{"nodelist"}, {""}, {"out.txt"}}, {"nodelist", "", "out.txt"}},
      {{{"nodelist"}, {"out.txt"}, {""}}, {"nodelist", "out.txt", ""}},
      {{{"/home/fido/my lists/nodelist"}, {"my report.txt"}},
       {"/home/fido/my lists/nodelist", "my report.txt"}},
      {{{"nodelist"}}, {"nodelist"}},
      {{{"a\tb"}, {"c"}}, {"a\tb", "c"}},
      {{{"Nodelist"}, {"cfg=Mon.cfg"}, {"\x82"}}, {"Nodelist", "cfg=Mon.cfg", "\x82"}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextsOf(TakeCommandWords(c.arguments)), c.words);
  }
}

TEST(TakeCommandWords, KeepsWhetherTheCodePageHoldsEachArgument) {
  // The mark has to travel beside the text, because a question mark in a name does not tell by
  // itself whether the name was held.
  const CommandWords words = TakeCommandWords({{"nodelist", true}, {"report-?.txt", false}});
  EXPECT_EQ(TextsOf(words), (std::vector<std::string>{"nodelist", "report-?.txt"}));
  EXPECT_TRUE(words[0].held);
  EXPECT_FALSE(words[1].held);
}

TEST(UsableCommandWords, WantsTwoToTenWordsAndBothFileWords) {
  // The two file words count towards the ten. Arguments splits at every single blank, so "n  o"
  // gives "n", "" and "o", and fails on its empty second word. "n o " gives an empty third word,
  // which passes here and is left for ApplyOptions to refuse.
  const struct {
    const char* typed;
    bool usable;
  } cases[] = {
      {"n o", true},
      {"n o 3 4 5 6 7 8 9 10", true},
      {"n o 3 4 5 6 7 8 9 10 11", false},
      {"n", false},
      {"n  o", false},  // an empty second word
      {" n o", false},  // an empty first word
      {"n o ", true},   // an empty option is refused with the options
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UsableCommandWords(TakeCommandWords(Arguments(c.typed))), c.usable) << c.typed;
  }
}

// The series is looked for in capitals; the report keeps its name as typed.
TEST(TakeFileWords, RemovesOnlyAFinalDotStarFromTheSeries) {
  // One ".*" at most is taken off, and only with its dot: "A.*.*" becomes "A.*", while "NODELIST*"
  // stays whole. An extension such as ".075" remains part of the series name.
  const struct {
    const char* tail;
    const char* inputBase;
    const char* outputName;
  } cases[] = {
      {"nodelist out.txt", "nodelist", "out.txt"},  // as typed
      {"NODELIST.* OUT", "NODELIST", "OUT"},
      {"NODELIST.075 OUT", "NODELIST.075", "OUT"},
      {"NODELIST* OUT", "NODELIST*", "OUT"},
      {"A.*.* OUT", "A.*", "OUT"},
      {"/fido/nl/NODELIST.* c:\\out.txt", "/fido/nl/NODELIST", "c:\\out.txt"},
  };
  for (const auto& c : cases) {
    model::RunOptions options;
    TakeFileWords(TakeCommandWords(Arguments(c.tail)), options);
    EXPECT_EQ(options.inputBase, c.inputBase) << c.tail;
    EXPECT_EQ(options.outputName, c.outputName) << c.tail;
  }
}

TEST(TakeFileWords, KeepsWhetherTheCodePageHoldsEachName) {
  // Going through the four pairings shows up a mark that is swapped with the other name's or
  // copied from it, which cases with equal marks would hide.
  for (const bool seriesHeld : {true, false}) {
    for (const bool reportHeld : {true, false}) {
      model::RunOptions options;
      TakeFileWords({{"MY LISTS/NODELIST", seriesHeld}, {"REPORT-?.TXT", reportHeld}}, options);
      EXPECT_EQ(options.inputBase, "MY LISTS/NODELIST");
      EXPECT_EQ(options.inputBaseHeld, seriesHeld);
      EXPECT_EQ(options.outputNameHeld, reportHeld);
    }
  }
}

TEST(CheckOutputName, RefusesANameEndingInWrkOnly) {
  // The last three letters decide, in any case and without needing a dot, so "OUTWRK" and "WRK"
  // are refused too. "WR" and the empty name are shorter than the ending and have to pass without
  // being read before their start.
  const struct {
    const char* outputName;
    bool refused;
  } cases[] = {
      {"OUT.WRK", true}, {"out.Wrk", true},  {"OUTWRK", true},    {"WRK", true}, {"OUT.TXT", false},
      {"WR", false},     {"WRK.TXT", false}, {"OUT.WRKS", false}, {"", false},
  };
  for (const auto& c : cases) {
    // Each case needs a directory of its own: an ERROR.WRK left by an earlier refusal would
    // satisfy the check for the next one.
    TempDir dir;
    TestRun test(text::EnglishCatalogue());
    test.run.options.outputName = c.outputName;
    if (c.refused) {
      EXPECT_THROW(CheckOutputName(test.run), RunEnd) << c.outputName;
      EXPECT_TRUE(testing::FileExists("ERROR.WRK")) << c.outputName;
    } else {
      EXPECT_NO_THROW(CheckOutputName(test.run)) << c.outputName;
      // A single empty row is a screen on which nothing was shown, so an accepted name passes in
      // silence.
      EXPECT_EQ(test.screen.Rows(), std::vector<std::string>{""}) << c.outputName;
    }
  }
}

// The keyword in any letter case; the name as typed.
TEST(TakeConfigName, TheLastCfgWordFromTheThirdOnWins) {
  // An empty "CFG=" is not ignored but brings back the default: "CFG=A.CFG CFG=" ends at
  // ROSTA.CFG, and "CFG= CFG=A.CFG" at A.CFG. The first two words are file names even if they look
  // like the keyword, and the keyword must begin its word, so "XCFG=" does not count.
  const struct {
    const char* tail;
    const char* configName;
  } cases[] = {
      {"n o", "ROSTA.CFG"},
      {"n o cfg=my.cfg", "my.cfg"},
      {"n o CFG=A.CFG NOADMIN CFG=B.CFG", "B.CFG"},
      {"n o CFG=A.CFG CFG=", "ROSTA.CFG"},
      {"n o CFG=", "ROSTA.CFG"},
      {"n o CFG= CFG=A.CFG", "A.CFG"},
      {"n o cfg=c:\\fido\\my.cfg", "c:\\fido\\my.cfg"},
      {"n o cfg=/home/fido/Rosta.cfg", "/home/fido/Rosta.cfg"},
      {"n o CFG=TOVRAK.CFG", "TOVRAK.CFG"},
      {"CFG=X.CFG o", "ROSTA.CFG"},
      {"n CFG=X.CFG", "ROSTA.CFG"},
      {"n o XCFG=X.CFG", "ROSTA.CFG"},
  };
  for (const auto& c : cases) {
    model::RunOptions options;
    TakeConfigName(TakeCommandWords(Arguments(c.tail)), options);
    EXPECT_EQ(options.configName, c.configName) << c.tail;
  }
}

TEST(TakeConfigName, TheNameIsHeldAsItsWordIs) {
  // The mark must be replaced together with the name. In the second case the false of "?.CFG"
  // gives way to the true of A.CFG; in the third the empty "CFG=" restores the default name, which
  // counts as held, so a stale false must not remain.
  const struct {
    CommandWords words;
    const char* configName;
    bool held;
  } cases[] = {
      {{{"N"}, {"O"}, {"CFG=?.CFG", false}}, "?.CFG", false},
      {{{"N"}, {"O"}, {"CFG=?.CFG", false}, {"CFG=A.CFG"}}, "A.CFG", true},
      {{{"N"}, {"O"}, {"CFG=?.CFG", false}, {"CFG="}}, "ROSTA.CFG", true},
  };
  for (const auto& c : cases) {
    model::RunOptions options;
    TakeConfigName(c.words, options);
    EXPECT_EQ(options.configName, c.configName);
    EXPECT_EQ(options.configNameHeld, c.held) << c.configName;
  }
}

TEST(ApplyOptions, SwitchesInWordOrderSoThatLaterWordsWin) {
  const struct {
    const char* tail;
    // A pointer to member lets one table check a different switch in each row.
    bool model::RunOptions::*flag;
    // In the paired cases the second word has to undo the first: "NOPVT PVT" ends false and "PVT
    // NOPVT" true. "NET=" turns the filter on even with nothing after it. "CFG=X.CFG" is accepted
    // here without touching a switch, as its name is taken by TakeConfigName.
    bool value;
  } cases[] = {
      {"n o NOPVT PVT", &model::RunOptions::skipPrivate, false},
      {"n o PVT NOPVT", &model::RunOptions::skipPrivate, true},
      {"n o noadmin", &model::RunOptions::skipAdmin, true},
      {"n o NOADMIN ADMIN", &model::RunOptions::skipAdmin, false},
      {"n o NOPOINT", &model::RunOptions::skipPoints, true},
      {"n o NOPOINT POINT", &model::RunOptions::skipPoints, false},
      {"n o NODOWN", &model::RunOptions::skipDown, true},
      {"n o NODOWN DOWN", &model::RunOptions::skipDown, false},
      {"n o NOHOLD", &model::RunOptions::skipHold, true},
      {"n o NOHOLD HOLD", &model::RunOptions::skipHold, false},
      {"n o NOPHDR", &model::RunOptions::stripPhonePrefix, true},
      {"n o NOPHDR PHDR", &model::RunOptions::stripPhonePrefix, false},
      {"n o NOSPL", &model::RunOptions::skipSpecialFlags, true},
      {"n o NOSPL SPL", &model::RunOptions::skipSpecialFlags, false},
      {"n o NODATE", &model::RunOptions::omitDateHeader, true},
      {"n o NODATE DATE", &model::RunOptions::omitDateHeader, false},
      {"n o NET=", &model::RunOptions::netFilterOn, true},
      {"n o CFG=X.CFG", &model::RunOptions::skipAdmin, false},
  };
  for (const auto& c : cases) {
    model::RunOptions options;
    EXPECT_TRUE(
        ApplyOptions(TakeCommandWords(Arguments(c.tail)), options, text::EnglishCatalogue()))
        << c.tail;
    // The dot in c.flag binds tighter than the .* operator, so this reads the member of options
    // that c.flag points to.
    EXPECT_EQ(options.*c.flag, c.value) << c.tail;
  }
}

TEST(ApplyOptions, TakesColumnOrderAndNetWordsAsTyped) {
  // The column order is stored in capitals with its slash, and letters that name no column stay in
  // it, as in "/AXQ". A later word replaces an earlier one instead of adding to it: "/A /b" leaves
  // "/B", and "NET=2:5 NET=1:1" leaves "1:1".
  const struct {
    const char* tail;
    const char* columnOrder;
    const char* netFilter;
  } cases[] = {
      {"n o /tav", "/TAV", ""},           {"n o /axq", "/AXQ", ""},
      {"n o /VTOLBA", "/VTOLBA", ""},     {"n o /A /b", "/B", ""},
      {"n o /l;x", "/L;X", ""},           {"n o net=2:5", "", "2:5"},
      {"n o NET=2:5 NET=1:1", "", "1:1"}, {"n o NET=2:5/3", "", "2:5/3"},
  };
  for (const auto& c : cases) {
    model::RunOptions options;
    EXPECT_TRUE(
        ApplyOptions(TakeCommandWords(Arguments(c.tail)), options, text::EnglishCatalogue()))
        << c.tail;
    EXPECT_EQ(options.columnOrder, c.columnOrder) << c.tail;
    EXPECT_EQ(options.netFilter, c.netFilter) << c.tail;
  }
}

TEST(ApplyOptions, RefusesAWordThatIsNoOption) {
  // A word must match as a whole, so "NOADMIN2" and "NOADMIN" with a tab after it fail, as do
  // "NET" and "CFG" without their equals sign. The doubled blank in "n o  NOADMIN" makes an empty
  // third word, which is refused although a good option follows. "/XA" fails where "/axq" passes:
  // the letter right after the slash has to be a column's.
  for (const char* tail : {"n o ", "n o  NOADMIN", "n o XYZ", "n o NOADMIN2", "n o /x", "n o /",
                           "n o /XA", "n o NET", "n o OUTPUT=OVERWRITE", "n o NOSUM", "n o ADR 5",
                           "n o INC 2:5", "n o NOADMIN\t", "n o CFG", "n o NOCRC"}) {
    model::RunOptions options;
    EXPECT_FALSE(ApplyOptions(TakeCommandWords(Arguments(tail)), options, text::EnglishCatalogue()))
        << tail;
  }
}

TEST(ApplyOptions, RefusesAColumnOrderWhoseLinesCouldPassTheirBound) {
  // At their widest a name column takes 51 characters, and the markers 12.
  const struct {
    // By these widths 1284 name columns take 1284 * 51 + 12 = 65496 characters and are accepted,
    // while 1285 take 65547 and are refused. The last case shows that the columns count and not
    // the length of the word: one B followed by 9999 letters X is still one column.
    std::string word;
    bool legal;
  } cases[] = {
      {"/" + std::string(1284, 'B'), true},
      {"/" + std::string(1285, 'B'), false},
      {"/" + std::string(9999, 'B'), false},
      {"/B" + std::string(9999, 'X'), true},  // what is no column letter adds nothing
  };
  for (const auto& c : cases) {
    model::RunOptions options;
    // The failure message gives only the length, as the words run to about ten thousand
    // characters.
    EXPECT_EQ(ApplyOptions({{"N"}, {"O"}, {c.word}}, options, text::EnglishCatalogue()), c.legal)
        << c.word.size();
  }
}

TEST(ApplyOptions, TheSortWordIsTheEditions) {
  // The catalogue passed in decides which word is known, and the other edition's word is refused
  // like any unknown one.
  const struct {
    const text::MessageCatalogue& messages;
    const char* tail;
    bool legal;
  } cases[] = {
      {text::EnglishCatalogue(), "n o SORT", true}, {text::EnglishCatalogue(), "n o sort", true},
      {text::EnglishCatalogue(), "n o TRI", false}, {text::FrenchCatalogue(), "n o TRI", true},
      {text::FrenchCatalogue(), "n o tri", true},   {text::FrenchCatalogue(), "n o SORT", false},
  };
  for (const auto& c : cases) {
    model::RunOptions options;
    EXPECT_EQ(ApplyOptions(TakeCommandWords(Arguments(c.tail)), options, c.messages), c.legal)
        << c.tail;
    // The legal column serves as the expected switch too, since a refused word must leave sorting
    // off.
    EXPECT_EQ(options.sortOutput, c.legal) << c.tail;
  }
}

TEST(ApplyOptions, ThePairingWordIsTheEditions) {
  // "CHANGE" shows that a beginning of the word is not enough. The cases with two options check
  // that the pairing is set whether its word comes before or after the sort's.
  const struct {
    const text::MessageCatalogue& messages;
    const char* tail;
    bool legal;
  } cases[] = {
      {text::EnglishCatalogue(), "n o CHANGES", true},
      {text::EnglishCatalogue(), "n o changes SORT", true},
      {text::EnglishCatalogue(), "n o MODIFS", false},
      {text::EnglishCatalogue(), "n o CHANGE", false},
      {text::FrenchCatalogue(), "n o MODIFS", true},
      {text::FrenchCatalogue(), "n o TRI modifs", true},
      {text::FrenchCatalogue(), "n o CHANGES", false},
  };
  for (const auto& c : cases) {
    model::RunOptions options;
    EXPECT_EQ(ApplyOptions(TakeCommandWords(Arguments(c.tail)), options, c.messages), c.legal)
        << c.tail;
    EXPECT_EQ(options.pairChangedSystems, c.legal) << c.tail;
  }
}

// The summary's word is each edition's, as the sort's is; UTF8 is both's.
TEST(ApplyOptions, TheSummaryWordIsTheEditionsAndUtf8Both) {
  const struct {
    const text::MessageCatalogue& messages;
    const char* tail;
    bool legal;
    // Summary needs a column apart from legal, because "UTF8" alone is accepted and yet must not
    // ask for a summary.
    bool summary;
    bool utf8;
  } cases[] = {
      {text::EnglishCatalogue(), "n o SUMMARY", true, true, false},
      {text::EnglishCatalogue(), "n o summary utf8", true, true, true},
      {text::EnglishCatalogue(), "n o BILAN", false, false, false},
      {text::EnglishCatalogue(), "n o UTF-8", false, false, false},
      {text::FrenchCatalogue(), "n o BILAN", true, true, false},
      {text::FrenchCatalogue(), "n o Utf8 bilan", true, true, true},
      {text::FrenchCatalogue(), "n o SUMMARY", false, false, false},
      {text::FrenchCatalogue(), "n o UTF8", true, false, true},
  };
  for (const auto& c : cases) {
    model::RunOptions options;
    EXPECT_EQ(ApplyOptions(TakeCommandWords(Arguments(c.tail)), options, c.messages), c.legal)
        << c.tail;
    EXPECT_EQ(options.summarizeReport, c.summary) << c.tail;
    EXPECT_EQ(options.utf8Report, c.utf8) << c.tail;
  }
}

// JSON is the same word in both editions, and apart from UTF8.
TEST(ApplyOptions, JsonIsBothEditionsWord) {
  // Neither a longer word such as "JSONL" nor a negated "NOJSON" is known, unlike the switches
  // that come in pairs with NO. A "utf8" after "json" must leave the JSON report on.
  const struct {
    const text::MessageCatalogue& messages;
    const char* tail;
    bool legal;
    bool json;
  } cases[] = {
      {text::EnglishCatalogue(), "n o JSON", true, true},
      {text::EnglishCatalogue(), "n o json utf8", true, true},
      {text::FrenchCatalogue(), "n o Json", true, true},
      {text::EnglishCatalogue(), "n o JSONL", false, false},
      {text::EnglishCatalogue(), "n o NOJSON", false, false},
  };
  for (const auto& c : cases) {
    model::RunOptions options;
    EXPECT_EQ(ApplyOptions(TakeCommandWords(Arguments(c.tail)), options, c.messages), c.legal)
        << c.tail;
    EXPECT_EQ(options.jsonReport, c.json) << c.tail;
  }
}

TEST(ApplyOptions, TwoWordsLeaveEverySetting) {
  // Options begin at the third word, so two words are legal and change nothing. The settings are
  // given values other than their defaults first, so that a reset inside ApplyOptions would show.
  model::RunOptions options;
  options.skipAdmin = true;
  options.columnOrder = "/B";
  EXPECT_TRUE(ApplyOptions(TakeCommandWords(Arguments("n o")), options, text::EnglishCatalogue()));
  EXPECT_TRUE(options.skipAdmin);
  EXPECT_EQ(options.columnOrder, "/B");
  EXPECT_FALSE(options.sortOutput);
}

TEST(ApplyOptions, OverridesTheConfigurationFile) {
  TempDir dir;
  testing::WriteFileBytes("ROSTA.CFG", testing::CrLfLines({"NOPOINT", "NOPHDR", "NOPVT", "/BA"}));
  TestRun test(text::EnglishCatalogue());
  // The file has to be read before the words are applied, since both write to the same options and
  // the later one wins. POINT and PHDR undo the file's switches and "/tv" replaces its "/BA",
  // while NOPVT stays in force because no word speaks against it.
  ReadConfiguration(test.run);
  ASSERT_TRUE(ApplyOptions(TakeCommandWords(Arguments("n o POINT PHDR /tv")), test.run.options,
                           test.run.messages));
  EXPECT_FALSE(test.run.options.skipPoints);
  EXPECT_FALSE(test.run.options.stripPhonePrefix);
  EXPECT_TRUE(test.run.options.skipPrivate);
  EXPECT_EQ(test.run.options.columnOrder, "/TV");
}

// The usage screen that follows a refusal, without a key to wait for.
std::vector<std::string> UsageWithOptions(const text::MessageCatalogue& messages) {
  // The blank rows matter as much as the texts, because ExpectRefusal compares the whole screen
  // row by row.
  std::vector<std::string> rows{""};
  rows.insert(rows.end(), messages.usageRows.begin(), messages.usageRows.end());
  rows.insert(rows.end(), messages.optionRows.begin(), messages.optionRows.end());
  rows.insert(rows.end(), {"", ""});
  return rows;
}

void ExpectRefusal(const TestRun& test, const RunEnd& end, const std::string& consoleRow,
                   const std::string& log) {
  // The console row and the log must come in already converted to code page 850, as they are
  // compared byte for byte with what the run wrote. This has to be called while the case's TempDir
  // still exists, since ERROR.WRK is read here.
  EXPECT_EQ(end.exitStatus, kExitRefusedOrFailed);
  std::vector<std::string> rows{consoleRow};
  const auto usage = UsageWithOptions(test.run.messages);
  rows.insert(rows.end(), usage.begin(), usage.end());
  EXPECT_EQ(test.screen.Rows(), rows);
  EXPECT_EQ(ReadFileBytes("ERROR.WRK"), log);
}

TEST(RefuseMissingCommandLine, ShowsLogsAndShowsTheUsage) {
  // Screen and log differ: the exclamation mark is shown but not logged, and the log puts a time
  // stamp in the edition's own form above an indented text, with CR LF after each line.
  const struct {
    const text::MessageCatalogue& messages;
    const char* consoleRow;
    const char* log;
  } cases[] = {
      {text::EnglishCatalogue(), "Missing command line!",
       "March 15 1996  14:03:59\r\n   Missing command line\r\n"},
      {text::FrenchCatalogue(), "Ligne de commande manquante!",
       "15 Mars 1996  14:03:59\r\n   Ligne de commande manquante\r\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    TestRun test(c.messages);
    // The refusal does not return but ends the run by a RunEnd, so it is called through a lambda
    // that lets the exception be caught and its exit status checked.
    const RunEnd end = ExpectRunEnd([&] { RefuseMissingCommandLine(test.run); });
    ExpectRefusal(test, end, Cp850(c.consoleRow), Cp850(c.log));
  }
}

TEST(RefuseIllegalCommandLine, ShowsAndLogsTheTailAsTyped) {
  // The tail is passed as one string next to the run, so its doubled and trailing blanks survive,
  // which words joined again with single blanks could lose. The console shows it on the message's
  // own row; the log gives it a row of its own, between a backquote and an apostrophe that make a
  // trailing blank visible.
  const struct {
    const text::MessageCatalogue& messages;
    const char* tail;
    const char* consoleRow;
    const char* log;
  } cases[] = {
      {text::EnglishCatalogue(), "nodelist  out.txt", "Illegal command line: nodelist  out.txt",
       "March 15 1996  14:03:59\r\n   Illegal command line\r\n   - `nodelist  out.txt'\r\n"},
      {text::EnglishCatalogue(), "NodeList out.txt ", "Illegal command line: NodeList out.txt ",
       "March 15 1996  14:03:59\r\n   Illegal command line\r\n   - `NodeList out.txt '\r\n"},
      {text::FrenchCatalogue(), "nodelist out.txt sort",
       "Ligne de commande illégale: nodelist out.txt sort",
       "15 Mars 1996  14:03:59\r\n   Ligne de commande illégale\r\n"
       "   - `nodelist out.txt sort'\r\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    TestRun test(c.messages);
    const RunEnd end = ExpectRunEnd([&] { RefuseIllegalCommandLine(test.run, c.tail); });
    // In code page 850 the accented letter of the French message is the single byte 0x82, so the
    // expected texts are converted before the comparison.
    ExpectRefusal(test, end, Cp850(c.consoleRow), Cp850(c.log));
  }
}

}  // namespace
}  // namespace rosta::run

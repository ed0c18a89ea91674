/*
 * Checks how an argument vector becomes separate words and a DOS-style command tail. Each case
 * goes through ReadCommandWords with a program name in front, and then either the joined tail or
 * the words with their held flags are compared. The host's locale decides the conversion, so the
 * tests that depend on it put a locale guard in place first.
 */
#include "platform/command_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform_test_support.h"

namespace rosta::platform {
namespace {

// No null pointer closes this array, so the count alone marks its end.
CommandWords WordsOf(std::vector<const char*> argv) {
  return ReadCommandWords(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandTail, JoinsTheWordsAsDosGaveThem) {
  struct Case {
    std::vector<const char*> argv;
    std::string tail;
  };
  // Blanks at the front of the tail go, those at its end stay. Blanks inside an argument look like
  // separators: "A B" and "C" give "A B C".
  const Case cases[] = {
      {{"rosta"}, ""},
      {{"rosta", "NODELIST", "NEWS.TXT"}, "NODELIST NEWS.TXT"},
      {{"rosta", "  nodelist", "news.txt  "}, "nodelist news.txt  "},
      {{"rosta", "", "", "X"}, "X"},
      {{"rosta", "A B", "C"}, "A B C"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CommandTail(WordsOf(c.argv)), c.tail);
  }
}

TEST(CommandTail, ArgumentsBecomeCodePage850OnAUtf8Locale) {
  const testing::Utf8Host utf8;
  EXPECT_EQ(CommandTail(WordsOf({"rosta-fr", "NODELIST", "R\xC3\x89SUM\xC3\x89.TXT"})),
            "NODELIST R\x90SUM\x90.TXT");
}

TEST(CommandWords, EachArgumentIsOneWordAndSaysWhetherTheCodePageHoldsIt) {
  struct Case {
    const char* argument;
    std::string text;
    bool held;
  };
  // A question mark alone does not tell a replaced character from a real one; the flag does. A
  // valid character gives one mark however many bytes it has, an invalid sequence one for each
  // byte here.
  const Case cases[] = {
      {"/home/fido/my lists/NODELIST", "/home/fido/my lists/NODELIST", true},
      {"  two  blanks ", "  two  blanks ", true},
      {"", "", true},
      {"r\xC3\xA9sum\xC3\xA9.txt", "r\x82sum\x82.txt", true},
      {"what?.txt", "what?.txt", true},
      {"report-\xE2\x82\xAC.txt", "report-?.txt", false},  // the euro sign
      {"\xE6\x8A\xA5\xE5\x91\x8A.txt", "??.txt", false},   // two Chinese letters
      {"r\xE9sum\xE9.txt", "r?sum?.txt", false},           // Latin-1, no UTF-8
      {"a\xC0\xAF"
       "b",
       "a??b", false},                 // an overlong "/"
      {"\xED\xA0\x80", "???", false},  // a surrogate
  };
  const testing::Utf8Host utf8;
  for (const Case& c : cases) {
    const CommandWords words = WordsOf({"rosta", c.argument, "last"});
    // The words are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(words.size(), 2u) << c.argument;
    EXPECT_EQ(words[0].text, c.text) << c.argument;
    EXPECT_EQ(words[0].held, c.held) << c.argument;
    EXPECT_EQ(words[1].text, "last");
  }
}

TEST(CommandWords, OutsideAUtf8LocaleBytesPassUnchangedAndHeld) {
  const testing::HostLocale plain("C");
  const CommandWords words = WordsOf({"rosta", "report-\xE2\x82\xAC.txt", "r\xE9sum\xE9"});
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].text, "report-\xE2\x82\xAC.txt");
  EXPECT_EQ(words[1].text, "r\xE9sum\xE9");
  EXPECT_TRUE(words[0].held && words[1].held);
}

}  // namespace
}  // namespace rosta::platform

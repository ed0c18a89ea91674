// Every word the programs take is in every manual page: the English and the
// French page of each edition name each word of both editions, the other
// edition's as the one it stands for.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "model/columns.h"
#include "model/switches.h"
#include "support/project_files.h"
#include "support/temp_dir.h"
#include "text/messages.h"

namespace rosta::model {
namespace {

// The words that no table of the program lists as a word: those the command
// line and the configuration file read by their own rules, the column order
// by its letters (a page sets its mark in another font).
const char* const kRuleWords[] = {"NET=",   "STALE=", "SINCE=", "CFG=",  "INC",
                                  "EXC",    "DIF",    "NOSUM",  "NOCRC", "OUTPUT=OVERWRITE",
                                  "ABLOTVI"};

std::vector<std::string> EveryWord() {
  std::vector<std::string> words(std::begin(kRuleWords), std::end(kRuleWords));
  for (const text::MessageCatalogue* messages :
       {&text::EnglishCatalogue(), &text::FrenchCatalogue()}) {
    for (const Switch& entry : kSwitches) {
      if (const std::string_view word = WordOf(entry, *messages); !word.empty()) {
        words.emplace_back(word);
      }
      if (!entry.undoWord.empty()) {
        words.emplace_back(entry.undoWord);
      }
    }
    words.push_back(messages->Text(text::KwSort));
    words.push_back(messages->Text(text::KwKeep));
  }
  for (const Column& column : kColumns) {
    if (!column.widthKeyword.empty()) {
      words.emplace_back(column.widthKeyword);
    }
  }
  return words;
}

TEST(ManualPages, NameEveryWordOfBothEditions) {
  const std::vector<std::string> words = EveryWord();
  for (const char* page : {"man/rosta.1", "man/rosta-fr.1", "man/fr/rosta-fr.1"}) {
    SCOPED_TRACE(page);
    const std::string text = testing::ReadFileBytes(testing::ProjectRoot() / page);
    ASSERT_FALSE(text.empty());
    for (const std::string& word : words) {
      // The word alone, not inside a longer one (POINT in NOPOINT).
      const std::regex alone("(^|[^A-Z0-9])" + word + "($|[^A-Z0-9])");
      EXPECT_TRUE(std::regex_search(text, alone)) << word;
    }
  }
}

// The words of the command line of an edition.
std::vector<std::string> CommandWordsOf(const text::MessageCatalogue& messages) {
  std::vector<std::string> words = {"NET=",
                                    "STALE=",
                                    "SINCE=",
                                    "CFG=",
                                    "ABLOTVI",
                                    messages.Text(text::KwSort),
                                    messages.Text(text::KwKeep)};
  for (const Switch& entry : kSwitches) {
    if (const std::string_view word = WordOf(entry, messages); !word.empty()) {
      words.emplace_back(word);
    }
    if (!entry.undoWord.empty()) {
      words.emplace_back(entry.undoWord);
    }
  }
  return words;
}

TEST(HelpText, NamesEveryCommandWordOfItsEdition) {
  for (const text::MessageCatalogue* messages :
       {&text::EnglishCatalogue(), &text::FrenchCatalogue()}) {
    std::string help;
    for (const std::string& row : messages->helpRows) {
      help += row + '\n';
    }
    for (const std::string& word : CommandWordsOf(*messages)) {
      EXPECT_TRUE(std::regex_search(help, std::regex("(^|[^A-Z0-9])" + word + "($|[^A-Z0-9])")))
          << word << " in\n"
          << help;
    }
  }
}

}  // namespace
}  // namespace rosta::model

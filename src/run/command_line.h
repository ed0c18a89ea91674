// The command line: the series name, the report name, then option words,
// each word one argument as the shell gave it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/run_context.h"
#include "platform/command_tail.h"

namespace rosta::run {

inline constexpr std::size_t kMaxCommandWords = 10;

// The words as typed, word 1 first; empty words are kept. Keywords are
// compared upper-cased, and the texts they set are kept in capitals; the
// series, the report and the configuration file keep the names as typed, so
// that the lists are named and a new file is made as the user gave them.
using CommandWords = platform::CommandWords;

// One word per argument, a blank inside it included.
CommandWords TakeCommandWords(const platform::CommandWords& arguments);
// True for words that can be a command line: two to ten words, neither of
// the two file words empty.
bool UsableCommandWords(const CommandWords& words);
// Sets inputBase (a final ".*" removed) and outputName from words 1 and 2,
// as typed.
void TakeFileWords(const CommandWords& words, model::RunOptions& options);
// Names ending in WRK are the program's own: its work files and its log.
bool IsProgramFileName(std::string_view name);
// Refuses a report name whose last three characters are WRK.
void CheckOutputName(model::RunContext& run);
// The last "CFG=" word from word 3 on names the configuration file, as typed.
void TakeConfigName(const CommandWords& words, model::RunOptions& options);
// The words that say how the run ends (its exit status, a quiet run), from
// word 3 on, taken before anything can refuse the run, so that every refusal
// already ends as they ask.
void TakeOutcomeWords(const CommandWords& words, model::RunOptions& options,
                      const text::MessageCatalogue& messages);
// Applies words 3 on; false at the first word that is no option.
bool ApplyOptions(const CommandWords& words, model::RunOptions& options,
                  const text::MessageCatalogue& messages);

[[noreturn]] void RefuseMissingCommandLine(model::RunContext& run);
// What is wrong with words that cannot be a command line, where their row
// does not say it ("at most 10 words: 11 given"); empty otherwise.
std::string WhyNotUsable(const CommandWords& words, const text::MessageCatalogue& messages);
// The row of the tail, then the reason, when one is given, as a diagnostic.
[[noreturn]] void RefuseIllegalCommandLine(model::RunContext& run, std::string_view commandTail,
                                           std::string_view reason = {});

}  // namespace rosta::run

// The command line: the series name, the report name, then option words
// separated by single blanks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/run_context.h"

namespace rosta::run {

inline constexpr std::size_t kMaxCommandWords = 10;

// The upper-cased words, word 1 first; empty words are kept.
using CommandWords = std::vector<std::string>;

CommandWords SplitCommandWords(std::string_view commandTail);
// Sets inputBase (a final ".*" removed) and outputName from words 1 and 2.
void TakeFileWords(const CommandWords& words, model::RunOptions& options);
// Names ending in WRK are the program's own: its work files and its log.
bool IsProgramFileName(std::string_view name);
// Refuses a report name whose last three characters are WRK.
void CheckOutputName(model::RunContext& run);
// The last "CFG=" word from word 3 on names the configuration file.
void TakeConfigName(const CommandWords& words, model::RunOptions& options);
// Applies words 3 on; false at the first word that is no option.
bool ApplyOptions(const CommandWords& words, model::RunOptions& options,
                  const text::MessageCatalogue& messages);

[[noreturn]] void RefuseMissingCommandLine(model::RunContext& run);
[[noreturn]] void RefuseIllegalCommandLine(model::RunContext& run, std::string_view commandTail);

}  // namespace rosta::run

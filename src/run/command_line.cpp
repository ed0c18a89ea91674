/*
 * Takes the words of the command line into the run's options and refuses lines that cannot be
 * used. UsableCommandWords has to hold before TakeFileWords, which needs both file words. The
 * option words after them are read in separate passes: TakeOutcomeWords and TakeConfigName pick
 * out their own words and pass over the others, while ApplyOptions matches every one against the
 * edition's rules and stops at the first unknown. The refusals write to the console and the log
 * before the usage screen, which ends them.
 */
#include "run/command_line.h"

#include <vector>

#include "model/columns.h"
#include "run/diagnostics.h"
#include "run/error_log.h"
#include "run/error_trap.h"
#include "run/run_end.h"
#include "run/screens.h"
#include "run/setting_rules.h"
#include "util/failure_locations.h"
#include "util/text_ops.h"

namespace rosta::run {

namespace {

constexpr std::string_view kAnySeries = ".*";
constexpr std::string_view kWorkFileEnding = "WRK";
constexpr std::string_view kConfigKeyword = "CFG=";
constexpr std::string_view kDefaultConfigName = "ROSTA.CFG";
// Words 1 and 2 name the files; options follow.
constexpr std::size_t kFileWordCount = 2;

// The option words. The sort word and the pairing's differ between the
// editions, so the table is made for the edition's. No word matches two
// rules, so their order does not decide.
std::vector<SettingRule> CommandRules(const text::MessageCatalogue& messages) {
  // The configuration file makes its table with UndoWords::Refused, so the two tables are not
  // interchangeable.
  std::vector<SettingRule> rules = SwitchRules(UndoWords::Taken, messages);
  rules.insert(rules.end(),
               {
                   {Match::Prefix, kNetKeyword, TakeNetFilter},
                   {Match::Prefix, kStaleKeyword, TakeStaleDays},
                   {Match::Prefix, kSinceKeyword, TakeSinceDays},
                   // No other word begins with the mark, so this rule's refusal is the word's.
                   {Match::Prefix, model::kColumnOrderMark, TakeColumnOrder},
                   FlagRule(messages.Text(text::KwSort), &model::RunOptions::sortOutput, true),
                   FlagRule(messages.Text(text::KwKeep), &model::RunOptions::keepMadeList, true),
                   // Taken before the configuration file was read.
                   {Match::Prefix, kConfigKeyword, AcceptUnchanged},
               });
  return rules;
}

}  // namespace

CommandWords TakeCommandWords(const platform::CommandWords& arguments) {
  return arguments;
}

// The count is tested first, so that words 0 and 1 exist when they are read. The upper bound
// includes the file words, which leaves room for eight options.
bool UsableCommandWords(const CommandWords& words) {
  return words.size() >= kFileWordCount && words.size() <= kMaxCommandWords &&
         !words[0].text.empty() && !words[1].text.empty();
}

// Throws std::out_of_range for fewer than two words. Each name goes with its word's `held` flag,
// and the two must stay together.
void TakeFileWords(const CommandWords& words, model::RunOptions& options) {
  std::string_view series = words.at(0).text;
  // One ending is removed at most: "nodelist.*" gives "nodelist", and "nodelist" stays as it is.
  if (util::UpperCaseAscii(series).ends_with(kAnySeries)) {
    series.remove_suffix(kAnySeries.size());
  }
  options.inputBase = std::string(series);
  options.inputBaseHeld = words[0].held;
  options.outputName = words.at(1).text;
  options.outputNameHeld = words[1].held;
}

// Looks at the last three characters in either case and asks for no dot, so "list.wrk" and "mywrk"
// both match.
bool IsProgramFileName(std::string_view name) {
  return util::UpperCaseAscii(name).ends_with(kWorkFileEnding);
}

void CheckOutputName(model::RunContext& run) {
  if (IsProgramFileName(run.options.outputName)) {
    RefuseOutputName(run);
  }
}

// With the two file words alone nothing is set, not even the default name.
void TakeConfigName(const CommandWords& words, model::RunOptions& options) {
  if (words.size() <= kFileWordCount) {
    return;
  }
  for (std::size_t i = kFileWordCount; i < words.size(); ++i) {
    // The keyword is compared in capitals but the name is cut from the word as typed: "cfg=My.cfg"
    // gives "My.cfg". A later word overwrites an earlier one.
    if (util::UpperCaseAscii(words[i].text).starts_with(kConfigKeyword)) {
      options.configName = words[i].text.substr(kConfigKeyword.size());
      options.configNameHeld = words[i].held;
    }
  }
  // Also reached by a bare "CFG=", even after a word that gave a name. The default is no typed
  // word, so its flag is set here and not taken from one.
  if (options.configName.empty()) {
    options.configName = kDefaultConfigName;
    options.configNameHeld = true;
  }
}

// Whole words alone count, and |= can set a flag but not clear it, so the order of the words does
// not matter. Unknown words are left for ApplyOptions to refuse.
void TakeOutcomeWords(const CommandWords& words, model::RunOptions& options,
                      const text::MessageCatalogue& messages) {
  for (std::size_t i = kFileWordCount; i < words.size(); ++i) {
    const std::string word = util::UpperCaseAscii(words[i].text);
    options.statusByChanges |= word == messages.Text(text::KwStatus);
    options.quiet |= word == messages.Text(text::KwQuiet);
  }
}

// Words before the refused one have already changed `options`, so after false it is partly
// applied. Without option words the result is true.
bool ApplyOptions(const CommandWords& words, model::RunOptions& options,
                  const text::MessageCatalogue& messages) {
  const auto rules = CommandRules(messages);
  for (std::size_t i = kFileWordCount; i < words.size(); ++i) {
    if (!ApplyFirstMatch(rules, util::UpperCaseAscii(words[i].text), options)) {
      return false;
    }
  }
  return true;
}

// The usage screen comes last because this function must not return: a row or log entry placed
// after it would not be written.
void RefuseMissingCommandLine(model::RunContext& run) {
  platform::WriteRow(run.console, run.messages.Text(text::MsgMissingCommandLine));
  SendDiagnostic(run, run.messages.Text(text::MsgMissingCommandLine));
  AppendLogEntry(run, {run.messages.Text(text::LogMissingCommandLine)}, HeaderOrder::Edition,
                 {loc::kMissingCommandLineLogHeader, loc::kMissingCommandLineLogSecond});
  ShowUsageScreen(run);
}

// Judges the number of words alone, so an empty or missing file word gives no reason. The number
// given counts the file words too.
std::string WhyNotUsable(const CommandWords& words, const text::MessageCatalogue& messages) {
  if (words.size() <= kMaxCommandWords) {
    return {};
  }
  return messages.Text(text::MsgAtMostWords) + std::to_string(words.size()) +
         messages.Text(text::MsgWordsGiven);
}

void RefuseIllegalCommandLine(model::RunContext& run, std::string_view commandTail,
                              std::string_view reason) {
  const std::string row = run.messages.Text(text::MsgIllegalCommandLine) + std::string(commandTail);
  platform::WriteRow(run.console, row);
  // The row is already on the console. Without a reason it is itself the diagnostic; with one, the
  // reason is shown in its place.
  if (reason.empty()) {
    SendDiagnostic(run, row);
  } else {
    ShowDiagnostic(run, reason);
  }
  // The log entry quotes the tail on a line of its own, between the edition's marks.
  const std::string quoted = run.messages.Text(text::LogCommandLineQuoteOpen) +
                             std::string(commandTail) +
                             run.messages.Text(text::LogCommandLineQuoteClose);
  AppendLogEntry(run, {run.messages.Text(text::LogIllegalCommandLine), quoted},
                 HeaderOrder::Edition,
                 {loc::kIllegalCommandLineLogHeader, loc::kIllegalCommandLineLogSecond,
                  loc::kIllegalCommandLineLogThird});
  ShowUsageScreen(run);
}

}  // namespace rosta::run

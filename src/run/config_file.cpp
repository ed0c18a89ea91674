#include "run/config_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "model/columns.h"
#include "model/line_bounds.h"
#include "platform/dos_names.h"
#include "platform/files.h"
#include "run/diagnostics.h"
#include "run/error_log.h"
#include "run/run_end.h"
#include "run/setting_rules.h"
#include "util/failure_locations.h"
#include "util/number.h"
#include "util/text_ops.h"

namespace rosta::run {

namespace {

constexpr std::string_view kDefaultConfigName = "ROSTA.CFG";
constexpr std::string_view kFallbackConfigName = "TOVRAK.CFG";
constexpr char kCommentMark = ';';
constexpr std::string_view kFaultyLineIndent = "    ";

bool WidthInRange(long long width, int maximum) {
  return width >= std::numeric_limits<std::int16_t>::min() && width != 0 && width <= maximum;
}

// The column whose width keyword begins the line; what follows the keyword
// does not decide (ADRESS 15 sets the address width).
const model::Column* ColumnOfWidthLine(std::string_view line) {
  for (const model::Column& column : model::kColumns) {
    if (column.width != nullptr && line.starts_with(column.widthKeyword)) {
      return &column;
    }
  }
  return nullptr;
}

// A width is the number that begins the argument; no number reads as 0.
// Negative widths pass here; the listing decides what they mean.
bool SetWidth(const model::Column& column, std::string_view line, model::RunOptions& options) {
  const long long width = util::LeadingWholeNumber(util::SkipKeyword(line)).value_or(0);
  if (!WidthInRange(width, column.maxWidth)) {
    return false;
  }
  options.*column.width = static_cast<std::int16_t>(width);
  return true;
}

// The argument may be empty; a list that is full refuses the line.
template <std::vector<std::string> model::RunOptions::*list>
bool AppendToList(std::string_view line, model::RunOptions& options) {
  std::string argument = util::SkipKeyword(line);
  if ((options.*list).size() >= model::RunOptions::kListCapacity) {
    return false;
  }
  (options.*list).push_back(std::move(argument));
  return true;
}

// DIF names the nodediff series of a series other than NODELIST; a name is
// needed.
bool TakeDiffBase(std::string_view line, model::RunOptions& options) {
  std::string name = util::SkipKeyword(line);
  if (name.empty()) {
    return false;
  }
  options.diffBase = std::move(name);
  return true;
}

// The keywords after the widths: the other three-letter forms, whose first
// three characters alone decide, then the whole-line ones, the pairing's in
// the edition's word. No line matches two rules, so their order does not
// decide.
std::vector<SettingRule> ConfigRules(const text::MessageCatalogue& messages) {
  std::vector<SettingRule> rules = {
      {Match::Prefix, "INC", AppendToList<&model::RunOptions::includeList>},
      {Match::Prefix, "EXC", AppendToList<&model::RunOptions::excludeList>},
      {Match::Prefix, "DIF", TakeDiffBase},
      {Match::Whole, "NOSUM", AcceptUnchanged},
      {Match::Prefix, kNetKeyword, TakeNetFilter},
      {Match::Prefix, kStaleKeyword, TakeStaleDays},
      {Match::Prefix, kSinceKeyword, TakeSinceDays},
      // No other line begins with the mark, so this rule's refusal is the line's.
      {Match::Prefix, model::kColumnOrderMark, TakeColumnOrder},
      FlagRule("OUTPUT=OVERWRITE", &model::RunOptions::overwriteOutput, true),
      FlagRule("NOCRC", &model::RunOptions::skipCrcCheck, true),
      FlagRule(messages.Text(text::KwKeep), &model::RunOptions::keepMadeList, true),
  };
  const std::vector<SettingRule> switches = SwitchRules(UndoWords::Refused, messages);
  rules.insert(rules.end(), switches.begin(), switches.end());
  return rules;
}

// The width keywords of the columns are tried before every other form.
bool ApplyConfigLineBy(std::span<const SettingRule> rules, std::string_view line,
                       model::RunOptions& options) {
  if (const model::Column* column = ColumnOfWidthLine(line)) {
    return SetWidth(*column, line, options);
  }
  return ApplyFirstMatch(rules, line, options);
}

// The default name falls back to TOVRAK.CFG when no ROSTA.CFG is in the
// current directory; a name given on the command line is used as it is.
void ChooseConfigFile(model::RunOptions& options) {
  if (util::UpperCaseAscii(options.configName) != kDefaultConfigName) {
    return;
  }
  for (const std::string& name :
       platform::ListMatchingFiles(options.configName, loc::kListConfigFile)) {
    if (util::UpperCaseAscii(name) == kDefaultConfigName) {
      return;
    }
  }
  options.configNameMissing = options.configName;
  options.configName = kFallbackConfigName;
}

// The three-letter keyword that begins the line and what its argument is,
// with the argument a width line has when none is given.
struct KeywordForm {
  std::string_view keyword;
  text::MsgId argument;
  std::optional<int> width;
};

std::optional<KeywordForm> FormOfKeywordLine(std::string_view line,
                                             const model::RunOptions& options) {
  if (const model::Column* column = ColumnOfWidthLine(line)) {
    return KeywordForm{column->widthKeyword, text::MsgAWidth, options.*column->width};
  }
  constexpr std::array<std::pair<std::string_view, text::MsgId>, 3> kTextForms = {
      {{"INC", text::MsgAText}, {"EXC", text::MsgAText}, {"DIF", text::MsgAName}}};
  for (const auto& [keyword, argument] : kTextForms) {
    if (line.starts_with(keyword)) {
      return KeywordForm{keyword, argument, std::nullopt};
    }
  }
  return std::nullopt;
}

// A keyword form without its blank, as the line was meant to read:
// "ADR takes a blank and a width: ADR 20" for ADR=20 (or ADRESS=20), the
// width it has now for ADR alone.
std::string NeedsBlankReason(std::string_view line, const model::RunOptions& options,
                             const text::MessageCatalogue& messages) {
  const std::optional<KeywordForm> form = FormOfKeywordLine(line, options);
  if (!form) {
    return {};
  }
  std::string reason = std::string(form->keyword) + messages.Text(text::MsgTakesBlankAnd) +
                       messages.Text(form->argument);
  std::string_view meant = line;
  meant.remove_prefix(
      std::min(meant.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), meant.size()));
  meant.remove_prefix(std::min(meant.find_first_not_of("=:"), meant.size()));
  const std::string argument = !meant.empty() ? std::string(meant)
                               : form->width  ? std::to_string(*form->width)
                                              : "";
  if (!argument.empty()) {
    reason += messages.Text(text::MsgNameSeparator) + std::string(form->keyword) + ' ' + argument;
  }
  return reason;
}

// Why a line is refused, where a setting is near: a width out of its range
// ("ADR takes a width from 1 to 20"), a setting with a blank before or after
// it ("blank after NOPOINT"); otherwise that it is no setting.
std::string RefusedLineReason(std::string_view line, const model::RunOptions& options,
                              const text::MessageCatalogue& messages) {
  if (const model::Column* column = ColumnOfWidthLine(line)) {
    return std::string(column->widthKeyword) + messages.Text(text::MsgTakesWidthUpTo) +
           std::to_string(column->maxWidth);
  }
  const std::size_t first = line.find_first_not_of(' ');
  const std::size_t last = line.find_last_not_of(' ');
  if (first != std::string_view::npos && (first > 0 || last + 1 < line.size())) {
    const std::string_view setting = line.substr(first, last + 1 - first);
    model::RunOptions probe = options;
    bool legal = false;
    try {
      legal = ApplyConfigLine(setting, probe, messages);
    } catch (const Failure&) {
      // A keyword form without its argument: no setting either way.
    }
    if (legal) {
      return messages.Text(first > 0 ? text::MsgBlankBefore : text::MsgBlankAfter) +
             std::string(setting);
    }
  }
  return messages.Text(text::MsgNotASetting);
}

bool IsComment(std::string_view line) {
  return line.starts_with(kCommentMark);
}

void ShowFaultyLine(model::RunContext& run, std::string_view lineAsRead) {
  platform::Console& console = run.console;
  console.EndRow();
  platform::WriteRow(console, run.messages.Text(text::MsgIllegalConfigParameters));
  console.EndRow();
  platform::WriteRow(console, run.messages.Text(text::MsgFaultyLineFollows));
  console.Write(kFaultyLineIndent);
  platform::WriteRow(console, lineAsRead);
}

// Unlike the other entries of the log, this one puts the month first in the
// French edition too.
[[noreturn]] void LogFaultyLineAndEnd(model::RunContext& run, std::string_view lineAsRead) {
  const std::string quoted = run.messages.Text(text::LogFaultyLineQuoteOpen) +
                             std::string(lineAsRead) +
                             run.messages.Text(text::LogFaultyLineQuoteClose);
  AppendLogEntry(run, {run.messages.Text(text::LogIllegalConfigParameter), quoted},
                 HeaderOrder::MonthFirst);
  EndRun();
}

}  // namespace

namespace {

// "ROSTA.CFG, line 3", as the rows that name a line of the file say it.
std::string LineOfConfig(const model::RunContext& run, int lineNumber) {
  return platform::NameAsShown(run.options.configName) + run.messages.Text(text::MsgAtLine) + ' ' +
         std::to_string(lineNumber);
}

void ApplyConfigLines(model::RunContext& run, platform::TextReader& file) {
  const std::vector<SettingRule> rules = ConfigRules(run.messages);
  std::string line;
  int lineNumber = 0;
  while (!file.AtEnd(loc::kConfigEndTest)) {
    // A line beyond the bound is refused as it stands, its first part shown.
    const bool whole = file.ReadLineWithin(line, model::kMaxInputLine, loc::kReadConfigLine) ==
                       platform::LineRead::Line;
    ++lineNumber;
    try {
      if (whole &&
          (IsComment(line) || ApplyConfigLineBy(rules, util::UpperCaseAscii(line), run.options))) {
        continue;
      }
    } catch (Failure& failure) {
      // A setting that fails (a keyword without its blank) fails on its line.
      if (failure.file.empty()) {
        failure.file = LineOfConfig(run, lineNumber);
      }
      if (failure.location == loc::kSkipKeyword) {
        failure.reason = NeedsBlankReason(util::UpperCaseAscii(line), run.options, run.messages);
      }
      throw;
    }
    RefuseConfigLine(run, file, line, lineNumber);
  }
}

}  // namespace

void ReadConfiguration(model::RunContext& run) {
  ChooseConfigFile(run.options);
  if (!run.options.configNameHeld) {
    Raise(failure_type::kBadFileName, loc::kOpenConfig);
  }
  platform::TextReader file(run.options.configName, loc::kOpenConfig);
  ApplyConfigLines(run, file);
  file.Close(loc::kConfigEndTest);
}

bool ApplyConfigLine(std::string_view line, model::RunOptions& options,
                     const text::MessageCatalogue& messages) {
  return ApplyConfigLineBy(ConfigRules(messages), line, options);
}

// Shown, then closed, then logged: the log is written with no other file open.
void RefuseConfigLine(model::RunContext& run, platform::TextReader& file,
                      std::string_view lineAsRead, int lineNumber) {
  ShowFaultyLine(run, lineAsRead);
  ShowDiagnostic(run, FileAndReason(run.messages, LineOfConfig(run, lineNumber),
                                    RefusedLineReason(util::UpperCaseAscii(lineAsRead), run.options,
                                                      run.messages)));
  file.Close(loc::kConfigEndTest);
  LogFaultyLineAndEnd(run, lineAsRead);
}

}  // namespace rosta::run

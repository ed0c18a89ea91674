/*
 * Applies one setting word to the run's options through a table of rules. The first rule that
 * matches decides, so the order of a table matters wherever one keyword begins another. A rule
 * either stores a fixed value in a flag or hands the whole text to a function, which cuts off the
 * keyword by its length and so relies on the match made before.
 */
#include "run/setting_rules.h"

#include <cstdint>
#include <optional>
#include <string>

#include "model/columns.h"
#include "model/line_bounds.h"
#include "model/switches.h"
#include "util/number.h"

namespace rosta::run {

namespace {

bool Matches(const SettingRule& rule, std::string_view text) {
  return rule.match == Match::Whole ? text == rule.keyword : text.starts_with(rule.keyword);
}

// The number of days after a keyword, up to five digits.
bool TakeDayCount(std::string_view text, std::string_view keyword, int& days) {
  // Five digits give at most 99999, which fits the `int` it is cast to.
  constexpr std::size_t kMaxDigits = 5;
  const std::optional<std::uint64_t> value =
      util::DigitsValue(text.substr(keyword.size()), kMaxDigits);
  // A refused count leaves `days` as it was.
  if (!value) {
    return false;
  }
  days = static_cast<int>(*value);
  return true;
}

}  // namespace

bool ApplyFirstMatch(std::span<const SettingRule> rules, std::string_view text,
                     model::RunOptions& options) {
  for (const SettingRule& rule : rules) {
    if (!Matches(rule, text)) {
      continue;
    }
    if (rule.apply == nullptr) {
      options.*rule.flag = rule.value;
      return true;
    }
    // The function's answer is final: a keyword with a bad value returns false, just as an unknown
    // word does, and no later rule is tried.
    return rule.apply(text, options);
  }
  return false;
}

std::vector<SettingRule> SwitchRules(UndoWords undoWords, const text::MessageCatalogue& messages) {
  std::vector<SettingRule> rules;
  for (const model::Switch& entry : model::kSwitches) {
    const std::string_view word = model::WordOf(entry, messages);
    // A switch with no word in these messages gets no rule, not even for its undo word.
    if (word.empty()) {
      continue;
    }
    rules.push_back(FlagRule(word, entry.setting, true));
    if (undoWords == UndoWords::Taken && !entry.undoWord.empty()) {
      rules.push_back(FlagRule(entry.undoWord, entry.setting, false));
    }
  }
  return rules;
}

bool AcceptUnchanged(std::string_view, model::RunOptions&) {
  return true;
}

bool TakeNetFilter(std::string_view text, model::RunOptions& options) {
  options.netFilterOn = true;
  options.netFilter = std::string(text.substr(kNetKeyword.size()));
  return true;
}

bool TakeStaleDays(std::string_view text, model::RunOptions& options) {
  return TakeDayCount(text, kStaleKeyword, options.staleDays);
}

bool TakeSinceDays(std::string_view text, model::RunOptions& options) {
  return TakeDayCount(text, kSinceKeyword, options.sinceDays);
}

// The text is stored uncut, as `ColumnLetters` finds the letters in it later; both checks come
// first, so a refused order keeps the earlier one.
bool TakeColumnOrder(std::string_view text, model::RunOptions& options) {
  if (!model::BeginsColumnOrder(text) || !model::ColumnOrderFits(text)) {
    return false;
  }
  options.columnOrder = std::string(text);
  return true;
}

}  // namespace rosta::run

#include "run/setting_rules.h"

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
    return rule.apply(text, options);
  }
  return false;
}

std::vector<SettingRule> SwitchRules(UndoWords undoWords, const text::MessageCatalogue& messages) {
  std::vector<SettingRule> rules;
  for (const model::Switch& entry : model::kSwitches) {
    const std::string_view word = model::WordOf(entry, messages);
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

bool TakeSinceDays(std::string_view text, model::RunOptions& options) {
  constexpr std::size_t kMostDigits = 5;
  const auto days = util::DigitsValue(text.substr(kSinceKeyword.size()), kMostDigits);
  if (!days) {
    return false;
  }
  options.sinceDays = static_cast<int>(*days);
  return true;
}

bool TakeColumnOrder(std::string_view text, model::RunOptions& options) {
  if (!model::BeginsColumnOrder(text) || !model::ColumnOrderFits(text)) {
    return false;
  }
  options.columnOrder = std::string(text);
  return true;
}

}  // namespace rosta::run

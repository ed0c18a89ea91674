#include "run/setting_rules.h"

#include <string>

#include "model/columns.h"
#include "model/line_bounds.h"

namespace rosta::run {

namespace {

bool Matches(const SettingRule& rule, std::string_view text) {
  return rule.match == Match::Whole ? text == rule.keyword : text.starts_with(rule.keyword);
}

}  // namespace

bool ApplyFirstMatch(std::span<const SettingRule> rules, std::string_view text,
                     model::RunOptions& options) {
  for (const SettingRule& rule : rules) {
    if (Matches(rule, text)) {
      return rule.apply(text, options);
    }
  }
  return false;
}

bool AcceptUnchanged(std::string_view, model::RunOptions&) {
  return true;
}

bool TakeNetFilter(std::string_view text, model::RunOptions& options) {
  options.netFilterOn = true;
  options.netFilter = std::string(text.substr(kNetKeyword.size()));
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

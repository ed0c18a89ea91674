// The rules that turn a command word or a configuration line into a setting.
// A rule tests the text whole or by its beginning; a table of rules is tried
// in its order and the first rule that matches applies. The command line and
// the configuration file are each such a table.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "model/run_options.h"
#include "text/messages.h"

namespace rosta::run {

enum class Match { Whole, Prefix };

inline constexpr std::string_view kNetKeyword = "NET=";
inline constexpr std::string_view kStaleKeyword = "STALE=";
inline constexpr std::string_view kSinceKeyword = "SINCE=";

// Applies the matched text (the whole word or line) to the settings; false
// when the text is illegal for the rule that matched it.
using ApplyRule = bool (*)(std::string_view text, model::RunOptions& options);

// A rule either applies its function, or, without one, sets a switch.
struct SettingRule {
  Match match;
  std::string_view keyword;
  ApplyRule apply = nullptr;
  bool model::RunOptions::*flag = nullptr;
  bool value = false;
};

constexpr SettingRule FlagRule(std::string_view word, bool model::RunOptions::*flag, bool value) {
  return {.match = Match::Whole, .keyword = word, .flag = flag, .value = value};
}

enum class UndoWords { Taken, Refused };
// The rules of the switches' words in the edition, and of their undo words
// when taken.
std::vector<SettingRule> SwitchRules(UndoWords undoWords, const text::MessageCatalogue& messages);

// False when no rule matches, or when the first rule that matches refuses.
bool ApplyFirstMatch(std::span<const SettingRule> rules, std::string_view text,
                     model::RunOptions& options);

// A word that is known but changes nothing here.
bool AcceptUnchanged(std::string_view text, model::RunOptions& options);
// "NET=" and the net after it, which may be empty.
bool TakeNetFilter(std::string_view text, model::RunOptions& options);
// "STALE=" and the days after which the newest list is told, up to five
// digits; 0 never tells it.
bool TakeStaleDays(std::string_view text, model::RunOptions& options);
// "SINCE=" and a number of days, up to five digits; 0 keeps the usual pair.
bool TakeSinceDays(std::string_view text, model::RunOptions& options);
// A column order is taken whole; its readers skip what is no column letter.
// Its rule matches the order's mark, and it refuses a text in which no column
// letter follows the mark, and one whose listing line could exceed its bound.
bool TakeColumnOrder(std::string_view text, model::RunOptions& options);

}  // namespace rosta::run

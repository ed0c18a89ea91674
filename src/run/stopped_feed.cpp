/*
 * Subtracts the newest list's day count from the clock's and, past the bound, sends one row to
 * both console and diagnostics. The newest list must already be chosen in run.lists, where its
 * name and first line are read.
 */
#include "run/stopped_feed.h"

#include <string>

#include "platform/dos_names.h"
#include "run/diagnostics.h"
#include "series/days.h"
#include "util/dates.h"
#include "util/nodelist_header.h"

namespace rosta::run {

namespace {

long long Today(const model::RunContext& run) {
  const platform::LocalTime now = run.clock.Now();
  return util::DayCount(now.year, now.month, now.day);
}

// "Newest list tqwnet.233 dated August 21 2026, 126 days ago: has its feed
// stopped?", with the edition's words and order of day and month.
std::string StoppedFeedRow(const model::RunContext& run, long long listDay, long long age) {
  const text::MessageCatalogue& messages = run.messages;
  return messages.Text(text::MsgStaleNewest) + run.lists.newest.name +
         messages.Text(text::MsgStaleDated) +
         util::HeaderDate(util::DateOfDayCount(listDay), messages, messages.dateOrder) +
         messages.Text(text::MsgStaleAgo) + std::to_string(age) +
         messages.Text(text::MsgStaleDaysAgo);
}

}  // namespace

std::optional<long long> NewestListDay(const model::RunContext& run) {
  const model::ChosenList& newest = run.lists.newest;
  std::optional<util::ListDate> date = util::ReadNodelistHeader(newest.firstLine).date;
  if (!date) {
    const std::string_view name = platform::LastComponent(newest.name);
    // The digits follow the last dot: tqwnet.233 gives 233, read as a day number.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
      return std::nullopt;
    }
    const std::optional<series::DayNumber> day = series::DayNumberOf(name.substr(dot + 1));
    if (!day) {
      return std::nullopt;
    }
    // A day number carries no year, so today's date settles which year it belongs to.
    date = series::DateOf(*day, series::TodayOf(run.clock.Now()));
  }
  return util::DayCount(date->year, date->month, date->day);
}

void TellIfFeedStopped(const model::RunContext& run, platform::QuietConsole& console) {
  if (run.options.staleDays == 0) {
    return;
  }
  const std::optional<long long> listDay = NewestListDay(run);
  if (!listDay) {
    return;
  }
  const long long age = Today(run) - *listDay;
  // The bound itself is still silent: with 14, an age of 14 returns and 15 is told. A list dated
  // after today has a negative age and returns too.
  if (age <= run.options.staleDays) {
    return;
  }
  const std::string row = StoppedFeedRow(run, *listDay, age);
  // Quiet is lifted for this row only, then set back from the option.
  console.SetQuiet(false);
  platform::WriteRow(console, row);
  console.SetQuiet(run.options.quiet);
  SendDiagnostic(run, row);
}

}  // namespace rosta::run

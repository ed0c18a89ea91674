#include "run/nodelist_discovery.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "platform/dos_names.h"
#include "platform/files.h"
#include "run/diagnostics.h"
#include "run/error_log.h"
#include "run/error_trap.h"
#include "run/list_choice.h"
#include "run/nodediffs.h"
#include "run/run_end.h"
#include "run/series_catalogue.h"
#include "util/failure_locations.h"
#include "util/number.h"
#include "util/text_ops.h"

namespace rosta::run {

namespace {

constexpr std::array<int, 11> kMonthLengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30};
constexpr int kLeapYearEvery = 4;
// A file numbered further than this ahead of today is last year's.
constexpr int kDaysAheadOfToday = 7;
constexpr int kDaysPerYear = 365;
constexpr int kLastDayNumber = 366;
constexpr std::size_t kExtensionDigits = 3;
constexpr std::size_t kPackedExtensionSize = 3;
constexpr std::string_view kDefaultSeriesName = "NODELIST";
constexpr std::string_view kDefaultDiffName = "NODEDIFF";

// The text after the name's last dot; nothing for a name without one.
std::optional<std::string_view> Extension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    return std::nullopt;
  }
  return name.substr(dot + 1);
}

// The packer's mark: a letter other than D, or 7 for 7-Zip (no day number
// begins with 7 and has three digits).
bool IsPackerMark(char c) {
  return ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '7') && c != 'D' && c != 'd';
}

bool IsOwnStemDiffExtension(std::string_view extension) {
  return extension.size() == kPackedExtensionSize && (extension[0] == 'D' || extension[0] == 'd') &&
         util::IsDigitsOnly(extension.substr(1));
}

bool NamesSeriesList(std::string_view bareName, std::string_view seriesName) {
  const std::size_t dot = bareName.rfind('.');
  return dot != std::string_view::npos &&
         util::UpperCaseAscii(bareName.substr(0, dot)) == util::UpperCaseAscii(seriesName) &&
         (ExtensionNumber(std::string(bareName)).has_value() ||
          IsOwnStemDiffExtension(bareName.substr(dot + 1)));
}

const NodelistPick& PickOf(const NodelistPick& pick) {
  return pick;
}
const NodelistPick& PickOf(const DatedNodelist& dated) {
  return dated.pick;
}

// The first candidate of the greatest key and the first of the greatest key
// below it.
template <class Candidate, class Key>
NodelistPair GreatestTwo(const std::vector<Candidate>& candidates, Key key) {
  const Candidate* newest = nullptr;
  for (const Candidate& candidate : candidates) {
    if (newest == nullptr || key(candidate) > key(*newest)) {
      newest = &candidate;
    }
  }
  const Candidate* previous = nullptr;
  for (const Candidate& candidate : candidates) {
    if (newest != nullptr && key(candidate) < key(*newest) &&
        (previous == nullptr || key(candidate) > key(*previous))) {
      previous = &candidate;
    }
  }
  NodelistPair pair;
  if (newest != nullptr) {
    pair.newest = PickOf(*newest);
  }
  if (previous != nullptr) {
    pair.previous = PickOf(*previous);
  }
  return pair;
}

std::string ThreeDigits(int day) {
  std::string digits = std::to_string(day);
  return std::string(kExtensionDigits - std::min(kExtensionDigits, digits.size()), '0') + digits;
}

std::string DirectoryOf(const std::string& name) {
  return name.substr(0, name.size() - platform::LastComponent(name).size());
}

// A list of the directory: named by its file, or by its member (as the
// archive spells it) inside the directory of its archive.
model::ChosenList ListOf(const model::RunContext& run, const SeriesFile& file) {
  std::string firstLine = file.firstLine.value_or(std::string());
  if (file.member.empty()) {
    return {file.file, {file.file}, file.file, std::move(firstLine)};
  }
  std::string name = DirectoryOf(file.file) + file.member;
  std::string shown = name + run.messages.Text(text::MsgFromArchive) + file.file + ')';
  return {std::move(name), {file.file, file.member}, std::move(shown), std::move(firstLine)};
}

// The lists the choice names, the made ones under the series' name as typed
// and the day the list made states: NODELIST.129 (NODELIST.Z22 + NODEDIFF.Z29).
model::ChosenLists ChosenListsOf(const model::RunContext& run, const ListChoice& choice) {
  model::ChosenLists lists;
  lists.base = ListOf(run, *choice.base);
  std::vector<model::ChosenList> made;
  for (std::size_t step = 0; step < choice.chain.size(); ++step) {
    const SeriesFile& diff = *choice.chain[step];
    std::string name = run.options.inputBase + '.' + ThreeDigits(choice.madeDays[step]);
    const std::string& from = step == 0 ? lists.base.source.file : made.back().name;
    std::string shown = name;
    shown.append(" (").append(from).append(" + ").append(diff.file).append(")");
    lists.chain.push_back({{diff.file, diff.member}, name});
    made.push_back({std::move(name), MadeListSource(step), std::move(shown),
                    diff.firstLineMade.value_or(std::string())});
  }
  const auto take = [&](const ChosenFile& chosen) {
    return chosen.made ? made[*chosen.made] : ListOf(run, *chosen.file);
  };
  lists.newest = take(choice.newest);
  lists.previous = take(choice.previous);
  return lists;
}

[[noreturn]] void RefuseUnreadableFile(model::RunContext& run, const SeriesFile& file) {
  const text::MessageCatalogue& messages = run.messages;
  std::string why;
  switch (file.problem) {
    case FileProblem::NoUnpacker:
      why = messages.Text(text::MsgNeedsUnpacker) + file.package +
            messages.Text(text::MsgNeedsUnpackerEnd);
      break;
    case FileProblem::Ambiguous:
      why = messages.Text(text::MsgAmbiguousArchive);
      break;
    default:
      why = messages.Text(text::MsgUnreadableArchive);
      break;
  }
  platform::WriteRow(run.console, why + file.file);
  SendDiagnostic(run, why + file.file);
  AppendLogEntry(run, {"   " + why + file.file});
  EndRun();
}

}  // namespace

int DayOfYear(const platform::LocalTime& today) {
  int day = today.day;
  for (int month = 1; month < today.month; ++month) {
    day += kMonthLengths[month - 1];
  }
  if (today.month > 2 && today.year % kLeapYearEvery == 0) {
    ++day;
  }
  return day;
}

std::optional<int> ExtensionNumber(const std::string& fileName) {
  const std::optional<std::string_view> extension = Extension(fileName);
  const std::optional<std::uint64_t> day =
      extension ? util::DigitsValue(*extension, kExtensionDigits) : std::nullopt;
  if (!day || *day < 1 || *day > kLastDayNumber) {
    return std::nullopt;
  }
  return static_cast<int>(*day);
}

int DayKey(int extensionNumber, int dayOfYear) {
  return extensionNumber > dayOfYear + kDaysAheadOfToday ? extensionNumber - kDaysPerYear
                                                         : extensionNumber;
}

std::vector<NodelistPick> SeriesCandidates(const std::vector<std::string>& names, int dayOfYear) {
  std::vector<NodelistPick> candidates;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (const std::optional<int> day = ExtensionNumber(names[i])) {
      candidates.push_back(
          {*day, DayKey(*day, dayOfYear), std::string(*Extension(names[i])), {}, i});
    }
  }
  return candidates;
}

bool IsPackedExtension(std::string_view extension) {
  return extension.size() == kPackedExtensionSize && IsPackerMark(extension[0]) &&
         util::IsDigitsOnly(extension.substr(1));
}

std::optional<std::string> SeriesMember(const std::vector<std::string>& memberNames,
                                        std::string_view seriesName) {
  for (const std::string& name : memberNames) {
    const std::string_view bareName = BareMemberName(name);
    if (!NamesSeriesList(bareName, seriesName)) {
      continue;
    }
    if (bareName.size() != name.size()) {
      Raise(failure_type::kDamagedArchive, loc::kReadArchiveMembers);
    }
    return name;
  }
  return std::nullopt;
}

std::string_view BareMemberName(std::string_view name) {
  const std::size_t separator = name.find_last_of("/\\");
  return separator == std::string_view::npos ? name : name.substr(separator + 1);
}

std::string DefaultDiffBase(const std::string& inputBase) {
  const std::string seriesName = SeriesName(inputBase);
  if (util::UpperCaseAscii(seriesName) != kDefaultSeriesName) {
    return {};
  }
  return inputBase.substr(0, inputBase.size() - seriesName.size()) + std::string(kDefaultDiffName);
}

std::string SeriesName(const std::string& inputBase) {
  return std::string(platform::LastComponent(inputBase));
}

NodelistPair ChooseNodelistPair(const std::vector<NodelistPick>& candidates) {
  return GreatestTwo(candidates, [](const NodelistPick& pick) { return pick.dayKey; });
}

NodelistPair ChooseNodelistPairByDates(const std::vector<DatedNodelist>& candidates) {
  return GreatestTwo(candidates, [](const DatedNodelist& dated) { return dated.date; });
}

void FindListsWithDiffs(model::RunContext& run, const std::string& diffBase) {
  const model::RunOptions& options = run.options;
  if (!options.inputBaseHeld) {
    Raise(failure_type::kBadFileName, loc::kListNodelists);
  }
  const SeriesCatalogue catalogue = CatalogueSeries(options.inputBase, diffBase);
  const ListChoice choice = ChooseLists(catalogue, DayOfYear(run.clock.Now()));
  switch (choice.outcome) {
    case ListChoice::Outcome::Unreadable:
      RefuseUnreadableFile(run, *choice.unreadable);
    case ListChoice::Outcome::NotFound:
      RefuseInputNotFound(run);
    case ListChoice::Outcome::NoSecond:
      RefuseNoSecondFile(run);
    case ListChoice::Outcome::Chosen:
      break;
  }
  run.lists = ChosenListsOf(run, choice);
}

void FindNodelists(model::RunContext& run) {
  FindListsWithDiffs(run, DefaultDiffBase(run.options.inputBase));
}

}  // namespace rosta::run

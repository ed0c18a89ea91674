#include "run/nodelist_discovery.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "platform/archive_reader.h"
#include "platform/dos_names.h"
#include "platform/files.h"
#include "run/error_log.h"
#include "run/error_trap.h"
#include "run/nodelist_check.h"
#include "run/run_end.h"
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
constexpr std::string_view kAnyExtension = ".*";
constexpr std::size_t kPackedExtensionSize = 3;
constexpr int kDaysPerHundred = 100;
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

// The packer's mark: a letter, or 7 for 7-Zip (no day number begins with 7
// and has three digits).
bool IsPackerMark(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '7';
}

// An archive member's name without the directories it lies in; an archive
// may separate them with either slash.
std::string_view BareMemberName(std::string_view name) {
  const std::size_t separator = name.find_last_of("/\\");
  return separator == std::string_view::npos ? name : name.substr(separator + 1);
}

bool NamesSeriesList(std::string_view bareName, std::string_view seriesName) {
  const std::size_t dot = bareName.rfind('.');
  return dot != std::string_view::npos &&
         util::UpperCaseAscii(bareName.substr(0, dot)) == util::UpperCaseAscii(seriesName) &&
         ExtensionNumber(std::string(bareName)).has_value();
}

// The archive's pick, or nothing when it holds no list of the series or
// cannot be read.
std::optional<NodelistPick> PackedPick(const std::string& archiveName, std::string_view extension,
                                       std::string_view seriesName, int dayOfYear) {
  const auto members = platform::ArchiveMemberNames(archiveName, loc::kReadArchiveMembers);
  if (!members) {
    return std::nullopt;
  }
  const std::optional<std::string> member = SeriesMember(*members, seriesName);
  if (!member) {
    return std::nullopt;
  }
  const int day = *ExtensionNumber(*member);
  return NodelistPick{day, DayKey(day, dayOfYear), std::string(extension), *member};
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

// The date a list's first line gives it, if any.
std::optional<util::ListDate> DateOfList(const platform::TextSource& source) {
  platform::TextReader list(source, loc::kOpenNodelistHeader);
  const util::NodelistHeader header = ReadListHeader(list, loc::kReadNodelistHeader);
  list.Close(loc::kReadNodelistHeader);
  return header.date;
}

std::vector<DatedNodelist> DatedCandidates(const std::string& inputBase,
                                           const std::vector<NodelistPick>& candidates) {
  std::vector<DatedNodelist> dated;
  for (const NodelistPick& candidate : candidates) {
    if (const auto date = DateOfList(SourceOf(inputBase, candidate))) {
      dated.push_back({candidate, *date});
    }
  }
  return dated;
}

// True when both lists are dated and the newest by day number is the older.
bool DatesContradict(const std::string& inputBase, const NodelistPair& pair) {
  const auto newest = DateOfList(SourceOf(inputBase, *pair.newest));
  const auto previous = newest ? DateOfList(SourceOf(inputBase, *pair.previous)) : std::nullopt;
  return previous && *newest < *previous;
}

// The archive that cannot be read and stands where a list is wanted: newer
// than the newest list, or any when nothing else gives a pair.
const UnreadableArchive* BlockingArchive(const SeriesFiles& files, const NodelistPair& pair,
                                         bool nodediffsMayServe) {
  for (const UnreadableArchive& archive : files.unreadable) {
    if (!pair.newest || (!pair.previous && !nodediffsMayServe) ||
        archive.dayKey > pair.newest->dayKey) {
      return &archive;
    }
  }
  return nullptr;
}

[[noreturn]] void RefuseUnreadableArchive(model::RunContext& run, const std::string& name) {
  platform::WriteRow(run.console, run.messages.Text(text::MsgUnreadableArchive) + name);
  AppendLogEntry(run, {run.messages.Text(text::LogUnreadableArchive) + name});
  EndRun();
}

// Whether nodediffs may give the previous list of a series that has one
// list: only the default nodediffs are known before the configuration is
// read.
bool NodediffsMayServe(const std::string& inputBase) {
  const std::string diffBase = DefaultDiffBase(inputBase);
  return !diffBase.empty() &&
         !platform::ListMatchingFiles(diffBase + std::string(kAnyExtension), loc::kListNodelists)
              .empty();
}

std::string ShownName(const model::RunContext& run, const std::string& inputBase,
                      const NodelistPick& pick) {
  std::string listName = ListNameOf(inputBase, pick);
  if (pick.member.empty()) {
    return listName;
  }
  return listName + run.messages.Text(text::MsgFromArchive) + FileNameOf(inputBase, pick) + ')';
}

// The name of a chosen list, where it is read and how the settings screen
// shows it.
void TakeList(const model::RunContext& run, const NodelistPick& pick, std::string& name,
              platform::TextSource& source, std::string& shown) {
  const std::string& inputBase = run.options.inputBase;
  name = ListNameOf(inputBase, pick);
  source = SourceOf(inputBase, pick);
  shown = ShownName(run, inputBase, pick);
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
  for (const std::string& name : names) {
    if (const std::optional<int> day = ExtensionNumber(name)) {
      candidates.push_back({*day, DayKey(*day, dayOfYear), std::string(*Extension(name))});
    }
  }
  return candidates;
}

bool IsPackedExtension(std::string_view extension) {
  return extension.size() == kPackedExtensionSize && IsPackerMark(extension[0]) &&
         util::IsDigitsOnly(extension.substr(1));
}

int PackedDayKey(std::string_view extension, int dayOfYear) {
  const int lastTwo = static_cast<int>(util::DigitsValue(extension.substr(1), 2).value_or(0));
  int latest = DayKey(lastTwo == 0 ? kDaysPerHundred : lastTwo, dayOfYear);
  for (int day = lastTwo + kDaysPerHundred; day <= kLastDayNumber; day += kDaysPerHundred) {
    latest = std::max(latest, DayKey(day, dayOfYear));
  }
  return latest;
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

SeriesFiles ListSeriesFiles(const std::string& inputBase, int dayOfYear) {
  const std::vector<std::string> names =
      platform::ListMatchingFiles(inputBase + std::string(kAnyExtension), loc::kListNodelists);
  SeriesFiles files{SeriesCandidates(names, dayOfYear), {}};
  const std::string seriesName = SeriesName(inputBase);
  for (const std::string& name : names) {
    const std::optional<std::string_view> extension = Extension(name);
    if (!extension || !IsPackedExtension(*extension)) {
      continue;
    }
    const std::string archiveName = inputBase + '.' + std::string(*extension);
    if (auto pick = PackedPick(archiveName, *extension, seriesName, dayOfYear)) {
      files.candidates.push_back(std::move(*pick));
    } else {
      files.unreadable.push_back({std::string(*extension), PackedDayKey(*extension, dayOfYear)});
    }
  }
  return files;
}

platform::TextSource SourceOf(const std::string& inputBase, const NodelistPick& pick) {
  return {FileNameOf(inputBase, pick), pick.member};
}

// The series' name, a dot and the extension: the drive and directory of the
// series stay, whatever the listing spelled.
std::string FileNameOf(const std::string& inputBase, const NodelistPick& pick) {
  return inputBase + '.' + pick.extension;
}

std::string ListNameOf(const std::string& inputBase, const NodelistPick& pick) {
  if (pick.member.empty()) {
    return FileNameOf(inputBase, pick);
  }
  return inputBase + '.' + std::string(*Extension(pick.member));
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

void FindNodelists(model::RunContext& run) {
  model::RunOptions& options = run.options;
  if (!options.inputBaseHeld) {
    Raise(failure_type::kBadFileName, loc::kListNodelists);
  }
  const SeriesFiles files = ListSeriesFiles(options.inputBase, DayOfYear(run.clock.Now()));
  NodelistPair pair = ChooseNodelistPair(files.candidates);
  const bool nodediffsMayServe =
      pair.newest && !pair.previous && NodediffsMayServe(options.inputBase);
  if (const UnreadableArchive* archive = BlockingArchive(files, pair, nodediffsMayServe)) {
    RefuseUnreadableArchive(run, options.inputBase + '.' + archive->extension);
  }
  if (!pair.newest) {
    RefuseInputNotFound(run);
  }
  if (!pair.previous && !nodediffsMayServe) {
    RefuseNoSecondFile(run);
  }
  if (pair.previous && DatesContradict(options.inputBase, pair)) {
    pair = ChooseNodelistPairByDates(DatedCandidates(options.inputBase, files.candidates));
  }
  TakeList(run, *pair.newest, options.inputNewest, options.sourceNewest, options.shownNewest);
  if (pair.previous) {
    TakeList(run, *pair.previous, options.inputPrevious, options.sourcePrevious,
             options.shownPrevious);
  }
}

}  // namespace rosta::run

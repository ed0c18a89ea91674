/*
 * Turns a choice made over the catalogue of a series into the lists and chain of the run, or into
 * a row that ends it. FindListsWithDiffs does the work: it catalogues the series, has the lists
 * chosen and handles each possible outcome. The other entry points differ in the difference files
 * they pass and in whether they act at all. They may run one after another, each successful choice
 * replacing run.lists as a whole.
 */
#include "run/nodelist_discovery.h"

#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/dos_names.h"
#include "platform/files.h"
#include "run/diagnostics.h"
#include "run/error_log.h"
#include "run/error_trap.h"
#include "run/run_end.h"
#include "series/catalogue.h"
#include "series/chain.h"
#include "series/choice.h"
#include "util/dates.h"
#include "util/failure_locations.h"

namespace rosta::run {

namespace {

// Keeps the separator, so a member's name can be appended directly; a bare file name gives an
// empty directory.
std::string DirectoryOf(const std::string& name) {
  return name.substr(0, name.size() - platform::LastComponent(name).size());
}

// A list of the directory: named by its file, or by its member (as the
// archive spells it) inside the directory of its archive.
model::ChosenList ListOf(const model::RunContext& run, const series::SeriesFile& file) {
  std::string firstLine = file.firstLine.value_or(std::string());
  model::ChosenList list = {file.file, {file.file}, file.file, std::move(firstLine)};
  // The name becomes that of the member, as if it lay beside its archive, while the source still
  // leads to the archive. The shown text is built before the name is moved away.
  if (!file.member.empty()) {
    std::string name = DirectoryOf(file.file) + file.member;
    list.shown = name + run.messages.Text(text::MsgFromArchive) + file.file + ')';
    list.name = std::move(name);
    list.source = {file.file, file.member, platform::Links::Followed, platform::Unpacking::Ahead,
                   file.held};
  }
  // Without a day in the catalogue, the list keeps its default day and date.
  if (file.day) {
    list.day = file.day->value;
    list.date = series::ListDateOf(file.firstLine, *file.day, series::TodayOf(run.clock.Now()));
  }
  return list;
}

// The lists the choice names, the made ones under the series' name as typed
// and the day the list made states: NODELIST.129 (NODELIST.Z22 + NODEDIFF.Z29).
model::ChosenLists ChosenListsOf(const model::RunContext& run,
                                 const series::SeriesCatalogue& catalogue,
                                 const series::PairChosen& choice) {
  const std::vector<series::SeriesFile>& files = catalogue.files;
  model::ChosenLists lists;
  lists.base = ListOf(run, files[choice.base]);
  // A previous list made before the two last steps would be written over.
  if (const auto* previous = std::get_if<series::MadeList>(&choice.previous);
      previous != nullptr && previous->step + model::kMadeListFiles.size() < choice.chain.size()) {
    // With two work files and a chain of three steps, a previous list from step 0 gives 0 + 2 < 3
    // and is held, as step 2 would reuse its file. From step 1, 1 + 2 is not below 3 and nothing
    // is held. This is settled before the loop, because MadeListSource needs it for every step.
    lists.heldStep = previous->step;
  }
  std::vector<model::ChosenList> made;
  for (std::size_t step = 0; step < choice.chain.size(); ++step) {
    const series::SeriesFile& diff = files[choice.chain[step].diff];
    std::string name = series::MadeListName(run.options.inputBase, choice.chain[step].made.value);
    // Refers into the vector that grows below, so it must be used up before the push_back. Step 0
    // names the file of the base list, an archive if it came from one.
    const std::string& from = step == 0 ? lists.base.source.file : made.back().name;
    std::string shown = name;
    shown.append(" (").append(from).append(" + ").append(diff.file).append(")");
    // Takes a copy of the name, which is moved into the made list just below.
    lists.chain.push_back({{diff.file, diff.member, platform::Links::Followed,
                            platform::Unpacking::InReads, diff.held},
                           name});
    const series::DayNumber madeDay = choice.chain[step].made;
    made.push_back(
        {std::move(name), series::MadeListSource(step, lists.heldStep), std::move(shown),
         diff.firstLineMade.value_or(std::string()), madeDay.value,
         series::ListDateOf(diff.firstLineMade, madeDay, series::TodayOf(run.clock.Now()))});
  }
  // A made list is found by its step, which is its index in made; any other by its index in the
  // catalogue.
  const auto take = [&](const series::ComparedList& compared) {
    if (const auto* madeList = std::get_if<series::MadeList>(&compared)) {
      return made[madeList->step];
    }
    return ListOf(run, files[std::get<series::CatalogueList>(compared).file]);
  };
  lists.newest = take(choice.newest);
  lists.previous = take(choice.previous);
  return lists;
}

// What keeps a file of the series from being read, as the start of its row.
std::string WhyUnreadable(const text::MessageCatalogue& messages, const series::SeriesFile& file) {
  // A problem with a message of its own wins over a recorded failure, a failure over a reason in
  // words, and the general message is left for a file with none of these.
  switch (file.problem) {
    case series::FileProblem::NoUnpacker:
      return messages.Text(text::MsgNeedsUnpacker) + file.package +
             messages.Text(text::MsgNeedsUnpackerEnd);
    case series::FileProblem::Ambiguous:
      return messages.Text(text::MsgAmbiguousArchive);
    case series::FileProblem::NameTwice:
      return messages.Text(text::MsgNameTwiceArchive);
    case series::FileProblem::SeveralLists:
      return messages.Text(text::MsgSeveralListsArchive);
    case series::FileProblem::NotRegularFile:
      return messages.Text(text::MsgNotRegularArchive);
    case series::FileProblem::OtherVolume:
      return messages.Text(text::MsgOtherVolumeArchive);
    case series::FileProblem::TooManyEntries:
      return messages.Text(text::MsgTooManyEntriesArchive);
    default:
      break;
  }
  // The run's own reason, naming what failed (an unpacker past its bound,
  // the directory unpacked to); else the system's for the file itself.
  if (file.failure.type != 0) {
    return messages.Text(text::MsgRefusedFile) + DiagnosticOf(messages, file.failure) +
           messages.Text(text::MsgRefusedFileEnd);
  }
  if (!file.reason.empty()) {
    return messages.Text(text::MsgRefusedFile) + file.reason +
           messages.Text(text::MsgRefusedFileEnd);
  }
  return messages.Text(text::MsgUnreadableArchive);
}

// The row names the file, and the members its archive is refused for.
[[noreturn]] void RefuseUnreadableFile(model::RunContext& run, const series::SeriesFile& file) {
  std::string row = WhyUnreadable(run.messages, file) + file.file;
  if (!file.members.empty()) {
    row += " (";
    for (const std::string& member : file.members) {
      row.append(member == file.members.front() ? "" : ", ").append(member);
    }
    row += ")";
  }
  platform::WriteRow(run.console, row);
  SendDiagnostic(run, row);
  AppendLogEntry(run, {"   " + row});
  EndRun();
}

std::string DateText(const model::RunContext& run, const util::ListDate& date) {
  return util::HeaderDate({date.year, date.month, date.day, 0, 0, 0}, run.messages,
                          run.messages.dateOrder);
}

// "No list of the series is dated 30 days or more before NODELIST.358
// (December 24 2026); the earliest is NODELIST.351 of December 17 2026".
[[noreturn]] void RefuseNoListOldEnough(model::RunContext& run,
                                        const series::SeriesCatalogue& catalogue,
                                        const series::NoListOldEnough& outcome) {
  const text::MessageCatalogue& messages = run.messages;
  const model::ChosenLists lists = ChosenListsOf(run, catalogue, outcome.pair);
  // Same chain and newest list, but with the earliest list in the place of the previous one, so
  // that ChosenListsOf can work out its name, even for a made list. Neither result is stored in
  // run.lists.
  series::PairChosen earliest = outcome.pair;
  earliest.previous = outcome.earliest;
  const std::string row =
      messages.Text(text::MsgNoListOldEnough) + std::to_string(run.options.sinceDays) +
      messages.Text(text::MsgDaysOrMoreBefore) + lists.newest.name + " (" +
      DateText(run, outcome.newestDate) + ")" + messages.Text(text::MsgEarliestListIs) +
      ChosenListsOf(run, catalogue, earliest).previous.name + messages.Text(text::MsgListOfDate) +
      DateText(run, outcome.earliestDate);
  platform::WriteRow(run.console, row);
  SendDiagnostic(run, row);
  AppendLogEntry(run, {"   " + row});
  EndRun();
}

}  // namespace

void FindListsWithDiffs(model::RunContext& run, const std::string& diffBase) {
  const model::RunOptions& options = run.options;
  // Raised before the catalogue is built, so no directory is searched for a base name that could
  // not be held.
  if (!options.inputBaseHeld) {
    Raise(failure_type::kBadFileName, loc::kListNodelists);
  }
  const series::SeriesCatalogue catalogue = series::CatalogueSeries(options.inputBase, diffBase);
  const series::ListChoice choice =
      series::ChooseLists(catalogue, series::TodayOf(run.clock.Now()), options.sinceDays);
  // The last branch takes whatever the others do not, and needs a PairChosen. A new kind of
  // outcome therefore needs its own branch above it.
  std::visit(
      [&](const auto& outcome) {
        using Outcome = std::decay_t<decltype(outcome)>;
        if constexpr (std::is_same_v<Outcome, series::BlockedByFile>) {
          RefuseUnreadableFile(run, catalogue.files[outcome.file]);
        } else if constexpr (std::is_same_v<Outcome, series::NoListFound>) {
          RefuseInputNotFound(run);
        } else if constexpr (std::is_same_v<Outcome, series::NoSecondList>) {
          RefuseNoSecondFile(run);
        } else if constexpr (std::is_same_v<Outcome, series::NoListOldEnough>) {
          RefuseNoListOldEnough(run, catalogue, outcome);
        } else {
          // The lists are built from copies of what the catalogue holds, which ends with this
          // function.
          run.lists = ChosenListsOf(run, catalogue, outcome);
        }
      },
      choice);
}

void FindNodelists(model::RunContext& run) {
  FindListsWithDiffs(run, series::DefaultDiffBase(run.options.inputBase));
}

void FindNodediffs(model::RunContext& run) {
  // With no series named, the lists already chosen stay as they are.
  if (!run.options.diffBase.empty()) {
    FindListsWithDiffs(run, run.options.diffBase);
  }
}

void FindListsSince(model::RunContext& run) {
  // At 0 the earlier choice stands. Otherwise the configured difference files are passed again,
  // because the choice starts afresh and would fall back to the default ones.
  if (run.options.sinceDays > 0) {
    const std::string& diffBase = run.options.diffBase;
    FindListsWithDiffs(
        run, diffBase.empty() ? series::DefaultDiffBase(run.options.inputBase) : diffBase);
  }
}

}  // namespace rosta::run

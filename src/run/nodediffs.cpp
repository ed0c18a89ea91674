/*
 * Chooses the difference files that chain from the newest list and later applies them, each result
 * being the input of the next step. The choosing writes no list: it records the steps in
 * options.nodediffs and points the newest and previous fields of the options at lists still to be
 * made. The making starts from options.diffedList, saved during the choosing, and writes into a
 * ring of work files. These are deleted last, since the lists compared are read from them.
 */
#include "run/nodediffs.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "model/line_bounds.h"
#include "model/run_state.h"
#include "platform/files.h"
#include "run/error_trap.h"
#include "run/nodelist_check.h"
#include "run/nodelist_discovery.h"
#include "util/failure_locations.h"
#include "util/nodediff.h"

namespace rosta::run {

namespace {

// The list the next diff applies to: its first line, its day and the name
// the settings screen gives its file.
struct ListInChain {
  std::optional<std::string> firstLine;  // nothing when a diff did not tell it
  int dayKey;
  std::string shownFile;
};

// Whether a diff applies to a list, and the first line of the list it makes
// when the diff tells it.
struct DiffFit {
  bool applies = false;
  std::optional<std::string> firstLineMade;
};

std::optional<std::string> FirstLineOf(const platform::TextSource& source,
                                       FailureLocation openLocation, FailureLocation location) {
  platform::TextReader list(source, openLocation);
  std::string line;
  std::optional<std::string> firstLine;
  // Any other result, as from an empty file, leaves the first line unset, and ChainDiffs then
  // tries no diff at all.
  if (list.ReadLineWithin(line, model::kMaxInputLine, location) == platform::LineRead::Line) {
    firstLine = std::move(line);
  }
  list.Close(location);
  return firstLine;
}

// A diff applies to the list whose first line its own first line repeats.
DiffFit FitOf(const platform::TextSource& diff, const std::string& firstLine) {
  platform::TextReader reader(diff, loc::kOpenNodediffHeader);
  std::string line;
  DiffFit fit;
  if (reader.ReadLineWithin(line, model::kMaxInputLine, loc::kReadNodediffHeader) ==
          platform::LineRead::Line &&
      line == firstLine) {
    // FirstLineMade reads on from where the reader stands, just past the first line, so the
    // comparison comes first and the reader stays open until here.
    fit = {true,
           util::FirstLineMade(reader, firstLine, model::kMaxInputLine, loc::kReadNodediffHeader)};
  }
  reader.Close(loc::kReadNodediffHeader);
  return fit;
}

// The diffs later than the list, earliest first, so that each week's diff is
// tried before the next.
std::vector<const NodelistPick*> LaterDiffs(const std::vector<NodelistPick>& diffs, int dayKey) {
  std::vector<const NodelistPick*> later;
  for (const NodelistPick& diff : diffs) {
    // Strictly later, so the key rises with each step: a diff cannot be applied to the list it
    // made, and the chain has to end.
    if (diff.dayKey > dayKey) {
      later.push_back(&diff);
    }
  }
  // Stable, so diffs of one day keep the order they came in, and the first that fits is taken.
  std::stable_sort(later.begin(), later.end(), [](const NodelistPick* a, const NodelistPick* b) {
    return a->dayKey < b->dayKey;
  });
  return later;
}

std::string MadeListShown(const std::string& name, const std::string& from,
                          const std::string& diffFile) {
  return name + " (" + from + " + " + diffFile + ')';
}

// Appends the diffs that chain from the list, in turn.
void ChainDiffs(model::RunOptions& options, ListInChain list, const std::string& diffBase,
                const std::vector<NodelistPick>& diffs, std::vector<std::string>& shown) {
  // Each turn adds one step or returns. The loop also ends when the diff just taken did not tell
  // the first line of its list, as nothing could be matched against it.
  while (list.firstLine) {
    const NodelistPick* applied = nullptr;
    DiffFit fit;
    for (const NodelistPick* diff : LaterDiffs(diffs, list.dayKey)) {
      fit = FitOf(SourceOf(diffBase, *diff), *list.firstLine);
      if (fit.applies) {
        applied = diff;
        break;
      }
    }
    if (applied == nullptr) {
      return;
    }
    // Swaps the stem of the diffs for that of the lists: from NODEDIFF and NODELIST, NODEDIFF.129
    // becomes NODELIST.129. This relies on ListNameOf beginning its result with diffBase.
    const std::string name =
        options.inputBase + ListNameOf(diffBase, *applied).substr(diffBase.size());
    options.nodediffs.push_back({SourceOf(diffBase, *applied), name});
    shown.push_back(MadeListShown(name, list.shownFile, FileNameOf(diffBase, *applied)));
    list = {std::move(fit.firstLineMade), applied->dayKey, name};
  }
}

// Steps wrap round the work files: with two names, steps 0, 1 and 2 would use files 0, 1 and 0, so
// a list lasts until its name comes round again.
platform::TextSource MadeList(std::size_t step) {
  return {model::kMadeListFiles[step % model::kMadeListFiles.size()], {}, platform::Links::Refused};
}

// The last list made becomes the newest, the one before it the previous.
void CompareMadeLists(model::RunOptions& options, const std::vector<std::string>& shown) {
  const std::size_t last = options.nodediffs.size() - 1;
  options.diffedName = options.inputNewest;
  options.diffedList = options.sourceNewest;
  // After one step the list the chain began with moves down to previous. After three, the lists of
  // steps 1 and 2 are compared, and that of step 0 serves just as input.
  if (last == 0) {
    options.inputPrevious = options.inputNewest;
    options.sourcePrevious = options.sourceNewest;
    options.shownPrevious = options.shownNewest;
  } else {
    options.inputPrevious = options.nodediffs[last - 1].listName;
    options.sourcePrevious = MadeList(last - 1);
    options.shownPrevious = shown[last - 1];
  }
  options.inputNewest = options.nodediffs[last].listName;
  options.sourceNewest = MadeList(last);
  options.shownNewest = shown[last];
}

}  // namespace

std::string DiffBaseOf(const model::RunOptions& options) {
  return options.diffBase.empty() ? DefaultDiffBase(options.inputBase) : options.diffBase;
}

void FindNodediffs(model::RunContext& run) {
  model::RunOptions& options = run.options;
  const std::string diffBase = DiffBaseOf(options);
  if (!diffBase.empty()) {
    // One day of the year serves both the diffs and the newest list, so that their day keys can be
    // compared.
    const int dayOfYear = DayOfYear(run.clock.Now());
    const SeriesFiles diffs = ListSeriesFiles(diffBase, dayOfYear);
    const ListInChain newest{
        FirstLineOf(options.sourceNewest, loc::kOpenNodelistHeader, loc::kReadNodelistHeader),
        DayKey(*ExtensionNumber(options.inputNewest), dayOfYear), options.sourceNewest.file};
    std::vector<std::string> shown;
    ChainDiffs(options, newest, diffBase, diffs.candidates, shown);
    if (!options.nodediffs.empty()) {
      CompareMadeLists(options, shown);
    }
  }
  // Tested after the chain, because a single list and one fitting diff already make a pair.
  if (options.inputPrevious.empty()) {
    RefuseNoSecondFile(run);
  }
}

void MakeListsFromNodediffs(model::RunContext& run) {
  const model::RunOptions& options = run.options;
  platform::TextSource old = options.diffedList;
  std::string diffFirstLine;
  for (std::size_t step = 0; step < options.nodediffs.size(); ++step) {
    const model::NodediffStep& diffStep = options.nodediffs[step];
    const platform::TextSource made = MadeList(step);
    // From this step on the name has been used before. The list under it has already served as
    // input, so it makes way for the new file.
    if (step >= model::kMadeListFiles.size()) {
      platform::DeleteFile(made.file, loc::kDeleteMadeList);
    }
    // Stays set while the diff is being applied, so a failure in that span leaves the diff's name
    // in the state. The CRC check below runs with it cleared.
    run.state.nodediffApplied = diffStep.diff.file;
    platform::TextReader oldList(old, loc::kOpenNodediffFiles);
    platform::TextReader diff(diffStep.diff, loc::kOpenNodediffFiles);
    diff.ReadLineWithin(diffFirstLine, model::kMaxInputLine, loc::kApplyNodediff);
    platform::TextWriter madeList(made.file, platform::WriteMode::CreateNew,
                                  loc::kOpenNodediffFiles, platform::Links::Refused);
    util::ApplyNodediff(oldList, diff, madeList, model::kMaxInputLine, loc::kApplyNodediff);
    madeList.Close(loc::kCloseNodediffFiles);
    diff.Close(loc::kCloseNodediffFiles);
    oldList.Close(loc::kCloseNodediffFiles);
    run.state.nodediffApplied.clear();
    CheckListCrc(run, diffStep.listName, made);
    old = made;
  }
}

void DeleteMadeLists(const model::RunContext& run) {
  const std::size_t made = std::min(run.options.nodediffs.size(), model::kMadeListFiles.size());
  for (std::size_t step = 0; step < made; ++step) {
    platform::DeleteFile(model::kMadeListFiles[step], loc::kDeleteMadeList);
  }
}

}  // namespace rosta::run

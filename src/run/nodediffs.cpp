#include "run/nodediffs.h"

#include <algorithm>
#include <string>

#include "model/line_bounds.h"
#include "model/run_state.h"
#include "platform/archive_reader.h"
#include "platform/files.h"
#include "run/nodelist_check.h"
#include "run/nodelist_discovery.h"
#include "util/failure_locations.h"
#include "util/nodediff.h"

namespace rosta::run {

platform::TextSource MadeListSource(std::size_t step) {
  return {model::kMadeListFiles[step % model::kMadeListFiles.size()], {}, platform::Links::Refused};
}

void FindNodediffs(model::RunContext& run) {
  if (!run.options.diffBase.empty()) {
    FindListsWithDiffs(run, run.options.diffBase);
  }
}

void MakeListsFromNodediffs(model::RunContext& run) {
  const model::ChosenLists& lists = run.lists;
  platform::TextSource old = lists.base.source;
  std::string diffFirstLine;
  for (std::size_t step = 0; step < lists.chain.size(); ++step) {
    const model::NodediffStep& diffStep = lists.chain[step];
    const platform::TextSource made = MadeListSource(step);
    if (step >= model::kMadeListFiles.size()) {
      platform::DeleteFile(made.file, loc::kDeleteMadeList);
    }
    run.state.nodediffApplied = diffStep.diff.file;
    platform::TextReader oldList(old, loc::kOpenNodediffFiles);
    platform::TextReader diff(diffStep.diff, loc::kOpenNodediffFiles);
    diff.ReadLineWithin(diffFirstLine, model::kMaxInputLine, loc::kApplyNodediff);
    platform::TextWriter madeList(made.file, platform::WriteMode::CreateNew,
                                  loc::kOpenNodediffFiles, platform::Links::Refused);
    util::ApplyNodediff(oldList, diff, madeList, model::kMaxInputLine, platform::kMaxMemberSize,
                        loc::kApplyNodediff);
    madeList.Close(loc::kCloseNodediffFiles);
    diff.Close(loc::kCloseNodediffFiles);
    oldList.Close(loc::kCloseNodediffFiles);
    run.state.nodediffApplied.clear();
    CheckListCrc(run, diffStep.listName, made);
    old = made;
  }
}

void DeleteMadeLists(const model::RunContext& run) {
  const std::size_t made = std::min(run.lists.chain.size(), model::kMadeListFiles.size());
  for (std::size_t step = 0; step < made; ++step) {
    platform::DeleteFile(model::kMadeListFiles[step], loc::kDeleteMadeList);
  }
}

}  // namespace rosta::run

#include "series/chain.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "model/line_bounds.h"
#include "model/run_state.h"
#include "platform/archive_reader.h"
#include "platform/console.h"
#include "platform/dos_names.h"
#include "platform/files.h"
#include "platform/held_work_file.h"
#include "util/failure_locations.h"
#include "util/nodediff.h"
#include "util/text_ops.h"

namespace rosta::series {

namespace {

// The list a difference file was applied to, named `oldName` when its CRC is
// checked here, then the list it made.
std::optional<DamagedList> DamageOfApplied(const model::RunOptions& options,
                                           const std::string* oldName, const std::string& madeName,
                                           const util::AppliedLists& lists) {
  if (oldName != nullptr) {
    if (auto damaged =
            DamageOf(options, *oldName, CrcsOf(lists.oldFirstLine, lists.oldRest.Value()))) {
      return damaged;
    }
  }
  return DamageOf(options, madeName, CrcsOf(lists.madeFirstLine, lists.madeRest.Value()));
}

}  // namespace

namespace {

// The place of a step among those that take the files in turn.
std::size_t TurnOf(std::size_t step, std::optional<std::size_t> heldStep) {
  return heldStep && step > *heldStep ? step - 1 : step;
}

}  // namespace

platform::TextSource MadeListSource(std::size_t step, std::optional<std::size_t> heldStep) {
  if (step == heldStep) {
    return {model::kHeldMadeListFile, {}, platform::Links::Refused};
  }
  return {model::kMadeListFiles[TurnOf(step, heldStep) % model::kMadeListFiles.size()],
          {},
          platform::Links::Refused};
}

bool MadeByChain(const model::ChosenList& list) {
  return list.source.file == model::kHeldMadeListFile ||
         std::ranges::find(model::kMadeListFiles, list.source.file) != model::kMadeListFiles.end();
}

std::optional<DamagedList> MakeListsFromNodediffs(model::RunContext& run) {
  const model::ChosenLists& lists = run.lists;
  platform::TextSource old = lists.base.source;
  std::string diffFirstLine;
  for (std::size_t step = 0; step < lists.chain.size(); ++step) {
    const model::NodediffStep& diffStep = lists.chain[step];
    const platform::TextSource made = MadeListSource(step, lists.heldStep);
    if (step != lists.heldStep && TurnOf(step, lists.heldStep) >= model::kMadeListFiles.size()) {
      platform::DeleteFile(made.file, loc::kDeleteMadeList);
    }
    run.state.nodediffApplied = diffStep.diff.file;
    platform::TextReader oldList(old, loc::kOpenNodediffFiles);
    platform::TextReader diff(diffStep.diff, loc::kOpenNodediffFiles);
    diff.ReadLineWithin(diffFirstLine, model::kMaxInputLine, loc::kApplyNodediff);
    platform::TextWriter madeList(made.file, platform::WriteMode::CreateNew,
                                  loc::kOpenNodediffFiles, platform::Links::Refused);
    util::AppliedLists applied;
    util::ApplyNodediff(oldList, diff, madeList, model::kMaxInputLine, platform::kMaxMemberSize,
                        loc::kApplyNodediff, &applied);
    madeList.Close(loc::kCloseNodediffFiles);
    diff.Close(loc::kCloseNodediffFiles);
    oldList.Close(loc::kCloseNodediffFiles);
    run.state.nodediffApplied.clear();
    // The lists made were checked as they were written; the one the chain
    // starts from is checked as the first diff reads it.
    if (auto damaged = DamageOfApplied(run.options, step == 0 ? &lists.base.name : nullptr,
                                       diffStep.listName, applied)) {
      return damaged;
    }
    old = made;
  }
  return std::nullopt;
}

namespace {

constexpr const char* kKeptListWorkFile = "KEEPLIST.WRK";

// The made list copied byte for byte to the work file.
void CopyList(const platform::TextSource& made, const platform::HeldWorkFile& copy) {
  platform::TextReader from(made, loc::kWriteKeptList);
  platform::TextWriter to(copy.WritingFd(loc::kWriteKeptList), loc::kWriteKeptList,
                          copy.HostPath());
  for (std::string_view bytes = from.ReadBytes(loc::kWriteKeptList); !bytes.empty();
       bytes = from.ReadBytes(loc::kWriteKeptList)) {
    to.WriteBytes(bytes, loc::kWriteKeptList);
  }
  to.Sync(loc::kWriteKeptList);
  to.Close(loc::kWriteKeptList);
  from.Close(loc::kWriteKeptList);
}

// The report is written after the list is kept: under the list's name, in
// any letter case, it would be written into the list.
bool IsTheReportsName(const model::RunContext& run, const std::string& name) {
  return util::UpperCaseAscii(platform::ResolveHostPath(run.options.outputName)) ==
         util::UpperCaseAscii(platform::ResolveHostPath(name));
}

bool KeepCopy(const model::ChosenList& newest, const std::string& copy) {
  const platform::HeldWorkFile held(copy, loc::kWriteKeptList);
  CopyList(newest.source, held);
  return ListCrcHolds({copy, {}, platform::Links::Refused}) &&
         platform::LinkNewName(copy, newest.name, loc::kNameKeptList);
}

}  // namespace

void KeepNewestMadeList(model::RunContext& run) {
  if (!run.options.keepMadeList || run.lists.chain.empty()) {
    return;
  }
  const model::ChosenList& newest = run.lists.newest;
  const std::string copy =
      newest.name.substr(0, newest.name.size() - platform::LastComponent(newest.name).size()) +
      kKeptListWorkFile;
  if (IsTheReportsName(run, newest.name)) {
    platform::WriteRow(run.console, run.messages.Text(text::MsgNotKept) + newest.name);
    return;
  }
  // The work file goes however the keeping ends; the list kept stays even
  // when a later step fails the run: it is whole, checked by its CRC, and
  // the settings screen said it would be kept.
  if (!KeepCopy(newest, copy)) {
    platform::WriteRow(run.console, run.messages.Text(text::MsgNotKept) + newest.name);
  }
}

void DeleteMadeLists(const model::RunContext& run) {
  const std::optional<std::size_t> held = run.lists.heldStep;
  const std::size_t inTurn = run.lists.chain.size() - (held ? 1 : 0);
  for (std::size_t turn = 0; turn < std::min(inTurn, model::kMadeListFiles.size()); ++turn) {
    platform::DeleteFile(model::kMadeListFiles[turn], loc::kDeleteMadeList);
  }
  if (held) {
    platform::DeleteFile(model::kHeldMadeListFile, loc::kDeleteMadeList);
  }
}

}  // namespace rosta::series

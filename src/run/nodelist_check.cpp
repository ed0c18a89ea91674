/*
 * Makes and converts the two lists compared, and ends the run at the first whose stated CRC does
 * not match. Damage is found either while the chain makes its lists or as a conversion ends. Both
 * paths meet in RefuseDamagedNodelist, which does not return, so code after a check can rely on an
 * accepted list.
 */
#include "run/nodelist_check.h"

#include <functional>
#include <optional>
#include <string>

#include "convert/convert_nodelist.h"
#include "platform/console.h"
#include "run/diagnostics.h"
#include "run/error_log.h"
#include "run/run_end.h"
#include "series/chain.h"
#include "util/text_ops.h"

namespace rosta::run {

namespace {

void MakeCheckedLists(model::RunContext& run) {
  if (const auto damaged = series::MakeListsFromNodediffs(run)) {
    RefuseDamagedNodelist(run, *damaged);
  }
}

void ConvertChecked(model::RunContext& run, const std::function<void()>& beforeNewest) {
  std::optional<series::DamagedList> damaged;
  // File number 1 is the newest list and the other the previous; number - 1 picks the CRC its
  // conversion left in the state.
  const auto accepted = [&run, &damaged](int fileNumber) {
    const model::ChosenList& list = fileNumber == 1 ? run.lists.newest : run.lists.previous;
    damaged = series::DamageOf(run.options, list.name, run.state.convertedCrcs[fileNumber - 1]);
    return !damaged;
  };
  if (!convert::ConvertBothNodelists(run, accepted, convert::ConversionThreads::kAsWorthIt,
                                     beforeNewest)) {
    // Relies on a false result meaning that accepted refused a list, since that is what fills
    // damaged.
    RefuseDamagedNodelist(run, *damaged);
  }
}

}  // namespace

void ConvertCheckedNodelists(model::RunContext& run) {
  ConvertChecked(run, {});
}

void MakeAndConvertCheckedLists(model::RunContext& run) {
  const auto makeLists = [&run] {
    MakeCheckedLists(run);
    series::KeepNewestMadeList(run);
  };
  // A previous list made by the chain has no file to convert until the chain has run, so here
  // everything is made first.
  if (series::MadeByChain(run.lists.previous)) {
    makeLists();
    ConvertChecked(run, {});
  } else {
    ConvertChecked(run, makeLists);
  }
}

void RefuseDamagedNodelist(model::RunContext& run, const series::DamagedList& list) {
  if (run.console.Column() > 1) {
    run.console.EndRow();  // a row of its own, after the row the read left
  }
  const text::MessageCatalogue& messages = run.messages;
  const std::string crcs = messages.Text(text::MsgCrcStated) + ' ' + list.stated.digits + ' ' +
                           messages.Text(text::MsgCrcExpected) + util::ConsoleNumber(list.found) +
                           messages.Text(text::MsgCrcFound);
  const std::string row = messages.Text(text::MsgDamagedNodelist) + list.name + crcs;
  platform::WriteRow(run.console, row);
  SendDiagnostic(run, row);
  AppendLogEntry(run, {messages.Text(text::LogDamagedNodelist) + list.name + crcs});
  EndRun();
}

}  // namespace rosta::run

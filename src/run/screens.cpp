/*
 * Lays out text from the message catalogue and values from the run on `run.console`, one row at a
 * time. The settings screen only reads the context, so it has to come after the settings are
 * completed and the lists chosen; `RunPhases` also sets the console's quiet state before it. The
 * usage screen is an exit path: it ends by throwing `RunEnd`, which `RunAndTrap` turns into the
 * exit status.
 */
#include "run/screens.h"

#include <string>
#include <vector>

#include "model/columns.h"
#include "model/switches.h"
#include "platform/dos_names.h"
#include "platform/files.h"
#include "run/run_end.h"

namespace rosta::run {

namespace {

// Values start at a fixed column because the labels before them come from the catalogue and can
// differ in length.
constexpr int kFileNameColumn = 25;
constexpr int kColumnNameColumn = 20;

using platform::WriteRow;

void WriteRows(platform::Console& console, const std::vector<std::string>& rows) {
  for (const std::string& row : rows) {
    WriteRow(console, row);
  }
}

void ShowBanner(const model::RunContext& run) {
  WriteRow(run.console, run.messages.Text(text::MsgBannerTitle));
  run.console.EndRow();
  WriteRow(run.console, run.messages.Text(text::MsgBannerSubtitle));
  run.console.EndRow();
}

void ShowFileNames(const model::RunContext& run) {
  platform::Console& console = run.console;
  console.Write(run.messages.Text(text::MsgInputFiles));
  platform::GoToColumn(console, kFileNameColumn);
  WriteRow(console, run.lists.newest.shown);
  platform::GoToColumn(console, kFileNameColumn);
  WriteRow(console, run.lists.previous.shown);
  console.Write(run.messages.Text(text::MsgOutputFile));
  platform::GoToColumn(console, kFileNameColumn);
  // Standard output is no file on disk, so its name is shown as given instead of being looked up
  // in `run.names`.
  WriteRow(console, platform::NamesStandardOutput(run.options.outputName)
                        ? run.options.outputName
                        : run.names.NameAsShown(run.options.outputName));
}

void ShowSettingNotices(const model::RunContext& run) {
  for (const model::Switch& entry : model::kSwitches) {
    // `setting` is a pointer to a member of the options, so one loop over the table covers each
    // switch; one that is off or has no notice leaves no blank row.
    if (entry.notice == model::kNoMessage || !(run.options.*entry.setting)) {
      continue;
    }
    run.console.Write(run.messages.Text(entry.notice));
    // The net notice holds the net between its two texts.
    if (entry.setting == &model::RunOptions::netFilterOn) {
      run.console.Write(run.options.netFilter);
      run.console.Write(run.messages.Text(text::MsgNetOnlyEnd));
    }
    run.console.EndRow();
  }
}

// Every column letter after the slash is named, twice if given twice; other
// characters are skipped. The names line up at one column.
void ShowColumnOrder(const model::RunContext& run) {
  run.console.Write(run.messages.Text(text::MsgOutputOrder));
  // Without this row end, the first column name stands on the heading's own row.
  if (run.messages.endRowAfterOutputOrder) {
    run.console.EndRow();
  }
  for (const char letter : model::ColumnLetters(run.options.columnOrder)) {
    if (const model::Column* column = model::ColumnOfLetter(letter)) {
      platform::GoToColumn(run.console, kColumnNameColumn);
      WriteRow(run.console, run.messages.Text(column->name));
    }
  }
}

}  // namespace

void ShowSettingsScreen(const model::RunContext& run) {
  run.console.ClearScreen();
  ShowBanner(run);
  ShowFileNames(run);
  run.console.EndRow();
  ShowSettingNotices(run);
  run.console.EndRow();
  ShowColumnOrder(run);
  if (run.options.overwriteOutput) {
    WriteRow(run.console, run.messages.Text(text::MsgOverwrite));
  }
  // With an empty chain no nodediff was applied, so there is no made list whose name could be
  // shown.
  if (run.options.keepMadeList && !run.lists.chain.empty()) {
    WriteRow(run.console, run.messages.Text(text::MsgKeptAs) + run.lists.newest.name);
  }
  run.console.EndRow();
}

void ShowUsageScreen(model::RunContext& run) {
  run.console.EndRow();
  WriteRows(run.console, run.messages.usageRows);
  if (run.console.WaitForKey() != platform::Key::Escape) {
    WriteRows(run.console, run.messages.optionRows);
    run.console.EndRow();
  }
  // Throws with status 1, which `StatusForScripts` turns into 2 when the script asked for statuses
  // by changes.
  EndRun();
}

}  // namespace rosta::run

// A run of one edition on a screen model and a fixed clock (March 07 1997,
// 09:05:41) in a fresh current directory, with the work files written and
// read as lists of lines, for the tests of the comparison, the sort and the
// report.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "model/run_context.h"
#include "support/fixed_clock.h"
#include "support/screen_model.h"
#include "support/temp_dir.h"
#include "support/test_files.h"
#include "support/texts.h"
#include "text/messages.h"

namespace rosta::compare {

using Lines = std::vector<std::string>;

struct CompareRun {
  explicit CompareRun(const text::MessageCatalogue& messages = text::EnglishCatalogue())
      : run(screen, clock, messages) {
    run.blockA = model::MakeBlockTable();
    run.blockB = model::MakeBlockTable();
  }

  testing::TempDir directory;
  platform::ScreenModel screen;
  testing::FixedClock clock{{1997, 3, 7, 9, 5, 41}};
  model::RunContext run;
};

inline void WriteLines(const std::string& name, const Lines& lines) {
  testing::WriteFileBytes(name, testing::CrLfLines(lines));
}

using testing::ReadCrLfLines;

inline bool TableIsEmpty(const model::BlockTable& table) {
  return std::all_of(table.begin(), table.end(), [](const std::string& e) { return e.empty(); });
}

using testing::Cp850;

// The rows of a screen that begin with a text.
inline Lines RowsBeginning(const platform::ScreenModel& screen, std::string_view prefix) {
  Lines rows;
  for (const std::string& row : screen.Rows()) {
    if (row.starts_with(prefix)) {
      rows.push_back(row);
    }
  }
  return rows;
}

}  // namespace rosta::compare

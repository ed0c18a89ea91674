// What the conversion tests share: running lines through the classification
// into a real work file and reading back what it holds, and catching the
// failure a step raises.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "convert/classify_line.h"
#include "model/run_options.h"
#include "platform/files.h"
#include "support/failure_of.h"
#include "support/test_files.h"

namespace rosta::convert {

inline constexpr const char* kTestWorkFile = "TEMP01.WRK";

// Options whose listing line is the bare address and one blank, so that
// position and filter tests read as addresses.
inline model::RunOptions AddressOnlyOptions() {
  model::RunOptions options;
  options.columnOrder = "/A";
  options.addressWidth = 0;
  return options;
}

using testing::FailureOf;

// The lines of a list, each followed by the line end.
inline std::string JoinedLines(const std::vector<std::string>& lines, std::string_view lineEnd) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line;
    bytes += lineEnd;
  }
  return bytes;
}

inline std::vector<std::string> ReadWorkFile() {
  return testing::ReadAllLines(kTestWorkFile);
}

// Classifies each line in turn with a work file open, then gives the lines
// that the work file holds. Must run inside a testing::TempDir.
inline std::vector<std::string> ConvertLines(const std::vector<std::string>& lines,
                                             const model::RunOptions& options,
                                             model::NetPosition& position) {
  {
    platform::TextWriter workFile(kTestWorkFile, platform::WriteMode::Create, 1);
    Conversion conversion(options, position, workFile);
    for (const std::string& line : lines) {
      ClassifyLine(line, conversion);
    }
    workFile.Close(3);
  }
  return ReadWorkFile();
}

}  // namespace rosta::convert

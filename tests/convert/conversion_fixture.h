// What the conversion tests share: running lines through the classification
// into a real work file and reading back what it holds, and catching the
// failure a step raises.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "convert/classify_line.h"
#include "model/run_options.h"
#include "platform/failure.h"
#include "platform/files.h"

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

inline std::vector<std::string> ReadWorkFile() {
  platform::TextReader reader(kTestWorkFile, 1);
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line, 2)) {
    lines.push_back(line);
  }
  return lines;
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

// The failure a step raises, if any.
inline std::optional<Failure> FailureOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const Failure& failure) {
    return failure;
  }
  return std::nullopt;
}

}  // namespace rosta::convert

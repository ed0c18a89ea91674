// Arbitrary bytes as a nodelist under settings drawn from the same bytes, as
// fuzz_input.h reads them: every line is read by the file reading rules and
// classified, and each outcome must be an answer or a Failure of the
// conversion's own steps, and every line of the work file a well-formed
// listing line. Anything else stops the fuzzer.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "convert/classify_line.h"
#include "fuzz_input.h"
#include "model/columns.h"
#include "model/run_options.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "scratch_file.h"
#include "util/failure_locations.h"

namespace {

using rosta::Failure;
using rosta::convert::ClassifyLine;
using rosta::convert::Conversion;
using rosta::model::Column;
using rosta::model::ColumnField;
using rosta::model::ColumnOfLetter;
using rosta::model::NetPosition;
using rosta::model::RunOptions;

constexpr std::array kKeywords{",",    "Hold",   "Hub",  "Host", "Pvt",
                               "Down", "Region", "Zone", "Point"};
constexpr std::array kConversionSteps{
    rosta::loc::kRemoveHub,   rosta::loc::kRemoveHost,        rosta::loc::kRemovePvt,
    rosta::loc::kRemoveDown,  rosta::loc::kRemoveRegion,      rosta::loc::kRemoveZone,
    rosta::loc::kRemoveHold,  rosta::loc::kRemovePoint,       rosta::loc::kCutPvtName,
    rosta::loc::kCutDownName, rosta::loc::kCutHoldName,       rosta::loc::kCutLocation,
    rosta::loc::kCutOperator, rosta::loc::kCutTelephone,      rosta::loc::kCutEntryName,
    rosta::loc::kTakeField,   rosta::loc::kListingLineTooLong};
constexpr std::array<std::string_view, 3> kMarkers{" FAX", " QWK", " PLK"};

[[noreturn]] void Fault(const char* what, std::string_view line) {
  std::fprintf(stderr, "conversion fault: %s\nline: [%.*s]\n", what, static_cast<int>(line.size()),
               line.data());
  std::abort();
}

bool KnownKind(std::string_view line) {
  return line.starts_with(';') || std::any_of(kKeywords.begin(), kKeywords.end(),
                                              [&](auto word) { return line.starts_with(word); });
}

void TakeExactly(std::string_view& rest, std::size_t length, std::string_view line) {
  if (rest.size() < length + 1 || rest[length] != ' ') {
    Fault("a column is not its width and a blank", line);
  }
  rest.remove_prefix(length + 1);
}

void CheckSpeedColumn(std::string_view& rest, std::string_view line) {
  static constexpr std::array<std::string_view, 10> kSpeeds{"1200", "2400", "4800", "9600", "14.4",
                                                            "16.8", "19.2", "21.6", "28.8", "33.6"};
  const bool shown = std::any_of(kSpeeds.begin(), kSpeeds.end(),
                                 [&](auto speed) { return rest.starts_with(speed); });
  TakeExactly(rest, shown ? 4 : 0, line);
}

// After the columns come only the service markers, each at most once and in
// their order, and none when they are skipped.
void CheckMarkers(std::string_view rest, const RunOptions& options, std::string_view line) {
  if (options.skipSpecialFlags && !rest.empty()) {
    Fault("service markers despite skipSpecialFlags", line);
  }
  for (std::string_view marker : kMarkers) {
    if (rest.starts_with(marker)) {
      rest.remove_prefix(marker.size());
    }
  }
  if (!rest.empty()) {
    Fault("the line ends with something other than the service markers", line);
  }
}

bool ShowsAddress(std::string_view letters) {
  return std::any_of(letters.begin(), letters.end(), [](char letter) {
    const Column* column = ColumnOfLetter(letter);
    return column != nullptr && column->field == ColumnField::kAddress;
  });
}

// Every column has its width and one blank; only the address may be longer,
// so a line with an address column is checked for its least length only.
void CheckListingLine(std::string_view line, const RunOptions& options) {
  if (line.find_first_of("\r\n") != std::string_view::npos) {
    Fault("a listing line holds a line end", line);
  }
  const std::string_view letters = rosta::model::ColumnLetters(options.columnOrder);
  if (ShowsAddress(letters)) {
    const std::size_t least = static_cast<std::size_t>(std::max<int>(options.addressWidth, 0)) + 1;
    if (line.size() < least) {
      Fault("a line is shorter than its address column", line);
    }
    return;
  }
  std::string_view rest = line;
  for (const char letter : letters) {
    const Column* column = ColumnOfLetter(letter);
    if (column == nullptr) {
      continue;
    }
    // The one column without a width is the speed's.
    if (column->width == nullptr) {
      CheckSpeedColumn(rest, line);
    } else {
      TakeExactly(rest, static_cast<std::size_t>(options.*column->width), line);
    }
  }
  CheckMarkers(rest, options, line);
}

void CheckFailure(const Failure& failure, std::string_view line) {
  if (failure.type != rosta::failure_type::kImpossibleLength ||
      std::find(kConversionSteps.begin(), kConversionSteps.end(), failure.location) ==
          kConversionSteps.end()) {
    Fault("a failure that is not one of the conversion's own", line);
  }
}

void ClassifyAndCheck(std::string_view line, Conversion& conversion) {
  bool recognised = false;
  try {
    recognised = ClassifyLine(line, conversion);
  } catch (const Failure& failure) {
    CheckFailure(failure, line);
    return;
  }
  if (recognised != KnownKind(line)) {
    Fault("the line was recognised wrongly", line);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<rosta::fuzz::FuzzInput> input = rosta::fuzz::ReadFuzzInput(data, size);
  if (!input) {
    return -1;
  }
  static const ScratchFile nodelistFile("nodelist");
  static const ScratchFile workFileName("work");
  const RunOptions& options = input->options;

  NetPosition position;
  std::string line;
  {
    rosta::platform::TextWriter workFile(workFileName.Name(), rosta::platform::WriteMode::Create,
                                         1);
    Conversion conversion(options, position, workFile);
    rosta::platform::TextReader reader(nodelistFile.Write(input->nodelist), 2);
    while (!reader.AtEnd(3)) {
      reader.ReadLine(line, 4);
      if (!line.empty()) {
        ClassifyAndCheck(line, conversion);
      }
    }
    reader.Close(5);
    workFile.Close(6);
  }
  // Split at CR LF only, so that a line end inside a listing line shows.
  const std::string listing = workFileName.Read();
  for (std::size_t begin = 0; begin < listing.size();) {
    const std::size_t end = listing.find("\r\n", begin);
    if (end == std::string::npos) {
      Fault("the work file does not end with CR LF", listing.substr(begin));
    }
    CheckListingLine(std::string_view(listing).substr(begin, end - begin), options);
    begin = end + 2;
  }
  return 0;
}

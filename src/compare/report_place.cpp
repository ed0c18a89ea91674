/*
 * Checks the report's place before the report is opened: first that it can be written, then
 * whether appending would mix encodings or forms. Both mix checks return None without reading the
 * file when nothing is appended.
 */
#include "compare/report_place.h"

#include "platform/files.h"
#include "util/failure_locations.h"

namespace rosta::compare {

void CheckReportPlace(const model::RunOptions& options, platform::NameListing& names) {
  // Comes first, so that a name that is not held is never looked up.
  if (!options.outputNameHeld) {
    Raise(failure_type::kBadFileName, loc::kOpenReport);
  }
  if (!platform::NamesStandardOutput(options.outputName)) {
    platform::CheckWritable(names, options.outputName, loc::kOpenReport);
  }
}

namespace {

// Nothing is appended to where the report is written to the output.
bool AppendsToReport(const model::RunOptions& options) {
  return !options.overwriteOutput && !platform::NamesStandardOutput(options.outputName);
}

constexpr char kJsonLinesStart = '{';

}  // namespace

EncodingMix ReportEncodingMix(const model::RunOptions& options, platform::NameListing& names) {
  if (!AppendsToReport(options)) {
    return EncodingMix::None;
  }
  // JSON Lines are UTF-8 whatever UTF8 says.
  const bool utf8 = options.utf8Report || options.jsonReport;
  const auto held =
      platform::EncodingOfFile(names, options.outputName, loc::kReadReportForEncoding);
  // The one encoding that clashes: a UTF-8 run looks for Cp850, and any other answer, or none,
  // gives None.
  const platform::TextEncoding other =
      utf8 ? platform::TextEncoding::Cp850 : platform::TextEncoding::Utf8;
  if (held != other) {
    return EncodingMix::None;
  }
  return utf8 ? EncodingMix::Utf8IntoCp850 : EncodingMix::Cp850IntoUtf8;
}

FormMix ReportFormMix(const model::RunOptions& options, platform::NameListing& names) {
  if (!AppendsToReport(options)) {
    return FormMix::None;
  }
  const auto first =
      platform::FirstByteOfFile(names, options.outputName, loc::kReadReportForEncoding);
  // `first` is tested before it is dereferenced. A report starting with "{" and a text run compare
  // true with false, which gives TextIntoJson.
  if (!first || (*first == kJsonLinesStart) == options.jsonReport) {
    return FormMix::None;
  }
  return options.jsonReport ? FormMix::JsonIntoText : FormMix::TextIntoJson;
}

}  // namespace rosta::compare

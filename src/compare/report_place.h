// The report's place, checked before the conversion: a report that could not
// be written fails the run at once, not after both nodelists were converted.
#pragma once

#include "model/run_options.h"
#include "platform/dos_names.h"

namespace rosta::compare {

// Fails at 7500, with the type the opening of the report would have had, when
// the report can be neither appended to nor created: a missing directory, a
// directory of that name, a file or directory that may not be written, a name
// that code page 850 cannot hold. Creates and changes nothing. The report's
// name is looked up in the run's listing of its directory, as are those of
// the two checks below.
void CheckReportPlace(const model::RunOptions& options, platform::NameListing& names);

// What appending this run's report would mix into the text the report holds:
// UTF-8 into code page 850 or the other way round. Nothing is mixed into a
// report written anew, one that does not exist yet, one of ASCII alone (either
// encoding), or one that is no regular file. Reads the report, failing at
// 7495; changes nothing.
enum class EncodingMix { None, Utf8IntoCp850, Cp850IntoUtf8 };
EncodingMix ReportEncodingMix(const model::RunOptions& options, platform::NameListing& names);

// What appending this run's report would mix into the report it holds: JSON
// Lines into a text report or a text report into JSON Lines. JSON Lines
// begin with "{", a text report with a blank line. Nothing is mixed into a
// report written anew, one that does not exist yet or is empty, or one that
// is no regular file. Reads the report's first byte, failing at 7495;
// changes nothing.
enum class FormMix { None, JsonIntoText, TextIntoJson };
FormMix ReportFormMix(const model::RunOptions& options, platform::NameListing& names);

}  // namespace rosta::compare

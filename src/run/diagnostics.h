// What went wrong and why, in words: a row under the rows a refusal or a
// failure shows, naming the file and the reason ("OUT.TXT: no such
// directory"), and the same line on standard error for whoever reads what a
// batch run leaves there ("rosta: OUT.TXT: no such directory").
#pragma once

#include <string>
#include <string_view>

#include "model/run_context.h"
#include "platform/failure.h"

namespace rosta::run {

// "OUT.TXT: no such directory", with the edition's separator.
std::string FileAndReason(const text::MessageCatalogue& messages, std::string_view file,
                          std::string_view reason);
// The reason of a kind of failure, in words.
const std::string& ReasonOf(const text::MessageCatalogue& messages, FailureType type);
// The failure's file and reason, or the reason alone when no file is known.
std::string DiagnosticOf(const text::MessageCatalogue& messages, const Failure& failure);

// Shows the diagnostic as a row, and sends it to standard error.
void ShowDiagnostic(const model::RunContext& run, std::string_view diagnostic);
// Sends to standard error only, for a path whose rows already say it all.
void SendDiagnostic(const model::RunContext& run, std::string_view diagnostic);

}  // namespace rosta::run

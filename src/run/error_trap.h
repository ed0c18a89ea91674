// The error trap: one place that decides what every failure of the run does,
// and the refusal paths that end a run with their own messages. The closing
// steps of the report that it passes over do so where they fail
// (model/pass_over.h), so their failures never come here.
#pragma once

#include <exception>
#include <string>

#include "model/run_context.h"
#include "platform/failure.h"

namespace rosta::run {

// EndQuietly: the reader of the report stopped reading, and the run ends as
// a pipe ends a program, nothing shown and nothing logged.
enum class TrapOutcome { EndRun, ShowProcessingTime, EndQuietly };

// Shows and logs the failure as the trap decides, and says how the run goes
// on. A failure while the trap is busy ends the run at once.
TrapOutcome HandleFailure(model::RunContext& run, const Failure& failure);

// The failure a standard exception stands for, at no named step: memory
// running out, or any other an unexpected fault of the program.
Failure FailureOfException(const std::exception& exception);

// "Type 53 error found at location 1070 ", in the edition's words.
std::string FailureLine(const text::MessageCatalogue& messages, const Failure& failure);

[[noreturn]] void RefuseInputNotFound(model::RunContext& run);
[[noreturn]] void RefuseNoSecondFile(model::RunContext& run);
// A report named *.WRK, and one that is another file of the run under any
// name: the same rows and entry, each with its reason.
[[noreturn]] void RefuseOutputName(model::RunContext& run);
[[noreturn]] void RefuseReportThatIsFileOfTheRun(model::RunContext& run);

}  // namespace rosta::run

/*
 * Turns a failure into words and sends them out. DiagnosticOf picks the reason, taking it from
 * ReasonOf when the failure brings none, and has FileAndReason put the file in front when there is
 * one. The finished text then goes to ShowDiagnostic or SendDiagnostic, which write through the
 * run's console and keep no state here.
 */
#include "run/diagnostics.h"

#include <array>
#include <utility>

#include "platform/console.h"

namespace rosta::run {

namespace {

using namespace failure_type;

// Searched from the top by ReasonOf, so a type listed twice would get its first reason. A type
// without an entry still gets words, the general ones for other host errors.
constexpr auto kReasons = std::to_array<std::pair<FailureType, text::MsgId>>({
    {kImpossibleLength, text::MsgReasonImpossibleLength},
    {kOutOfMemory, text::MsgReasonOutOfMemory},
    {kFileNotFound, text::MsgReasonFileNotFound},
    {kDiskFull, text::MsgReasonDiskFull},
    {kReadPastEnd, text::MsgReasonReadPastEnd},
    {kBadFileName, text::MsgReasonBadFileName},
    {kTooManyFiles, text::MsgReasonTooManyFiles},
    {kNoSuchDrive, text::MsgReasonNoSuchDevice},
    {kWriteProtected, text::MsgReasonWriteProtected},
    {kDriveNotReady, text::MsgReasonNotReady},
    {kCrossDeviceRename, text::MsgReasonCrossDevice},
    {kAccessDenied, text::MsgReasonAccessDenied},
    {kPathNotFound, text::MsgReasonPathNotFound},
    {kDeviceError, text::MsgReasonDeviceError},
    {kFileInUse, text::MsgReasonFileInUse},
    {kTooManyLinks, text::MsgReasonTooManyLinks},
    {kDamagedArchive, text::MsgReasonDamagedArchive},
    {kBadNodediff, text::MsgReasonBadNodediff},
    {kProgramFault, text::MsgReasonProgramFault},
    {kUnpackerTimedOut, text::MsgReasonUnpackerTimedOut},
    {kTooManyEntries, text::MsgReasonTooManyEntries},
    {kNoReader, text::MsgReasonNoReader},
    {kNotRegularFile, text::MsgReasonNotRegularFile},
    {kListTooLarge, text::MsgReasonListTooLarge},
});

}  // namespace

std::string FileAndReason(const text::MessageCatalogue& messages, std::string_view file,
                          std::string_view reason) {
  std::string line(file);
  line += messages.Text(text::MsgNameSeparator);
  line += reason;
  return line;
}

const std::string& ReasonOf(const text::MessageCatalogue& messages, FailureType type) {
  for (const auto& [reasonType, reason] : kReasons) {
    if (reasonType == type) {
      return messages.Text(reason);
    }
  }
  return messages.Text(text::MsgReasonOtherHostError);
}

std::string DiagnosticOf(const text::MessageCatalogue& messages, const Failure& failure) {
  // A reason the failure carries itself wins over the table, whatever its type.
  const std::string& reason =
      failure.reason.empty() ? ReasonOf(messages, failure.type) : failure.reason;
  // Without a file the separator is left out too, so the line never starts with it.
  return failure.file.empty() ? reason : FileAndReason(messages, failure.file, reason);
}

void ShowDiagnostic(const model::RunContext& run, std::string_view diagnostic) {
  platform::WriteRow(run.console, diagnostic);
  SendDiagnostic(run, diagnostic);
}

void SendDiagnostic(const model::RunContext& run, std::string_view diagnostic) {
  // A copy, so that appending leaves the catalogue's own text unchanged.
  std::string line = run.messages.Text(text::MsgProgramName);
  line += ": ";
  line += diagnostic;
  run.console.WriteDiagnostic(line);
}

}  // namespace rosta::run

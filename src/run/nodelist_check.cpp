/*
 * Compares the CRC that a list states in its first line with the CRC of the bytes after that line,
 * and ends the run when they differ. For lists being converted or made by a diff, the sums were
 * gathered by the read or write itself and are merely compared here, so those checks come after
 * that work. ListCrcHolds instead reads a file through for itself and answers yes or no, leaving
 * the consequence to its caller.
 */
#include "run/nodelist_check.h"

#include <optional>
#include <string_view>

#include "model/line_bounds.h"
#include "platform/console.h"
#include "run/diagnostics.h"
#include "run/error_log.h"
#include "run/run_end.h"
#include "util/failure_locations.h"
#include "util/text_ops.h"

namespace rosta::run {

namespace {

// A refusal row of its own, after the row the read left.
void RefuseWhenDamaged(model::RunContext& run, const std::string& name,
                       const std::optional<model::ListCrcs>& crcs) {
  // A list without a stated CRC has nothing to compare and passes, as does any list when the
  // options skip the check.
  if (!run.options.skipCrcCheck && crcs && crcs->stated != crcs->found) {
    if (run.console.Column() > 1) {
      run.console.EndRow();
    }
    RefuseDamagedNodelist(run, name, crcs->stated, crcs->found);
  }
}

// The CRCs of a list read or made after its first line; nothing when that
// line states none.
std::optional<model::ListCrcs> CrcsOf(std::string_view firstLine, std::uint16_t found) {
  if (const auto stated = util::ReadNodelistHeader(firstLine).crc) {
    return model::ListCrcs{*stated, found};
  }
  return std::nullopt;
}

// The CRC of what is left of a list after the reader, to its end mark.
std::uint16_t CrcOfRest(platform::TextReader& list) {
  util::Crc16 crc;
  for (std::string_view bytes = list.ReadBytes(loc::kReadNodelistForCheck); !bytes.empty();
       bytes = list.ReadBytes(loc::kReadNodelistForCheck)) {
    crc.Add(bytes);
  }
  return crc.Value();
}

// The CRCs of a list file read for them alone.
std::optional<model::ListCrcs> CrcsOfFile(const platform::TextSource& source) {
  platform::TextReader list(source, loc::kOpenNodelistForCheck);
  std::optional<model::ListCrcs> crcs;
  // The header has to be read first: it leaves the reader after the first line, where the summed
  // bytes begin. When no CRC is stated the rest is not read.
  if (const auto stated = ReadListHeader(list, loc::kReadNodelistForCheck).crc) {
    crcs = model::ListCrcs{*stated, CrcOfRest(list)};
  }
  list.Close(loc::kReadNodelistForCheck);
  return crcs;
}

}  // namespace

util::NodelistHeader ReadListHeader(platform::TextReader& list, FailureLocation location) {
  std::string firstLine;
  if (list.ReadLineWithin(firstLine, model::kMaxInputLine, location) != platform::LineRead::Line) {
    return {};
  }
  return util::ReadNodelistHeader(firstLine);
}

void CheckConvertedList(model::RunContext& run, int fileNumber) {
  // The number also indexes the stored CRCs from zero, so it has to be 1 or 2, and the conversion
  // must have stored them before this call.
  const model::ChosenList& list = fileNumber == 1 ? run.lists.newest : run.lists.previous;
  RefuseWhenDamaged(run, list.name, run.state.convertedCrcs[fileNumber - 1]);
}

// Takes no options, so a copy about to be kept is checked even when the run skips its other CRC
// checks.
bool ListCrcHolds(const platform::TextSource& source) {
  const std::optional<model::ListCrcs> crcs = CrcsOfFile(source);
  return !crcs || crcs->stated == crcs->found;
}

void CheckAppliedLists(model::RunContext& run, const std::optional<std::string>& oldName,
                       const std::string& madeName, const util::AppliedLists& lists) {
  // The old list is judged first: damage in it carries over into the list made from it, and the
  // refusal should name the file where it began. Later steps pass no name, as their old list was
  // checked when it was made.
  if (oldName) {
    RefuseWhenDamaged(run, *oldName, CrcsOf(lists.oldFirstLine, lists.oldRest.Value()));
  }
  RefuseWhenDamaged(run, madeName, CrcsOf(lists.madeFirstLine, lists.madeRest.Value()));
}

void RefuseDamagedNodelist(model::RunContext& run, const std::string& name, std::uint32_t stated,
                           std::uint16_t found) {
  const text::MessageCatalogue& messages = run.messages;
  const std::string crcs = messages.Text(text::MsgCrcStated) + util::ConsoleNumber(stated) +
                           messages.Text(text::MsgCrcExpected) + util::ConsoleNumber(found) +
                           messages.Text(text::MsgCrcFound);
  const std::string row = messages.Text(text::MsgDamagedNodelist) + name + crcs;
  platform::WriteRow(run.console, row);
  SendDiagnostic(run, row);
  // The log entry has its own lead text but shares the name and both CRCs with the console row. It
  // is written before EndRun, which does not come back.
  AppendLogEntry(run, {messages.Text(text::LogDamagedNodelist) + name + crcs});
  EndRun();
}

}  // namespace rosta::run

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

struct ListCrcs {
  std::uint32_t stated;
  std::uint16_t found;
};

// The CRC of what is left of a list after the reader, to its end mark.
std::uint16_t CrcOfRest(platform::TextReader& list) {
  util::Crc16 crc;
  for (std::string_view bytes = list.ReadBytes(loc::kReadNodelistForCheck); !bytes.empty();
       bytes = list.ReadBytes(loc::kReadNodelistForCheck)) {
    crc.Add(bytes);
  }
  return crc.Value();
}

// The CRC a list's first line states and the one the rest of it has; nothing
// when the line states none. The list is streamed, a block at a time.
std::optional<ListCrcs> CrcsOf(const platform::TextSource& source) {
  platform::TextReader list(source, loc::kOpenNodelistForCheck);
  std::optional<ListCrcs> crcs;
  if (const auto stated = ReadListHeader(list, loc::kReadNodelistForCheck).crc) {
    crcs = ListCrcs{*stated, CrcOfRest(list)};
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

void CheckNodelistCrcs(model::RunContext& run) {
  const model::ChosenLists& lists = run.lists;
  if (!lists.chain.empty()) {
    CheckListCrc(run, lists.base.name, lists.base.source);
    return;
  }
  CheckListCrc(run, lists.newest.name, lists.newest.source);
  CheckListCrc(run, lists.previous.name, lists.previous.source);
}

bool ListCrcHolds(const platform::TextSource& source) {
  const std::optional<ListCrcs> crcs = CrcsOf(source);
  return !crcs || crcs->stated == crcs->found;
}

void CheckListCrc(model::RunContext& run, const std::string& name,
                  const platform::TextSource& source) {
  if (run.options.skipCrcCheck) {
    return;
  }
  if (const std::optional<ListCrcs> crcs = CrcsOf(source); crcs && crcs->stated != crcs->found) {
    RefuseDamagedNodelist(run, name, crcs->stated, crcs->found);
  }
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
  AppendLogEntry(run, {messages.Text(text::LogDamagedNodelist) + name + crcs});
  EndRun();
}

}  // namespace rosta::run

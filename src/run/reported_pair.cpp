#include "run/reported_pair.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/dos_names.h"
#include "platform/files.h"
#include "platform/guarded_writer.h"
#include "platform/small_file.h"
#include "run/run_end.h"
#include "util/failure_locations.h"
#include "util/text_ops.h"

namespace rosta::run {

namespace {

// A record: the series and the report it was reported into, then the newest
// list's name and first line, then the previous list's.
constexpr std::size_t kRecordLines = 6;
// Far above what any directory's records take, so that a file of another
// kind in the place of ours is not read whole.
constexpr std::size_t kMaxFileSize = std::size_t{1} << 20;

using Record = std::vector<std::string>;

// The series and the report are matched as the files are, letter case aside.
Record RecordOf(const model::RunContext& run) {
  const model::RunOptions& options = run.options;
  return {util::UpperCaseAscii(options.inputBase),
          util::UpperCaseAscii(std::string(platform::LastComponent(options.outputName))),
          run.lists.newest.name,
          run.lists.newest.firstLine,
          run.lists.previous.name,
          run.lists.previous.firstLine};
}

bool SameKey(const Record& one, const Record& other) {
  return one[0] == other[0] && one[1] == other[1];
}

// The file's lines, as the file's own writer ends them.
std::vector<std::string> LinesOf(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    if (end == std::string_view::npos) {
      return {};  // cut short
    }
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
  return lines;
}

// The records kept; none when the file is missing or damaged.
std::vector<Record> KeptRecords(const std::string& file) {
  const std::optional<std::string> text = platform::ReadSmallFile(file, kMaxFileSize);
  if (!text) {
    return {};
  }
  const std::vector<std::string> lines = LinesOf(*text);
  if (lines.size() % kRecordLines != 0) {
    return {};
  }
  std::vector<Record> records;
  for (std::size_t first = 0; first < lines.size(); first += kRecordLines) {
    records.emplace_back(lines.begin() + static_cast<std::ptrdiff_t>(first),
                         lines.begin() + static_cast<std::ptrdiff_t>(first + kRecordLines));
  }
  return records;
}

// "Already reported: tqwnet.233 against tqwnet.226".
void ShowAlreadyReported(const model::RunContext& run) {
  const text::MessageCatalogue& messages = run.messages;
  platform::WriteRow(run.console, messages.Text(text::MsgAlreadyReported) + run.lists.newest.name +
                                      messages.Text(text::MsgAgainst) + run.lists.previous.name);
}

}  // namespace

std::string ReportedPairFile(const model::RunOptions& options) {
  if (platform::NamesStandardOutput(options.outputName)) {
    return std::string(kReportedPairFileName);
  }
  const std::string_view report = options.outputName;
  return std::string(report.substr(0, report.size() - platform::LastComponent(report).size())) +
         std::string(kReportedPairFileName);
}

void EndRunIfAlreadyReported(model::RunContext& run) {
  if (!run.options.reportOnce) {
    return;
  }
  const std::string file = ReportedPairFile(run.options);
  const Record pair = RecordOf(run);
  for (const Record& kept : KeptRecords(file)) {
    if (kept == pair) {
      ShowAlreadyReported(run);
      EndRun(kExitNoChange);
    }
  }
  platform::CheckWritable(file, loc::kCheckReportedPair);
}

void RememberReportedPair(const model::RunContext& run) {
  if (!run.options.reportOnce) {
    return;
  }
  const std::string file = ReportedPairFile(run.options);
  const Record pair = RecordOf(run);
  std::vector<Record> records = KeptRecords(file);
  std::erase_if(records, [&](const Record& kept) { return SameKey(kept, pair); });
  records.push_back(pair);
  platform::GuardedTextWriter writer(file, platform::WriteMode::Create, loc::kWriteReportedPair);
  for (const Record& record : records) {
    for (const std::string& line : record) {
      writer.WriteLine(line, loc::kWriteReportedPair);
    }
  }
  writer.Sync(loc::kWriteReportedPair);
  writer.Close(loc::kWriteReportedPair);
  writer.Keep(loc::kKeepReportedPair);
}

}  // namespace rosta::run

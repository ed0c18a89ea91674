// Each object is one line. The texts of the program are code page 850 and
// become UTF-8 here; the JSON library writes them escaped as JSON needs.
#include "compare/report_json.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <string_view>

#include "compare/change_pairs.h"
#include "compare/line_blocks.h"
#include "compare/report_files.h"
#include "model/columns.h"
#include "model/listing_details.h"
#include "platform/console.h"
#include "platform/cp850.h"
#include "platform/guarded_writer.h"
#include "text/version.h"
#include "util/failure_locations.h"
#include "util/number.h"

namespace rosta::compare {

namespace {

// Keys in the order they are set, so that every object reads the same way.
using Json = nlohmann::ordered_json;

std::string Utf8(std::string_view cp850) {
  return platform::Utf8FromCp850(cp850);
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A part of an address as a number; null when it is none.
Json NumberOf(std::string_view part) {
  const auto value = util::DigitsValue(part, util::kMaxRunDigits);
  return value ? Json(*value) : Json(nullptr);
}

// zone ":" net "/" node, and "." point when there is one: the numbers of
// "2:250/100.5", the point 0 when the address has none.
void AddAddress(Json& object, std::string_view address) {
  object["address"] = Utf8(address);
  const std::size_t colon = address.find(':');
  const std::size_t slash = address.find('/', colon == std::string_view::npos ? 0 : colon);
  const bool whole = colon != std::string_view::npos && slash != std::string_view::npos;
  const std::string_view node = whole ? address.substr(slash + 1) : std::string_view();
  const std::size_t dot = node.find('.');
  object["zone"] = whole ? NumberOf(address.substr(0, colon)) : Json(nullptr);
  object["net"] = whole ? NumberOf(address.substr(colon + 1, slash - colon - 1)) : Json(nullptr);
  object["node"] = whole ? NumberOf(node.substr(0, dot)) : Json(nullptr);
  object["point"] = !whole                          ? Json(nullptr)
                    : dot == std::string_view::npos ? Json(0)
                                                    : NumberOf(node.substr(dot + 1));
}

// What the details of one line tell: its address, and each column the
// settings ask for under its key with the entry after them.
struct System {
  std::string_view address;
  Json columns = Json::object();
};

System SystemOf(std::string_view line, const model::RunOptions& options) {
  model::DetailsFields fields(model::SplitDetails(line).details);
  System system;
  fields.Next(system.address);
  for (const char letter : model::ColumnLetters(options.columnOrder)) {
    const model::Column* column = model::ColumnOfLetter(letter);
    std::string_view text;
    if (column == nullptr || !fields.Next(text) || column->field == model::ColumnField::kAddress) {
      continue;  // the address stands on its own
    }
    system.columns[std::string(column->key)] = Utf8(Trimmed(text));
  }
  std::string_view entry;
  fields.Next(entry);
  system.columns["entry"] = Utf8(entry);
  return system;
}

Json SystemObject(std::string_view change, const System& system) {
  Json object;
  object["change"] = change;
  AddAddress(object, system.address);
  return object;
}

// The previous listing's line and the newest's: the system's address, what
// each list says of it, and the keys of the columns that differ.
Json ChangedObject(std::string_view before, std::string_view after,
                   const model::RunOptions& options) {
  const System old = SystemOf(before, options);
  const System now = SystemOf(after, options);
  Json object = SystemObject("changed", now);
  object["old"] = old.columns;
  object["new"] = now.columns;
  Json differ = Json::array();
  for (const auto& [key, value] : now.columns.items()) {
    if (key != "entry" && old.columns.value(key, Json()) != value) {
      differ.push_back(key);
    }
  }
  object["differ"] = differ;
  return object;
}

std::string DateText(const util::ListDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

// A list's name as the report names it, and its day, date and first line as
// the series knows them.
Json ListObject(const model::ChosenList& chosen) {
  Json list;
  list["name"] = Utf8(chosen.name);
  list["day"] = chosen.day ? Json(*chosen.day) : Json(nullptr);
  list["date"] = chosen.date ? Json(DateText(*chosen.date)) : Json(nullptr);
  list["first_line"] = chosen.firstLine.empty() ? Json(nullptr) : Json(Utf8(chosen.firstLine));
  return list;
}

std::string MomentText(const platform::LocalTime& now) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", now.year, now.month, now.day,
                now.hour, now.minute, now.second);
  return text;
}

// The two lists, the date of the run unless NODATE, and the counts of the
// summary.
Json RunObject(const model::RunContext& run) {
  Json object;
  object["program"] = "ROSTA";
  object["version"] = text::kVersion;
  object["newest"] = ListObject(run.lists.newest);
  object["previous"] = ListObject(run.lists.previous);
  if (!run.options.omitDateHeader) {
    object["date"] = MomentText(run.clock.Now());
  }
  const model::SystemCounts& counts = run.state.counts;
  Json countsObject;
  countsObject["new"] = counts.newSystems;
  countsObject["gone"] = counts.goneSystems;
  if (ListsChangedSystems(run.options)) {
    countsObject["changed"] = counts.changedSystems;
  }
  countsObject["newest_listed"] = counts.newestListed;
  countsObject["previous_listed"] = counts.previousListed;
  object["counts"] = countsObject;
  return object;
}

void WriteObject(platform::GuardedTextWriter& report, const Json& object,
                 FailureLocation location) {
  report.WriteLine(object.dump(), location);
}

// One object for each line of a result file.
void WriteSystems(platform::TextReader& input, std::string_view change,
                  platform::GuardedTextWriter& report, const model::RunOptions& options,
                  FailureLocation read, FailureLocation write) {
  std::string line;
  while (input.ReadLine(line, read)) {
    const System system = SystemOf(line, options);
    Json object = SystemObject(change, system);
    object.update(system.columns);
    WriteObject(report, object, write);
  }
}

void WriteChangedSystems(const model::RunOptions& options, platform::GuardedTextWriter& report) {
  platform::TextReader changedSystems(kChangedWorkFile, loc::kOpenChangedForReport,
                                      platform::Links::Refused);
  std::string before;
  std::string after;
  while (ReadChangedPair(changedSystems, before, after)) {
    WriteObject(report, ChangedObject(before, after, options), loc::kWriteChangedToReport);
  }
  changedSystems.Close(loc::kCloseChangedAfterReport);
}

}  // namespace

void WriteJsonReport(model::RunContext& run) {
  const model::RunOptions& options = run.options;
  platform::TextReader newSystems(kFirstWorkFile, loc::kOpenFirstForReport,
                                  platform::Links::Refused);
  platform::GuardedTextWriter report(run.names, options.outputName, ReportMode(options),
                                     loc::kOpenReport);
  run.console.EndRow();
  platform::WriteRow(run.console, run.messages.Text(text::MsgWritingOutputFile));

  WriteObject(report, RunObject(run), loc::kWriteReportHeader);
  WriteSystems(newSystems, "new", report, options, loc::kReadFirstForReport,
               loc::kWriteFirstToReport);
  newSystems.Close(loc::kCloseFirstAfterReport);
  platform::TextReader goneSystems(kSecondWorkFile, loc::kOpenSecondForReport,
                                   platform::Links::Refused);
  WriteSystems(goneSystems, "gone", report, options, loc::kReadSecondForReport,
               loc::kWriteSecondToReport);
  const bool listsChanged = ListsChangedSystems(options);
  if (listsChanged) {
    WriteChangedSystems(options, report);
  }
  report.StartWriteBack();
  LetGoWhileReportIsKept(run, goneSystems, listsChanged);
  KeepReport(report);
}

}  // namespace rosta::compare

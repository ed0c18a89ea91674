#include "convert/convert_nodelist.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/bounded_lines.h"
#include "convert/classify_line.h"
#include "platform/console.h"
#include "platform/files.h"
#include "util/failure_locations.h"
#include "util/text_ops.h"

namespace rosta::convert {

namespace {

constexpr std::string_view kProgressGap = "  ";

void ShowConversionTitle(model::RunContext& run, int fileNumber) {
  if (fileNumber == 1) {
    platform::WriteRow(run.console, run.messages.Text(text::MsgProcessingFirstFile));
    return;
  }
  run.console.EndRow();
  platform::WriteRow(run.console, run.messages.Text(text::MsgProcessingSecondFile));
}

// The row of the line last read: its label, the counter as a console number
// and two blanks, from column 1 over what the row held; a line not
// understood then shows "Line" and its counter over the start of that row.
// It is drawn every kProgressPace lines, for every line not understood, and
// for the last line, so the row ends as if drawn for every line at a
// fraction of the cost.
class ProgressRow {
 public:
  ProgressRow(const text::MessageCatalogue& messages, platform::Console& console)
      : processing_(messages.Text(text::MsgProcessingLine)),
        line_(messages.Text(text::MsgLine)),
        console_(console) {}

  void Show(std::int32_t count, bool understood) {
    Draw(processing_, count);
    if (!understood) {
      Draw(line_, count);
    }
    drawn_ = count;
  }
  // The row of the last line read, unless it is drawn already.
  void Finish(std::int32_t count, bool understood) {
    if (drawn_ != count) {
      Show(count, understood);
    }
  }

 private:
  void Draw(const std::string& label, std::int32_t count) {
    text_ = label;
    util::AppendConsoleNumber(text_, count);
    text_ += kProgressGap;
    console_.MoveToColumn(1);
    console_.Write(text_);
  }

  const std::string& processing_;
  const std::string& line_;
  platform::Console& console_;
  std::string text_;
  std::int32_t drawn_ = 0;
};

}  // namespace

void ConvertBothNodelists(model::RunContext& run) {
  run.state.currentFile = 1;
  ConvertNodelist(run, 1, run.options.sourceNewest);
  run.state.currentFile = 2;
  ConvertNodelist(run, 2, run.options.sourcePrevious);
  run.state.currentFile = 3;
  run.console.EndRow();
  platform::WriteRow(run.console, run.messages.Text(text::MsgCompilingDone));
}

void ConvertNodelist(model::RunContext& run, int fileNumber, const platform::TextSource& source) {
  ShowConversionTitle(run, fileNumber);
  run.state.lineCounter = 0;
  const bool first = fileNumber == 1;
  platform::TextReader nodelist(source, loc::kOpenNodelist);
  platform::TextWriter workFile(first ? model::kFirstWorkFile : model::kSecondWorkFile,
                                platform::WriteMode::CreateNew,
                                first ? loc::kCreateFirstWorkFile : loc::kCreateSecondWorkFile);
  model::ListingRecorder records(first ? model::kFirstRecordFile : model::kSecondRecordFile,
                                 first ? loc::kCreateFirstRecords : loc::kCreateSecondRecords,
                                 first ? loc::kWriteFirstRecord : loc::kWriteSecondRecord);
  Conversion conversion(run.options, run.position, workFile);
  conversion.records = &records;
  std::string line;
  ProgressRow row(run.messages, run.console);
  std::int32_t& count = run.state.lineCounter;
  bool understood = true;  // a line being read shows its processing row only
  try {
    while (!nodelist.AtEnd(loc::kNodelistEndTest)) {
      ++count;
      understood = true;
      ReadNodelistLine(nodelist, line);
      // A lone CR never reaches here: the reader takes it for a line end.
      understood = !line.empty() && ClassifyLine(line, conversion);
      if (!understood || count % kProgressPace == 0) {
        row.Show(count, understood);
      }
    }
  } catch (...) {
    row.Finish(count, understood);  // the row as the failure finds it
    throw;
  }
  row.Finish(count, understood);
  workFile.Close(loc::kCloseConversionFiles);
  records.Close(first ? loc::kCloseFirstRecords : loc::kCloseSecondRecords);
  nodelist.Close(loc::kCloseConversionFiles);
  run.state.recordedLines[first ? 0 : 1] = records.Lines();
}

}  // namespace rosta::convert

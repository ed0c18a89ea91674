#include "convert/convert_nodelist.h"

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

// The row of one line read: its label, the counter as a console number and
// two blanks, from column 1 over what the row held. The counter goes up by one
// a line, so its digits are counted up in place rather than formatted anew.
class LineRow {
 public:
  explicit LineRow(std::string_view label) : text_(label) {
    util::AppendConsoleNumber(text_, 0);
    text_ += kProgressGap;
    lastDigit_ = text_.size() - kProgressGap.size() - 2;
  }

  void CountOneMore() {
    std::size_t digit = lastDigit_;
    while (text_[digit] == '9') {
      text_[digit] = '0';
      if (text_[--digit] == ' ') {  // the carry out of the first digit
        text_.insert(digit + 1, 1, '1');
        ++lastDigit_;
        return;
      }
    }
    ++text_[digit];
  }

  void Show(platform::Console& console) const {
    console.MoveToColumn(1);
    console.Write(text_);
  }

 private:
  std::string text_;
  std::size_t lastDigit_;
};

}  // namespace

void ConvertBothNodelists(model::RunContext& run) {
  run.state.currentFile = 1;
  ConvertNodelist(run, 1, run.lists.newest.source);
  run.state.currentFile = 2;
  ConvertNodelist(run, 2, run.lists.previous.source);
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
  Conversion conversion(run.options, run.position, workFile);
  std::string line;
  LineRow processingRow(run.messages.Text(text::MsgProcessingLine));
  LineRow lineRow(run.messages.Text(text::MsgLine));
  while (!nodelist.AtEnd(loc::kNodelistEndTest)) {
    ++run.state.lineCounter;
    processingRow.CountOneMore();
    lineRow.CountOneMore();
    processingRow.Show(run.console);
    ReadNodelistLine(nodelist, line);
    // A lone CR never reaches here: the reader takes it for a line end.
    if (line.empty() || !ClassifyLine(line, conversion)) {
      lineRow.Show(run.console);
    }
  }
  workFile.Close(loc::kCloseConversionFiles);
  nodelist.Close(loc::kCloseConversionFiles);
}

}  // namespace rosta::convert

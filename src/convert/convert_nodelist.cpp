#include "convert/convert_nodelist.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "convert/bounded_lines.h"
#include "convert/classify_line.h"
#include "model/listing_details.h"
#include "platform/console.h"
#include "platform/file_bytes.h"
#include "platform/files.h"
#include "platform/processors.h"
#include "util/failure_locations.h"
#include "util/nodelist_header.h"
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

// The files one conversion writes: the listing, the records of its lines and,
// while the report asks for them, their details.
struct ListingOutput {
  ListingOutput(int fileNumber, const model::RunOptions& options, platform::NameListing& names)
      : first(fileNumber == 1),
        workFile(names, first ? model::kFirstWorkFile : model::kSecondWorkFile,
                 platform::WriteMode::CreateNew,
                 first ? loc::kCreateFirstWorkFile : loc::kCreateSecondWorkFile),
        records(names, first ? model::kFirstRecordFile : model::kSecondRecordFile,
                first ? loc::kCreateFirstRecords : loc::kCreateSecondRecords,
                first ? loc::kWriteFirstRecord : loc::kWriteSecondRecord) {
    if (model::CarriesDetails(options)) {
      details.emplace(names, first ? model::kFirstDetailsFile : model::kSecondDetailsFile,
                      platform::WriteMode::CreateNew,
                      first ? loc::kCreateFirstDetails : loc::kCreateSecondDetails);
    }
  }

  // The conversion writes into these files.
  void Serve(Conversion& conversion) {
    conversion.records = &records;
    conversion.details = details ? &*details : nullptr;
  }

  void Close() {
    workFile.Close(loc::kCloseConversionFiles);
    records.Close(first ? loc::kCloseFirstRecords : loc::kCloseSecondRecords);
    if (details) {
      details->Close(loc::kCloseConversionFiles);
    }
  }

  // Closes and deletes them, dropping what is buffered.
  void Drop() {
    workFile.Abandon();
    records.Abandon();
    platform::DeleteFile(first ? model::kFirstWorkFile : model::kSecondWorkFile,
                         loc::kDropSecondConversion);
    platform::DeleteFile(first ? model::kFirstRecordFile : model::kSecondRecordFile,
                         loc::kDropSecondConversion);
    if (details) {
      details->Abandon();
      platform::DeleteFile(first ? model::kFirstDetailsFile : model::kSecondDetailsFile,
                           loc::kDropSecondConversion);
    }
  }

  const bool first;
  platform::TextWriter workFile;
  model::ListingRecorder records;
  std::optional<platform::TextWriter> details;
};

// How far a conversion has read: the lines, and whether the last one read
// was understood (a line being read counts as understood until it is not).
struct LinesRead {
  std::int32_t count = 0;
  bool understood = true;
};

// The CRC of a nodelist taken by the read that converts it, when its first
// line states one and the check is on.
class ConvertedCrc {
 public:
  explicit ConvertedCrc(const model::RunOptions& options) : wanted_(!options.skipCrcCheck) {}

  // Called once a line is read: the first says whether there is a CRC to take.
  void LineRead(std::int32_t count, std::string_view line, platform::TextReader& nodelist) {
    if (count == 1 && wanted_) {
      stated_ = util::ReadNodelistHeader(line).crc;
      if (stated_) {
        rest_.StartAfter(nodelist);
      }
    }
  }
  // After a failure in the list: reads what is left of it, so that a list
  // that failed because it is damaged is known as damaged. A list that
  // cannot be read to its end has no CRC to tell.
  void ReadRest(platform::TextReader& nodelist) {
    if (!stated_) {
      return;
    }
    try {
      while (!nodelist.ReadBytes(loc::kNodelistEndTest).empty()) {
      }
    } catch (const Failure&) {
      stated_.reset();
    }
  }

  std::optional<model::ListCrcs> Result() const {
    if (!stated_) {
      return std::nullopt;
    }
    return model::ListCrcs{*stated_, rest_.Value()};
  }

 private:
  bool wanted_;
  std::optional<util::StatedCrc> stated_;
  util::CrcOfRead rest_;
};

// Reads and converts the rest of a nodelist, line by line; onLine(read)
// after each line.
template <class OnLine>
void ConvertLines(platform::TextReader& nodelist, Conversion& conversion, ConvertedCrc& crc,
                  LinesRead& read, std::string& line, OnLine&& onLine) {
  while (!nodelist.AtEnd(loc::kNodelistEndTest)) {
    ++read.count;
    read.understood = true;
    ReadNodelistLine(nodelist, line);
    crc.LineRead(read.count, line, nodelist);
    // A lone CR never reaches here: the reader takes it for a line end.
    read.understood = !line.empty() && ClassifyLine(line, conversion);
    onLine(read);
  }
}

// Converts one nodelist on the main thread, under its progress row, after
// its title.
void ConvertAfterTitle(model::RunContext& run, int fileNumber, const platform::TextSource& source) {
  run.state.lineCounter = 0;
  platform::TextReader nodelist(source, loc::kOpenNodelist);
  ListingOutput output(fileNumber, run.options, run.names);
  Conversion conversion(run.options, run.position, output.workFile);
  output.Serve(conversion);
  std::string line;
  ProgressRow row(run.messages, run.console);
  LinesRead read;
  ConvertedCrc crc(run.options);
  try {
    ConvertLines(nodelist, conversion, crc, read, line, [&row](const LinesRead& now) {
      if (!now.understood || now.count % kProgressPace == 0) {
        row.Show(now.count, now.understood);
      }
    });
  } catch (const Failure&) {
    run.state.lineCounter = read.count;
    row.Finish(read.count, read.understood);  // the row as the failure finds it
    crc.ReadRest(nodelist);
    run.state.convertedCrcs[fileNumber - 1] = crc.Result();
    throw;
  } catch (...) {
    run.state.lineCounter = read.count;
    row.Finish(read.count, read.understood);
    throw;
  }
  run.state.lineCounter = read.count;
  row.Finish(read.count, read.understood);
  output.Close();
  nodelist.Close(loc::kCloseConversionFiles);
  run.state.recorded[fileNumber - 1] = output.records.Counts();
  run.state.convertedCrcs[fileNumber - 1] = crc.Result();
}

// Where the conversion of the previous nodelist on a thread of its own
// stands, for the main thread to show and to take over.
class SecondConversion {
 public:
  SecondConversion(const model::RunOptions& options, const platform::TextSource& source,
                   const platform::ProcessorsApart& processors, platform::NameListing& names)
      : thread_([this, &options, &source, &processors, &names] {
          processors.PlaceHelper();
          Run(options, source, names);
        }) {}

  // Stops the thread at its next step, unless it has ended.
  ~SecondConversion() {
    stop_ = true;
    thread_.join();
  }
  SecondConversion(const SecondConversion&) = delete;
  SecondConversion& operator=(const SecondConversion&) = delete;

  // Shows its progress until it has ended; then what it read, its failure
  // if it failed.
  LinesRead Wait(ProgressRow& row) {
    std::unique_lock lock(mutex_);
    std::int32_t shown = 0;
    while (!endedSignal_.wait_for(lock, kRedraw, [this] { return ended; })) {
      ShowPaced(row, shown, progress_);
    }
    ShowPaced(row, shown, read.count - 1);  // the last line's row is the caller's
    return read;
  }

  // Written by the thread before it ends, read once it has.
  bool ended = false;
  bool converted = false;    // false: it left the nodelist to the main thread
  bool positionSet = false;  // by a Zone line of its own
  LinesRead read;
  model::NetPosition position;
  model::RecordedCounts recorded;
  std::optional<model::ListCrcs> crcs;
  std::exception_ptr failure;

 private:
  struct Stopped {};
  static constexpr std::chrono::milliseconds kRedraw{33};

  // The rows a one-thread run shows at its pace, up to the line reached.
  static void ShowPaced(ProgressRow& row, std::int32_t& shown, std::int32_t reached) {
    for (; shown + kProgressPace <= reached; shown += kProgressPace) {
      row.Show(shown + kProgressPace, true);
    }
  }

  void Run(const model::RunOptions& options, const platform::TextSource& source,
           platform::NameListing& names) {
    try {
      Convert(options, source, names);
    } catch (const Stopped&) {
    } catch (...) {
      failure = std::current_exception();
    }
    const std::lock_guard lock(mutex_);
    ended = true;
    endedSignal_.notify_one();
  }

  // The lines before the first Zone line take the position the newest
  // nodelist ends with; when they list nothing, as a distributed nodelist's
  // comments do, the rest is converted here, from a Zone line that sets the
  // position anew. Otherwise the main thread converts the whole nodelist
  // once it knows that position.
  void Convert(const model::RunOptions& options, const platform::TextSource& source,
               platform::NameListing& names) {
    platform::TextReader nodelist(source, loc::kOpenNodelist);
    ListingOutput output(2, options, names);
    ConvertedCrc crc(options);
    try {
      ConvertFromFirstZone(nodelist, output, crc, options);
    } catch (const Failure&) {
      crc.ReadRest(nodelist);
      crcs = crc.Result();
      throw;
    }
  }

  void ConvertFromFirstZone(platform::TextReader& nodelist, ListingOutput& output,
                            ConvertedCrc& crc, const model::RunOptions& options) {
    std::string line;
    while (!nodelist.AtEnd(loc::kNodelistEndTest)) {
      ++read.count;
      read.understood = true;
      ReadNodelistLine(nodelist, line);
      crc.LineRead(read.count, line, nodelist);
      const LineStart start = StartOf(line);
      if (start == LineStart::kOtherEntry) {
        output.Drop();
        return;
      }
      if (start == LineStart::kZone) {
        ConvertFrom(line, nodelist, output, crc, options);
        break;
      }
      read.understood = !line.empty() && line.starts_with(';');
      CountOne(read.count);
    }
    converted = true;
    output.Close();
    recorded = output.records.Counts();
    crcs = crc.Result();
    nodelist.Close(loc::kCloseConversionFiles);
  }

  void ConvertFrom(std::string& line, platform::TextReader& nodelist, ListingOutput& output,
                   ConvertedCrc& crc, const model::RunOptions& options) {
    Conversion conversion(options, position, output.workFile);
    output.Serve(conversion);
    ClassifyLine(line, conversion);
    positionSet = true;
    ConvertLines(nodelist, conversion, crc, read, line,
                 [this](const LinesRead& now) { CountOne(now.count); });
  }

  // Tells the main thread how far it is, every so many lines, and stops
  // there when told to.
  void CountOne(std::int32_t count) {
    if (count % kProgressPace == 0) {
      progress_ = count;
      if (stop_) {
        throw Stopped{};
      }
    }
  }

  std::atomic<bool> stop_ = false;
  std::atomic<std::int32_t> progress_ = 0;
  std::mutex mutex_;
  std::condition_variable endedSignal_;
  std::thread thread_;  // last: it starts once everything it uses is there
};

// A list of less than this is converted sooner than a thread is started
// and placed for it.
constexpr std::uint64_t kBytesForASecondThread = std::uint64_t{1} << 20;

bool WorthASecondThread(const platform::TextSource& previous) {
  if (!previous.member.empty()) {
    return true;  // an archive's size says little of its member's
  }
  const std::optional<std::uint64_t> bytes = platform::FileBytes(previous.file);
  return !bytes || *bytes >= kBytesForASecondThread;
}

// Runs one list's conversion, then has it checked, also when it failed, so
// that a list that failed for being damaged is refused as damaged; false
// when it is refused.
template <class Convert>
bool ConvertAndCheck(const ListConverted& converted, int fileNumber, Convert&& convert) {
  try {
    convert();
  } catch (const Failure&) {
    if (!converted(fileNumber)) {
      return false;
    }
    throw;
  }
  return converted(fileNumber);
}

bool ConvertOneAfterTheOther(model::RunContext& run, const ListConverted& converted,
                             const std::function<void()>& beforeNewest) {
  if (beforeNewest) {
    beforeNewest();
  }
  for (const int fileNumber : {1, 2}) {
    run.state.currentFile = fileNumber;
    const platform::TextSource& source =
        fileNumber == 1 ? run.lists.newest.source : run.lists.previous.source;
    if (!ConvertAndCheck(converted, fileNumber,
                         [&] { ConvertNodelist(run, fileNumber, source); })) {
      return false;
    }
  }
  return true;
}

bool ConvertBesideEachOther(model::RunContext& run, const ListConverted& converted,
                            const std::function<void()>& beforeNewest) {
  const platform::ProcessorsApart processors;
  SecondConversion second(run.options, run.lists.previous.source, processors, run.names);
  if (beforeNewest) {
    beforeNewest();
  }
  run.state.currentFile = 1;
  if (!ConvertAndCheck(converted, 1, [&] { ConvertNodelist(run, 1, run.lists.newest.source); })) {
    return false;
  }
  run.state.currentFile = 2;
  ShowConversionTitle(run, 2);
  ProgressRow row(run.messages, run.console);
  const LinesRead read = second.Wait(row);
  if (second.positionSet) {
    run.position = second.position;
  }
  if (second.failure || second.converted) {
    run.state.lineCounter = read.count;
    row.Finish(read.count, read.understood);
  }
  if (second.failure) {
    run.state.convertedCrcs[1] = second.crcs;
    if (!converted(2)) {
      return false;
    }
    std::rethrow_exception(second.failure);
  }
  return ConvertAndCheck(converted, 2, [&] {
    if (second.converted) {
      run.state.recorded[1] = second.recorded;
      run.state.convertedCrcs[1] = second.crcs;
    } else {
      ConvertAfterTitle(run, 2, run.lists.previous.source);
    }
  });
}

}  // namespace

bool ConvertBothNodelists(model::RunContext& run, const ListConverted& converted,
                          ConversionThreads threads, const std::function<void()>& beforeNewest) {
  const bool two = threads == ConversionThreads::kAsWorthIt
                       ? WorthASecondThread(run.lists.previous.source)
                       : threads == ConversionThreads::kTwo;
  if (!(two ? ConvertBesideEachOther(run, converted, beforeNewest)
            : ConvertOneAfterTheOther(run, converted, beforeNewest))) {
    return false;
  }
  run.state.currentFile = 3;
  run.console.EndRow();
  platform::WriteRow(run.console, run.messages.Text(text::MsgCompilingDone));
  return true;
}

void ConvertNodelist(model::RunContext& run, int fileNumber, const platform::TextSource& source) {
  ShowConversionTitle(run, fileNumber);
  ConvertAfterTitle(run, fileNumber, source);
}

}  // namespace rosta::convert

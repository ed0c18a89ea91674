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
#include <vector>

#include "convert/bounded_lines.h"
#include "convert/classify_line.h"
#include "convert/list_cuts.h"
#include "convert/list_parts.h"
#include "convert/listing_output.h"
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

// The rows a one-thread run shows at its pace, after those `shown`, up to the
// line reached.
void ShowPaced(ProgressRow& row, std::int32_t& shown, std::int32_t reached) {
  for (; shown + kProgressPace <= reached; shown += kProgressPace) {
    row.Show(shown + kProgressPace, true);
  }
}

// How a list is cut in parts: in as many as it has places for, up to
// `parts`, when it is a plain file of at least `leastBytes`, its later parts
// placed apart from the calling thread by `processors`.
struct Splitting {
  int parts = 1;
  std::uint64_t leastBytes = 0;
  const platform::ProcessorsApart* processors = nullptr;
};

// Where the list is cut; nowhere when it is not split.
std::vector<std::uint64_t> CutsOf(const Splitting& splitting, const platform::TextSource& source) {
  if (splitting.parts < 2 || splitting.processors == nullptr || !source.member.empty()) {
    return {};
  }
  const std::optional<std::uint64_t> bytes = platform::FileBytes(source.file);
  if (!bytes || *bytes < splitting.leastBytes) {
    return {};
  }
  return FindListCuts(source.file, *bytes, splitting.parts);
}

// What the reader and the writers of a list buffer.
std::size_t BlockBytes(const std::vector<std::uint64_t>& cuts) {
  return cuts.empty() ? platform::kTextBlockSize : kPartBlockBytes;
}

// Converts one nodelist on the main thread, under its progress row, after
// its title; its later parts, when it is split, on threads of their own.
void ConvertAfterTitle(model::RunContext& run, int fileNumber, const platform::TextSource& source,
                       const Splitting& splitting = {}) {
  run.state.lineCounter = 0;
  const std::vector<std::uint64_t> cuts = CutsOf(splitting, source);
  platform::TextReader nodelist(source, loc::kOpenNodelist, BlockBytes(cuts));
  ListingOutput output(run.names, FilesOfList(fileNumber), run.options, BlockBytes(cuts));
  LaterParts later(run.options, fileNumber, source.file, cuts, splitting.processors);
  std::string line;
  ProgressRow row(run.messages, run.console);
  LinesRead read;
  ConvertedCrc crc(run.options);
  try {
    {
      Conversion conversion(run.options, run.position, output.workFile);
      output.Serve(conversion);
      ConvertLinesUpTo(
          nodelist, later.FirstEnd(), conversion, read, line,
          [&](const LinesRead& now, std::string_view text) {
            crc.LineRead(now.count, text, nodelist);
          },
          [&row](const LinesRead& now) {
            if (!now.understood || now.count % kProgressPace == 0) {
              row.Show(now.count, now.understood);
            }
          });
    }
    const std::uint64_t reached = nodelist.Offset();
    crc.ReadRest(nodelist);  // what the later parts convert
    std::int32_t shown = read.count / kProgressPace * kProgressPace;
    later.Follow(reached, read, run.position,
                 [&](std::int32_t count) { ShowPaced(row, shown, count - 1); });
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
  model::RecordedCounts recorded = output.records.Counts();
  later.AppendTo(output.files, recorded);
  run.state.recorded[fileNumber - 1] = recorded;
  run.state.convertedCrcs[fileNumber - 1] = crc.Result();
}

// Where the conversion of the previous nodelist on a thread of its own
// stands, for the main thread to show and to take over.
class SecondConversion {
 public:
  SecondConversion(platform::NameListing& names, const model::RunOptions& options,
                   const platform::TextSource& source, const platform::ProcessorsApart& processors,
                   const Splitting& splitting)
      : names_(names), thread_([this, &options, &source, &processors, splitting] {
          processors.PlaceHelper();
          Run(options, source, splitting);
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

  void Run(const model::RunOptions& options, const platform::TextSource& source,
           const Splitting& splitting) {
    try {
      Convert(options, source, splitting);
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
               const Splitting& splitting) {
    const std::vector<std::uint64_t> cuts = CutsOf(splitting, source);
    platform::TextReader nodelist(source, loc::kOpenNodelist, BlockBytes(cuts));
    ListingOutput output(names_, FilesOfList(2), options, BlockBytes(cuts));
    LaterParts later(options, 2, source.file, cuts, splitting.processors);
    ConvertedCrc crc(options);
    try {
      ConvertFromFirstZone(nodelist, output, later, crc, options);
    } catch (const Failure&) {
      crc.ReadRest(nodelist);
      crcs = crc.Result();
      throw;
    }
  }

  void ConvertFromFirstZone(platform::TextReader& nodelist, ListingOutput& output,
                            LaterParts& later, ConvertedCrc& crc,
                            const model::RunOptions& options) {
    std::string spill;
    while (!nodelist.AtEnd(loc::kNodelistEndTest)) {
      ++read.count;
      read.understood = true;
      const std::string_view line = ReadNodelistLine(nodelist, spill);
      crc.LineRead(read.count, line, nodelist);
      const LineStart start = StartOf(line);
      if (start == LineStart::kOtherEntry) {
        output.Drop();
        return;
      }
      if (start == LineStart::kZone) {
        ConvertFrom(line, spill, nodelist, output, later.FirstEnd(), crc, options);
        const std::uint64_t reached = nodelist.Offset();
        crc.ReadRest(nodelist);  // what the later parts convert
        later.Follow(reached, read, position,
                     [this](std::int32_t count) { progress_ = count - 1; });
        break;
      }
      read.understood = !line.empty() && line.starts_with(';');
      CountOne(read.count);
    }
    converted = true;
    output.Close();
    recorded = output.records.Counts();
    later.AppendTo(output.files, recorded);
    crcs = crc.Result();
    nodelist.Close(loc::kCloseConversionFiles);
  }

  // The zone line may be a view into `spill`, which the lines after it reuse.
  void ConvertFrom(std::string_view zoneLine, std::string& spill, platform::TextReader& nodelist,
                   ListingOutput& output, std::uint64_t end, ConvertedCrc& crc,
                   const model::RunOptions& options) {
    Conversion conversion(options, position, output.workFile);
    output.Serve(conversion);
    ClassifyLine(zoneLine, conversion);
    positionSet = true;
    ConvertLinesUpTo(
        nodelist, end, conversion, read, spill,
        [&](const LinesRead& now, std::string_view text) {
          crc.LineRead(now.count, text, nodelist);
        },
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

  platform::NameListing& names_;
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

// A list is cut in parts only from this size on: a smaller one is converted
// sooner than its parts' threads are started and their files joined.
constexpr std::uint64_t kBytesForParts = std::uint64_t{1} << 20;
// The two lists are converted at once and the comparison follows. Below
// this many free processors the parts' threads, files and joins cost more
// than they save: measured slower on four, faster on eight.
constexpr int kProcessorsForParts = 8;

// Each list in as many parts as the free processors allow, two lists at
// once, up to kMostParts; none where a list is made from nodediffs, which
// is read as it is made.
Splitting SplittingFor(ConversionThreads threads, const model::ChosenLists& lists) {
  if (threads == ConversionThreads::kSplit) {
    return {kMostParts, 0};
  }
  if (threads != ConversionThreads::kAsWorthIt || !lists.chain.empty()) {
    return {};
  }
  const int processors = platform::FreeProcessors();
  if (processors < kProcessorsForParts) {
    return {};
  }
  return {std::min(kMostParts, processors / 2), kBytesForParts};
}

bool ConvertBesideEachOther(model::RunContext& run, const ListConverted& converted,
                            const std::function<void()>& beforeNewest, Splitting splitting) {
  const platform::ProcessorsApart processors;
  splitting.processors = &processors;
  SecondConversion second(run.names, run.options, run.lists.previous.source, processors, splitting);
  if (beforeNewest) {
    beforeNewest();
  }
  run.state.currentFile = 1;
  if (!ConvertAndCheck(converted, 1, [&] {
        ShowConversionTitle(run, 1);
        ConvertAfterTitle(run, 1, run.lists.newest.source, splitting);
      })) {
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
      ConvertAfterTitle(run, 2, run.lists.previous.source, splitting);
    }
  });
}

}  // namespace

bool ConvertBothNodelists(model::RunContext& run, const ListConverted& converted,
                          ConversionThreads threads, const std::function<void()>& beforeNewest) {
  const bool two = threads == ConversionThreads::kAsWorthIt
                       ? WorthASecondThread(run.lists.previous.source)
                       : threads != ConversionThreads::kOne;
  if (two) {
    const Splitting splitting = SplittingFor(threads, run.lists);
    const bool bothConverted = ConvertBesideEachOther(run, converted, beforeNewest, splitting);
    if (splitting.parts > 1) {
      platform::ReturnEndedThreadsMemory();  // the parts' memory, for the comparison to take
    }
    if (!bothConverted) {
      return false;
    }
  } else if (!ConvertOneAfterTheOther(run, converted, beforeNewest)) {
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

#include "convert/list_parts.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "convert/convert_nodelist.h"
#include "convert/list_cuts.h"
#include "platform/failure.h"
#include "platform/file_bytes.h"
#include "util/failure_locations.h"

namespace rosta::convert {

namespace {

// A part's reader and writers buffer less than a list's, so that the run's
// memory grows little with its threads.
constexpr std::size_t kPartBlockBytes = std::size_t{32} * 1024;
constexpr int kMostLaterParts = kMostParts - 1;
// The work files of the later parts: three a part, from TEMP16.WRK on.
constexpr int kFirstPartFileNumber = 16;
constexpr std::chrono::milliseconds kRedraw{33};

std::string WorkFileNumbered(int number) {
  char name[16];
  std::snprintf(name, sizeof name, "TEMP%02d.WRK", number);
  return name;
}

// Those of later part `index` (0 for the second part) of nodelist
// `fileNumber`, which fail where the list's own would.
ListingFiles FilesOfPart(int fileNumber, std::size_t index) {
  ListingFiles files = FilesOfList(fileNumber);
  const int first = kFirstPartFileNumber +
                    ((fileNumber - 1) * kMostLaterParts + static_cast<int>(index)) * 3;
  files.workFile = WorkFileNumbered(first);
  files.records = WorkFileNumbered(first + 1);
  files.details = WorkFileNumbered(first + 2);
  return files;
}

struct Stopped {};

}  // namespace

// One part after the first, converted on a thread of its own from the zone
// that the last Zone line before its cut sets.
class LaterPart {
 public:
  LaterPart(const model::RunOptions& options, ListingFiles files, const std::string& file,
            std::uint64_t begin, std::uint64_t end, const platform::ProcessorsApart* processors)
      : options_(options),
        files_(std::move(files)),
        file_(file),
        begin_(begin),
        end_(end),
        thread_([this, processors] {
          processors->PlaceHelper();
          Run();
        }) {}

  ~LaterPart() {
    stop_ = true;
    thread_.join();
    if (output_) {
      output_->Drop();
    }
  }
  LaterPart(const LaterPart&) = delete;
  LaterPart& operator=(const LaterPart&) = delete;

  // Waits for the part to end, telling `reached` how far the list is read
  // with the `before` lines of the parts before it.
  void Wait(std::int32_t before, const std::function<void(std::int32_t)>& reached) {
    std::unique_lock lock(mutex_);
    while (!endedSignal_.wait_for(lock, kRedraw, [this] { return ended_; })) {
      reached(before + progress_);
    }
  }

  // Once it has ended: converts it again on the calling thread unless it
  // started from `zone`, the zone the part before left.
  void StartFrom(const std::string& zone) {
    if (startZone_ == zone) {
      return;
    }
    if (output_) {
      output_->Drop();
      output_.reset();
    }
    read = {};
    failure = nullptr;
    startZone_ = zone;
    ConvertHolding();
  }

  // Appends its files to the list's, its records moved by `shift` bytes.
  void AppendTo(const ListingFiles& list, std::uint64_t shift) const;
  std::uint64_t Begin() const { return begin_; }
  // The bytes of its listing.
  std::uint64_t ListingBytes() const { return platform::FileBytes(files_.workFile).value_or(0); }

  // Known once it has ended.
  LinesRead read;
  bool reachedEnd = false;  // it ended at its cut, not at the list's end
  model::NetPosition position;
  model::RecordedCounts recorded;
  std::exception_ptr failure;

 private:
  void Run() {
    startZone_ = ZoneAt(file_, begin_).value_or("");
    ConvertHolding();
    const std::lock_guard lock(mutex_);
    ended_ = true;
    endedSignal_.notify_one();
  }

  void ConvertHolding() {
    try {
      Convert();
    } catch (const Stopped&) {
    } catch (...) {
      failure = std::current_exception();
    }
  }

  void Convert() {
    output_.emplace(files_, options_, kPartBlockBytes);
    position = {startZone_, startZone_, "0"};
    platform::TextReader nodelist(platform::TextSource{file_}, loc::kOpenNodelist,
                                  kPartBlockBytes);
    nodelist.StartAt(begin_, loc::kOpenNodelist);
    {
      Conversion conversion(options_, position, output_->workFile);
      output_->Serve(conversion);
      std::string line;
      ConvertLinesUpTo(
          nodelist, end_, conversion, read, line, [](const LinesRead&, std::string_view) {},
          [this](const LinesRead& now) { CountOne(now.count); });
    }
    reachedEnd = nodelist.Offset() >= end_;
    output_->Close();
    nodelist.Close(loc::kCloseConversionFiles);
    recorded = output_->records.Counts();
  }

  // Tells the joining thread how far it is, every so many lines, and stops
  // there when told to.
  void CountOne(std::int32_t count) {
    if (count % kProgressPace == 0) {
      progress_ = count;
      if (stop_) {
        throw Stopped{};
      }
    }
  }

  const model::RunOptions& options_;
  const ListingFiles files_;
  const std::string file_;
  const std::uint64_t begin_;
  const std::uint64_t end_;
  std::string startZone_;
  std::optional<ListingOutput> output_;
  std::atomic<bool> stop_ = false;
  std::atomic<std::int32_t> progress_ = 0;
  std::mutex mutex_;
  std::condition_variable endedSignal_;
  bool ended_ = false;
  std::thread thread_;  // last: it starts once everything it uses is there
};

namespace {

// Copies the bytes of one file to the end of another, each block through
// `change` first.
template <class Change>
void AppendFile(const std::string& from, const std::string& to, FailureLocation openLocation,
                FailureLocation writeLocation, Change&& change) {
  platform::ByteReader source(from, loc::kOpenNodelist);
  platform::TextWriter target(to, platform::WriteMode::Append, openLocation);
  std::string block(kPartBlockBytes, '\0');
  for (std::uint64_t offset = 0;;) {
    const std::size_t bytes =
        source.ReadAt(offset, block.data(), block.size(), loc::kReadNodelistLine);
    if (bytes == 0) {
      break;
    }
    change(block.data(), bytes);
    target.WriteBytes({block.data(), bytes}, writeLocation);
    offset += bytes;
  }
  target.Close(loc::kCloseConversionFiles);
  source.Close(loc::kCloseConversionFiles);
}

// Moves the offsets of whole records by `shift`; a listing too large for
// its records fails as LineRecordWriter fails it.
void ShiftRecords(char* bytes, std::size_t size, std::uint64_t shift, FailureLocation location) {
  static_assert(kPartBlockBytes % sizeof(model::LineRecord) == 0);
  for (std::size_t at = 0; at + sizeof(model::LineRecord) <= size;
       at += sizeof(model::LineRecord)) {
    model::LineRecord record;
    std::memcpy(&record, bytes + at, sizeof record);
    if (record.Offset() + shift >= model::LineRecord::kOffsetLimit) {
      Raise(failure_type::kDiskFull, location);
    }
    record.place += shift << model::LineRecord::kLengthBits;
    std::memcpy(bytes + at, &record, sizeof record);
  }
}

void AsTheyAre(char* /*bytes*/, std::size_t /*size*/) {}

}  // namespace

void LaterPart::AppendTo(const ListingFiles& list, std::uint64_t shift) const {
  AppendFile(files_.workFile, list.workFile, list.createWorkFile, loc::kWriteListingLine,
             AsTheyAre);
  AppendFile(files_.records, list.records, list.createRecords, list.writeRecord,
             [&](char* bytes, std::size_t size) {
               ShiftRecords(bytes, size, shift, list.writeRecord);
             });
  if (output_->details) {
    AppendFile(files_.details, list.details, list.createDetails, loc::kWriteListingDetails,
               AsTheyAre);
  }
}

LaterParts::LaterParts(const model::RunOptions& options, int fileNumber, const std::string& file,
                       const std::vector<std::uint64_t>& cuts,
                       const platform::ProcessorsApart* processors) {
  const std::size_t parts = std::min<std::size_t>(cuts.size(), kMostLaterParts);
  for (std::size_t index = 0; index < parts; ++index) {
    const std::uint64_t end = index + 1 < parts ? cuts[index + 1] : kWholeList;
    parts_.push_back(std::make_unique<LaterPart>(options, FilesOfPart(fileNumber, index), file,
                                                 cuts[index], end, processors));
  }
}

LaterParts::~LaterParts() = default;

std::uint64_t LaterParts::FirstEnd() const {
  return parts_.empty() ? kWholeList : parts_.front()->Begin();
}

void LaterParts::Follow(std::uint64_t reachedOffset, LinesRead& read,
                        model::NetPosition& position,
                        const std::function<void(std::int32_t)>& reached) {
  if (parts_.empty() || reachedOffset < FirstEnd()) {
    return;
  }
  for (const std::unique_ptr<LaterPart>& part : parts_) {
    const std::int32_t before = read.count;
    part->Wait(before, reached);
    part->StartFrom(position.zone);
    read.count = before + part->read.count;
    read.understood = part->read.understood;
    ++followed_;
    if (part->failure) {
      std::rethrow_exception(part->failure);
    }
    position = part->position;
    reached(read.count);
    if (!part->reachedEnd) {
      return;
    }
  }
}

void LaterParts::AppendTo(const ListingFiles& files, model::RecordedCounts& recorded) {
  std::uint64_t shift = platform::FileBytes(files.workFile).value_or(0);
  for (std::size_t index = 0; index < followed_; ++index) {
    const LaterPart& part = *parts_[index];
    part.AppendTo(files, shift);
    shift += part.ListingBytes();
    recorded.lines += part.recorded.lines;
    recorded.markerLines += part.recorded.markerLines;
  }
}

}  // namespace rosta::convert

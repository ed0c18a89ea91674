#include "convert/list_parts.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "convert/convert_nodelist.h"
#include "convert/list_cuts.h"
#include "model/listing_details.h"
#include "platform/failure.h"
#include "platform/file_bytes.h"
#include "platform/files.h"
#include "util/failure_locations.h"

namespace rosta::convert {

namespace {

constexpr int kMostLaterParts = kMostParts - 1;

constexpr std::chrono::milliseconds kRedraw{33};

struct Stopped {};

}  // namespace

// What a part writes, in files of no name: a signal that ends the run
// leaves none of them.
struct PartFiles {
  platform::NamelessFile workFile;
  platform::NamelessFile records;
  platform::NamelessFile details;

  bool AreOpen() const { return workFile.IsOpen() && records.IsOpen() && details.IsOpen(); }
};

// One part after the first, converted on a thread of its own from the zone
// that the last Zone line before its cut sets.
class LaterPart {
 public:
  LaterPart(const model::RunOptions& options, int fileNumber, PartFiles files,
            const std::string& file, std::uint64_t begin, std::uint64_t end,
            const platform::ProcessorsApart* processors)
      : options_(options),
        fileNumber_(fileNumber),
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
    files_ = PartFiles{};
    read = {};
    failure = nullptr;
    startZone_ = zone;
    ConvertHolding();
  }

  // Appends its files to the list's, its records moved by `shift` bytes.
  void AppendTo(const ListingFiles& list, std::uint64_t shift) const;
  std::uint64_t Begin() const { return begin_; }
  // The bytes of its listing.
  std::uint64_t ListingBytes() const { return files_.workFile.Bytes(); }

  // Known once it has ended.
  LinesRead read;
  bool reachedEnd = false;  // it ended at its cut, not at the list's end
  model::NetPosition position;
  model::RecordedCounts recorded;
  std::exception_ptr failure;

 private:
  void Run() {
    startZone_ = ZoneAt(file_, begin_);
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
    const bool details = model::CarriesDetails(options_);
    output_.emplace(ListingDescriptors{files_.workFile.WritingFd(), files_.records.WritingFd(),
                                       details ? files_.details.WritingFd() : -1},
                    FilesOfList(fileNumber_), options_, kPartBlockBytes);
    const std::string zone = startZone_.value_or("");  // none: the part before fails
    position = {zone, zone, "0"};
    platform::TextReader nodelist(platform::TextSource{file_}, loc::kOpenNodelist, kPartBlockBytes);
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
  const int fileNumber_;
  PartFiles files_;
  const std::string file_;
  const std::uint64_t begin_;
  const std::uint64_t end_;
  std::optional<std::string> startZone_;
  std::optional<ListingOutput> output_;
  std::atomic<bool> stop_ = false;
  std::atomic<std::int32_t> progress_ = 0;
  std::mutex mutex_;
  std::condition_variable endedSignal_;
  bool ended_ = false;
  std::thread thread_;  // last: it starts once everything it uses is there
};

namespace {

// Moves the offsets of records by `shift`; a listing too large for its
// records fails as LineRecordWriter fails it.
void ShiftRecords(char* bytes, std::size_t size, std::uint64_t shift, FailureLocation location) {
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

}  // namespace

void LaterPart::AppendTo(const ListingFiles& list, std::uint64_t shift) const {
  platform::AppendFile(files_.workFile.Fd(), list.workFile, loc::kWriteListingLine);
  platform::AppendFileChanged(
      files_.records.Fd(), list.records, sizeof(model::LineRecord),
      [&](char* bytes, std::size_t size) { ShiftRecords(bytes, size, shift, list.writeRecord); },
      list.writeRecord);
  if (output_->details) {
    platform::AppendFile(files_.details.Fd(), list.details, loc::kWriteListingDetails);
  }
}

LaterParts::LaterParts(const model::RunOptions& options, int fileNumber, const std::string& file,
                       const std::vector<std::uint64_t>& cuts,
                       const platform::ProcessorsApart* processors) {
  // A part whose files cannot be made, and those after it, are left to the
  // part before.
  std::vector<PartFiles> files;
  for (std::size_t index = 0; index < std::min<std::size_t>(cuts.size(), kMostLaterParts);
       ++index) {
    PartFiles made;
    if (!made.AreOpen()) {
      break;
    }
    files.push_back(std::move(made));
  }
  for (std::size_t index = 0; index < files.size(); ++index) {
    const std::uint64_t end = index + 1 < files.size() ? cuts[index + 1] : kWholeList;
    parts_.push_back(std::make_unique<LaterPart>(options, fileNumber, std::move(files[index]), file,
                                                 cuts[index], end, processors));
  }
}

LaterParts::~LaterParts() = default;

std::uint64_t LaterParts::FirstEnd() const {
  return parts_.empty() ? kWholeList : parts_.front()->Begin();
}

void LaterParts::Follow(std::uint64_t reachedOffset, LinesRead& read, model::NetPosition& position,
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

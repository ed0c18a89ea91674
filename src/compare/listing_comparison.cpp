// The comparison: passes over the first listing, one sequence per block of
// it, and in each sequence one series per block of what is left of the
// second listing; the passes go on until one finds no match.
//
// What is left of a listing is the listing less its matched lines, so the
// work files are never written again while the passes run: a bit per line
// says which lines have found their partner, and each block is taken from the
// lines whose bit is clear. Both listings are read through the records of
// their lines (a key from the hash and where the line lies), which the
// comparison writes before its first pass. The second listing's records are
// streamed once a sequence, and only the texts of lines whose key a line of
// the first block has are read back; the index over them confirms a match by
// the text. The two result files are written once, when the passes are over.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compare/block_index.h"
#include "compare/line_blocks.h"
#include "compare/line_records.h"
#include "compare/match_bits.h"
#include "compare/phases.h"
#include "platform/console.h"
#include "util/failure_locations.h"
#include "util/spinner.h"
#include "util/text_ops.h"

namespace rosta::compare {

namespace {

// What the tables of the comparison's steps replace a matched line by. A
// line that is this byte alone was never told from a matched one: it is
// dropped as soon as a block holds it, without counting as a match.
constexpr std::string_view kMatchedMarker = "\xFF";

// The record keys of the lines of the first block still unmatched: a line of
// the second listing whose key is not among them cannot match, and its text
// is not read.
class KeySet {
 public:
  KeySet() : slots_(kSlots, kFree) {}

  void Clear() { std::fill(slots_.begin(), slots_.end(), kFree); }

  void Add(std::uint32_t key) {
    std::size_t slot = FirstSlot(key);
    while (slots_[slot] != kFree && slots_[slot] != key) {
      slot = (slot + 1) & (kSlots - 1);
    }
    slots_[slot] = key;
  }

  bool Holds(std::uint32_t key) const {
    for (std::size_t slot = FirstSlot(key);; slot = (slot + 1) & (kSlots - 1)) {
      if (slots_[slot] == key) {
        return true;
      }
      if (slots_[slot] == kFree) {
        return false;
      }
    }
  }

 private:
  // A power of two above twice the lines of a block, so probes stay short.
  static constexpr int kSlotBits = 13;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  static_assert(kSlots >= std::size_t{2} * model::BlockCapacity);
  static constexpr std::uint32_t kFree = 0;  // no record key is 0

  static std::size_t FirstSlot(std::uint32_t key) { return key >> (32 - kSlotBits); }

  std::vector<std::uint32_t> slots_;
};

// The files of one listing, and the failure locations of the steps that read it.
struct ListingFiles {
  const std::string& listing;
  const std::string& records;
  const std::string& scratch;  // takes the listing's name at the end
  RecordSteps recordSteps;
  FailureLocation openRecords;
  FailureLocation readRecord;
  FailureLocation readText;
};

const ListingFiles kFirstListing{.listing = kFirstWorkFile,
                                 .records = kFirstRecordFile,
                                 .scratch = kFirstScratchFile,
                                 .recordSteps = {.openListing = loc::kOpenComparisonFiles,
                                                 .createRecords = loc::kCreateFirstRecords,
                                                 .readLine = loc::kReadFirstForRecords,
                                                 .writeRecord = loc::kWriteFirstRecord,
                                                 .close = loc::kCloseFirstRecords},
                                 .openRecords = loc::kOpenFirstRecords,
                                 .readRecord = loc::kReadFirstRecord,
                                 .readText = loc::kReadFirstIntoBlock};

const ListingFiles kSecondListing{.listing = kSecondWorkFile,
                                  .records = kSecondRecordFile,
                                  .scratch = kSecondScratchFile,
                                  .recordSteps = {.openListing = loc::kOpenComparisonFiles,
                                                  .createRecords = loc::kCreateSecondRecords,
                                                  .readLine = loc::kReadSecondForRecords,
                                                  .writeRecord = loc::kWriteSecondRecord,
                                                  .close = loc::kCloseSecondRecords},
                                  .openRecords = loc::kOpenSecondRecords,
                                  .readRecord = loc::kReadSecondRecord,
                                  .readText = loc::kReadSecondIntoBlock};

// A listing read through the records of its lines, with a bit for each line
// once it has found its partner (or was dropped as the marker).
struct RecordedListing {
  explicit RecordedListing(const ListingFiles& listingFiles)
      : files(listingFiles),
        lines(RecordListing(files.listing, files.records, files.recordSteps)),
        unmatched(lines),
        records(files.records, files.openRecords),
        texts(files.listing, loc::kOpenComparisonFiles) {}

  const LineRecord& Record(std::int64_t line) { return records.At(line, files.readRecord); }
  void ReadText(const LineRecord& record, std::string& text) {
    texts.Read(record, text, files.readText);
  }
  void Mark(std::int64_t line) {
    matched.Mark(line);
    --unmatched;
  }

  const ListingFiles& files;
  const std::int64_t lines;
  std::int64_t unmatched;  // lines neither matched nor dropped
  MatchBits matched;
  LineRecordReader records;
  LineTextReader texts;
};

struct Comparison {
  explicit Comparison(model::RunContext& context)
      : run(context),
        first(kFirstListing),
        second(kSecondListing),
        firstLineOf(model::BlockCapacity + 1),
        firstHashes(model::BlockCapacity + 1),
        firstGroups(model::BlockCapacity + 1),
        secondLineOf(model::BlockCapacity + 1) {
    candidates.reserve(model::BlockCapacity);
  }

  model::RunContext& run;
  RecordedListing first;
  RecordedListing second;
  BlockIndex index;
  std::int64_t secondMarkers = 0;  // unmatched lines of the second listing that are the marker
  const std::uint32_t markerKey = RecordKey(HashLine(kMatchedMarker));
  std::string secondText;  // a line read back to be told from the marker

  // The lines of the first block: where each lies in the first listing, its
  // hash, and its index group in the current series.
  std::vector<std::int64_t> firstLineOf;
  std::vector<std::uint64_t> firstHashes;
  std::vector<int> firstGroups;
  std::int64_t firstNext = 0;  // the line the pass goes on from
  int firstUnmatched = 0;      // lines of the first block still unmatched
  KeySet lookedFor;            // their keys
  bool lookedForKnown = false;

  // Of the second block, the entries whose texts were read (those that may
  // match), and where each entry lies in the second listing.
  std::vector<int> candidates;
  std::vector<std::int64_t> secondLineOf;
  // What the sequence has not yet taken of the second listing: how many
  // lines, and the line it goes on from.
  std::int64_t secondLeft = 0;
  std::int64_t secondNext = 0;

  int pass = 0;
  int sequence = 0;
  int series = 0;
  int firstCount = 0;   // lines in BlockA
  int secondCount = 0;  // lines in the second block
  int matchCount = 0;   // in the current sequence
  bool passMatched = false;
};

void ShowSeriesRow(Comparison& c) {
  const text::MessageCatalogue& messages = c.run.messages;
  std::string row = messages.Text(text::MsgComparePass);
  util::AppendConsoleNumber(row, c.pass);
  row += messages.Text(text::MsgSequence);
  util::AppendConsoleNumber(row, c.sequence);
  row += messages.Text(text::MsgSeries);
  util::AppendConsoleNumber(row, c.series);
  c.run.console.Write(row);
  c.run.console.EndRow();
}

// The next lines of the first listing not matched in an earlier pass, up to
// a block.
void FillFirstBlock(Comparison& c) {
  model::BlockTable& blockA = c.run.blockA;
  c.firstCount = 0;
  c.firstUnmatched = 0;
  while (c.firstCount < model::BlockCapacity &&
         (c.firstNext = c.first.matched.NextUnmatched(c.firstNext)) < c.first.lines) {
    const std::int64_t line = c.firstNext++;
    const int entry = ++c.firstCount;
    c.first.ReadText(c.first.Record(line), blockA[entry]);
    c.firstLineOf[entry] = line;
    c.firstHashes[entry] = HashLine(blockA[entry]);
    if (blockA[entry] == kMatchedMarker) {
      c.first.Mark(line);
    } else {
      ++c.firstUnmatched;
    }
  }
}

void LearnLookedFor(Comparison& c) {
  c.lookedFor.Clear();
  for (int i = 1; i <= c.firstCount; ++i) {
    if (!c.first.matched.Matched(c.firstLineOf[i])) {
      c.lookedFor.Add(RecordKey(c.firstHashes[i]));
    }
  }
  c.lookedForKnown = true;
}

// Only a line whose record says so is read back to be told from the marker.
bool MayBeMarker(const Comparison& c, const LineRecord& record) {
  return record.length == kMatchedMarker.size() && record.key == c.markerKey;
}

// A line of the second block whose key a line of the first block has, or
// that may be the marker: its text is read into its entry of BlockB.
void ReadCandidate(Comparison& c, int entry, std::int64_t line, const LineRecord& record,
                   bool mayMatch) {
  std::string& text = c.run.blockB[entry];
  c.second.ReadText(record, text);
  if (text == kMatchedMarker) {
    c.second.Mark(line);
    --c.secondMarkers;
    text.clear();
  } else if (mayMatch) {
    c.secondLineOf[entry] = line;
    c.candidates.push_back(entry);
  } else {
    text.clear();
  }
}

// Takes the next block of what is left of the second listing, run by run of
// unmatched lines, and reads the texts of those a line of the first block
// may match. Once no line of the first block is left to look for, only the
// block's size matters, and the lines that are the marker.
void TakeSecondBlock(Comparison& c) {
  c.secondCount = static_cast<int>(std::min<std::int64_t>(model::BlockCapacity, c.secondLeft));
  c.secondLeft -= c.secondCount;
  c.candidates.clear();
  if (c.firstUnmatched == 0 && c.secondMarkers == 0) {
    return;
  }
  if (!c.lookedForKnown) {
    LearnLookedFor(c);
  }
  const MatchBits& matched = c.second.matched;
  std::int64_t line = c.secondNext;
  for (int entry = 0; entry < c.secondCount;) {
    line = matched.NextUnmatched(line);
    const std::int64_t run =
        std::min<std::int64_t>(matched.NextMatched(line) - line, c.secondCount - entry);
    for (const LineRecord& record : c.second.records.From(line, run, c.second.files.readRecord)) {
      ++entry;
      const bool mayMatch = c.lookedFor.Holds(record.key);
      if (mayMatch || (c.secondMarkers > 0 && MayBeMarker(c, record))) {
        ReadCandidate(c, entry, line, record, mayMatch);
      }
      ++line;
    }
  }
  c.secondNext = line;
}

void MarkMatched(Comparison& c, int firstEntry, int secondEntry) {
  c.first.Mark(c.firstLineOf[firstEntry]);
  c.second.Mark(c.secondLineOf[secondEntry]);
  --c.firstUnmatched;
  ++c.matchCount;
  c.passMatched = true;
  c.lookedForKnown = false;
}

// Looks for each line of the first block in the second block: from entry 1,
// except right after a match, when the next line is looked for only after
// its predecessor's partner. The spinner turns as the search starts and once
// for every line looked up, drawn once the search is over.
void SearchSeries(Comparison& c) {
  std::int64_t turns = 1;
  if (c.candidates.empty()) {  // nothing can match: every line is looked up in vain
    util::AdvanceSpinner(c.run.console, c.run.spinner, turns + c.firstCount);
    return;
  }
  model::BlockTable& blockA = c.run.blockA;
  c.index.Build(c.run.blockB, c.candidates);
  // Every line is placed in the index before any entry of the second block
  // is taken, while the index can still read the block's texts.
  for (int i = 1; i <= c.firstCount; ++i) {
    c.firstGroups[i] = c.first.matched.Matched(c.firstLineOf[i])
                           ? BlockIndex::kNoGroup
                           : c.index.GroupOf(blockA[i], c.firstHashes[i]);
  }
  int from = 1;
  for (int i = 1; i <= c.firstCount && c.matchCount < model::BlockCapacity; ++i) {
    ++turns;
    const int group = c.firstGroups[i];
    const int partner = group == BlockIndex::kNoGroup ? 0 : c.index.TakeFirstFrom(group, from);
    if (partner == 0) {
      from = 1;
      continue;
    }
    MarkMatched(c, i, partner);
    from = partner + 1;
  }
  util::AdvanceSpinner(c.run.console, c.run.spinner, turns);
}

// What is left of the second listing after a first block that found all its
// partners goes through unexamined; the spinner turns once a line.
void PassOverRest(Comparison& c) {
  platform::WriteRow(c.run.console, c.run.messages.Text(text::MsgDumpingRest));
  c.run.console.Write(c.run.messages.Text(text::MsgDumping));
  util::AdvanceSpinner(c.run.console, c.run.spinner, c.secondLeft);
  c.secondLeft = 0;
  c.run.console.EndRow();
}

// One series: the next block of the second listing against the sequence's
// block. False once the second listing has no block left for this sequence.
bool RunSeries(Comparison& c) {
  platform::WriteRow(c.run.console, c.run.messages.Text(text::MsgLoadingSecondFile));
  TakeSecondBlock(c);
  bool secondEnded = c.secondCount < model::BlockCapacity;
  ++c.series;
  ShowSeriesRow(c);
  c.run.console.Write(c.run.messages.Text(text::MsgComparing));
  SearchSeries(c);
  for (const int entry : c.candidates) {
    c.run.blockB[entry].clear();
  }

  c.run.console.EndRow();
  platform::WriteRow(c.run.console, c.run.messages.Text(text::MsgOutputtingToTemporaryFile));
  platform::WriteRow(c.run.console, c.run.messages.Text(text::MsgFile2));
  if (c.matchCount == model::BlockCapacity) {
    PassOverRest(c);
    secondEnded = true;
  }
  return !secondEnded;
}

// One sequence: a block of the first listing against every block of what is
// left of the second. False once the first listing has ended.
bool RunSequence(Comparison& c) {
  platform::WriteRow(c.run.console, c.run.messages.Text(text::MsgLoadingFirstFile));
  FillFirstBlock(c);
  c.lookedForKnown = false;
  c.secondLeft = c.second.unmatched;
  c.secondNext = 0;
  c.series = 0;
  c.matchCount = 0;
  while (RunSeries(c)) {
  }
  platform::WriteRow(c.run.console, c.run.messages.Text(text::MsgFile1));
  ClearBlock(c.run.blockA);
  return c.firstCount == model::BlockCapacity;
}

// One pass over the whole first listing; true when it found a match.
bool RunPass(Comparison& c) {
  c.passMatched = false;
  c.firstNext = 0;
  c.sequence = 1;
  while (RunSequence(c)) {
    ++c.sequence;
  }
  return c.passMatched;
}

void CountSecondMarkers(Comparison& c) {
  for (std::int64_t line = 0; line < c.second.lines; ++line) {
    const LineRecord& record = c.second.Record(line);
    if (MayBeMarker(c, record)) {
      c.second.ReadText(record, c.secondText);
      c.secondMarkers += c.secondText == kMatchedMarker ? 1 : 0;
    }
  }
}

// The steps that write what is left of one listing.
struct KeepSteps {
  FailureLocation read;
  FailureLocation closeListing;
  FailureLocation openScratch;
  FailureLocation write;
  FailureLocation closeScratch;
  FailureLocation deleteListing;
  FailureLocation renameScratch;
  FailureLocation deleteRecords;
};

// Writes the unmatched lines of a listing, in order, to its scratch file,
// which then takes the listing's name. The listing stays whole until its
// replacement is written and closed.
void KeepUnmatchedLines(RecordedListing& kept, const KeepSteps& steps) {
  platform::TextWriter output(kept.files.scratch, platform::WriteMode::CreateNew,
                              steps.openScratch);
  std::string line;
  for (std::int64_t n = kept.matched.NextUnmatched(0); n < kept.lines;
       n = kept.matched.NextUnmatched(n + 1)) {
    kept.texts.Read(kept.records.At(n, kept.files.readRecord), line, steps.read);
    output.WriteLine(line, steps.write);
  }
  output.Close(steps.closeScratch);
  kept.records.Close(steps.closeListing);
  kept.texts.Close(steps.closeListing);
  platform::DeleteFile(kept.files.listing, steps.deleteListing);
  platform::RenameFile(kept.files.scratch, kept.files.listing, steps.renameScratch);
  platform::DeleteFile(kept.files.records, steps.deleteRecords);
}

void KeepResults(Comparison& c) {
  KeepUnmatchedLines(c.second, {.read = loc::kReadSecondLeft,
                                .closeListing = loc::kReplaceSecondListing,
                                .openScratch = loc::kOpenSecondScratch,
                                .write = loc::kWriteSecondBlockLine,
                                .closeScratch = loc::kCloseSecondScratch,
                                .deleteListing = loc::kReplaceSecondListing,
                                .renameScratch = loc::kReplaceSecondListing,
                                .deleteRecords = loc::kDeleteRecords});
  KeepUnmatchedLines(c.first, {.read = loc::kReadFirstLeft,
                               .closeListing = loc::kClosePassFiles,
                               .openScratch = loc::kOpenFirstScratch,
                               .write = loc::kWriteFirstBlockLine,
                               .closeScratch = loc::kCloseFirstScratch,
                               .deleteListing = loc::kDeleteFirstListing,
                               .renameScratch = loc::kRenameFirstScratch,
                               .deleteRecords = loc::kDeleteRecords});
}

}  // namespace

void CompareListings(model::RunContext& run) {
  Comparison comparison(run);
  CountSecondMarkers(comparison);
  do {
    ++comparison.pass;
  } while (RunPass(comparison));
  KeepResults(comparison);
  // The lines each listing gave, and those left of each, are the run's counts.
  model::SystemCounts& counts = run.state.counts;
  counts.newestListed = comparison.first.lines;
  counts.previousListed = comparison.second.lines;
  counts.newSystems = comparison.first.unmatched;
  counts.goneSystems = comparison.second.unmatched;
}

}  // namespace rosta::compare

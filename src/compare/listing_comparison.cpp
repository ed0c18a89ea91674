// The comparison: passes over the first listing, one sequence per block of
// it, and in each sequence one series per block of what is left of the
// second listing; the passes go on until one finds no match.
//
// What is left of a listing is the listing less its matched lines, so the
// work files are never written again while the passes run: a bit per line
// says which lines have found their partner, and each block is taken from the
// lines whose bit is clear. The second listing is read by the records of its
// lines (a key from the hash and where the line lies), streamed once a
// sequence; only the texts of lines whose key a line of the first block has
// are read back, and the index over them confirms a match by the text. The
// two result files are written once, when the passes are over.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compare/block_index.h"
#include "compare/line_records.h"
#include "compare/match_bits.h"
#include "compare/phases.h"
#include "compare/progress_rows.h"
#include "compare/work_files.h"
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
  static_assert(kSlots >= 2 * model::BlockCapacity);
  static constexpr std::uint32_t kFree = 0;  // no record key is 0

  static std::size_t FirstSlot(std::uint32_t key) { return key >> (32 - kSlotBits); }

  std::vector<std::uint32_t> slots_;
};

struct Comparison {
  explicit Comparison(model::RunContext& context)
      : run(context),
        firstLineOf(model::BlockCapacity + 1),
        firstHashes(model::BlockCapacity + 1),
        firstGroups(model::BlockCapacity + 1),
        secondLineOf(model::BlockCapacity + 1) {
    candidates.reserve(model::BlockCapacity);
  }

  model::RunContext& run;
  BlockIndex index;
  MatchBits firstMatched;            // by line of TEMP01.WRK, from 0
  MatchBits secondMatched;           // by line of TEMP02.WRK, from 0
  std::int64_t secondUnmatched = 0;  // lines of TEMP02.WRK neither matched nor dropped
  std::int64_t secondMarkers = 0;    // of them, those that are the marker
  const std::uint32_t markerKey = RecordKey(HashLine(kMatchedMarker));
  std::optional<platform::TextReader> first;  // TEMP01.WRK, read once a pass
  std::int64_t firstRead = 0;                 // its lines read in this pass
  std::optional<LineRecordReader> secondRecords;
  std::optional<LineTextReader> secondTexts;

  // The lines of the first block: where each lies in TEMP01.WRK, its hash,
  // and its index group in the current series.
  std::vector<std::int64_t> firstLineOf;
  std::vector<std::uint64_t> firstHashes;
  std::vector<int> firstGroups;
  int firstUnmatched = 0;  // lines of the first block still unmatched
  KeySet lookedFor;        // their keys
  bool lookedForKnown = false;

  // Of the second block, the entries whose texts were read (those that may
  // match), and where each entry lies in TEMP02.WRK.
  std::vector<int> candidates;
  std::vector<std::int64_t> secondLineOf;
  std::string secondText;  // a line read back to be told from the marker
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
         c.first->ReadLine(blockA[c.firstCount + 1], loc::kReadFirstIntoBlock)) {
    const std::int64_t line = c.firstRead++;
    if (c.firstMatched.Matched(line)) {
      continue;
    }
    const int entry = ++c.firstCount;
    c.firstLineOf[entry] = line;
    c.firstHashes[entry] = HashLine(blockA[entry]);
    if (blockA[entry] == kMatchedMarker) {
      c.firstMatched.Mark(line);
    } else {
      ++c.firstUnmatched;
    }
  }
}

void LearnLookedFor(Comparison& c) {
  c.lookedFor.Clear();
  for (int i = 1; i <= c.firstCount; ++i) {
    if (!c.firstMatched.Matched(c.firstLineOf[i])) {
      c.lookedFor.Add(RecordKey(c.firstHashes[i]));
    }
  }
  c.lookedForKnown = true;
}

// Only a line whose record says so is read back to be told from the marker.
bool MayBeMarker(const Comparison& c, const LineRecord& record) {
  return record.length == kMatchedMarker.size() && record.key == c.markerKey;
}

// Takes the next block of what is left of the second listing and reads the
// texts of its lines that a line of the first block may match into their
// entries of BlockB. Once no line of the first block is left to look for,
// only the block's size matters, and the lines that are the marker.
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
  std::int64_t line = c.secondNext;
  for (int entry = 1; entry <= c.secondCount; ++entry, ++line) {
    line = c.secondMatched.NextUnmatched(line);
    const LineRecord& record = c.secondRecords->At(line, loc::kReadSecondRecord);
    const bool mayMatch = c.lookedFor.Holds(record.key);
    if (!mayMatch && !(c.secondMarkers > 0 && MayBeMarker(c, record))) {
      continue;
    }
    std::string& text = c.run.blockB[entry];
    c.secondTexts->Read(record, text, loc::kReadSecondIntoBlock);
    if (text == kMatchedMarker) {
      c.secondMatched.Mark(line);
      --c.secondUnmatched;
      --c.secondMarkers;
      text.clear();
    } else if (mayMatch) {
      c.secondLineOf[entry] = line;
      c.candidates.push_back(entry);
    } else {
      text.clear();
    }
  }
  c.secondNext = line;
}

void MarkMatched(Comparison& c, int firstEntry, int secondEntry) {
  c.firstMatched.Mark(c.firstLineOf[firstEntry]);
  c.secondMatched.Mark(c.secondLineOf[secondEntry]);
  --c.firstUnmatched;
  --c.secondUnmatched;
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
    c.firstGroups[i] = c.firstMatched.Matched(c.firstLineOf[i])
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
  ShowRow(c.run, text::MsgDumpingRest);
  c.run.console.Write(c.run.messages.Text(text::MsgDumping));
  util::AdvanceSpinner(c.run.console, c.run.spinner, c.secondLeft);
  c.secondLeft = 0;
  c.run.console.EndRow();
}

// One series: the next block of the second listing against the sequence's
// block. False once the second listing has no block left for this sequence.
bool RunSeries(Comparison& c) {
  ShowRow(c.run, text::MsgLoadingSecondFile);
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
  ShowRow(c.run, text::MsgOutputtingToTemporaryFile);
  ShowRow(c.run, text::MsgFile2);
  if (c.matchCount == model::BlockCapacity) {
    PassOverRest(c);
    secondEnded = true;
  }
  return !secondEnded;
}

// One sequence: a block of the first listing against every block of what is
// left of the second. False once the first listing has ended.
bool RunSequence(Comparison& c) {
  ShowRow(c.run, text::MsgLoadingFirstFile);
  FillFirstBlock(c);
  c.lookedForKnown = false;
  c.secondLeft = c.secondUnmatched;
  c.secondNext = 0;
  c.series = 0;
  c.matchCount = 0;
  while (RunSeries(c)) {
  }
  ShowRow(c.run, text::MsgFile1);
  ClearBlock(c.run.blockA);
  return c.firstCount == model::BlockCapacity;
}

// One pass over the whole first listing; true when it found a match.
bool RunPass(Comparison& c) {
  c.passMatched = false;
  c.first.emplace(kFirstWorkFile, loc::kOpenComparisonFiles);
  c.firstRead = 0;
  c.sequence = 1;
  while (RunSequence(c)) {
    ++c.sequence;
  }
  c.first->Close(loc::kClosePassFiles);
  c.first.reset();
  return c.passMatched;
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
};

// Writes the unmatched lines of a listing, in order, to its scratch file,
// which then takes the listing's name. The listing stays whole until its
// replacement is written and closed.
void KeepUnmatchedLines(const std::string& listing, const MatchBits& matched,
                        const std::string& scratch, const KeepSteps& steps) {
  platform::TextReader input(listing, loc::kOpenComparisonFiles);
  platform::TextWriter output(scratch, platform::WriteMode::Append, steps.openScratch);
  std::string line;
  for (std::int64_t n = 0; input.ReadLine(line, steps.read); ++n) {
    if (!matched.Matched(n)) {
      output.WriteLine(line, steps.write);
    }
  }
  output.Close(steps.closeScratch);
  input.Close(steps.closeListing);
  platform::DeleteFile(listing, steps.deleteListing);
  platform::RenameFile(scratch, listing, steps.renameScratch);
}

void KeepResults(const Comparison& c) {
  KeepUnmatchedLines(kSecondWorkFile, c.secondMatched, kSecondScratchFile,
                     {.read = loc::kReadSecondLeft,
                      .closeListing = loc::kReplaceSecondListing,
                      .openScratch = loc::kOpenSecondScratch,
                      .write = loc::kWriteSecondBlockLine,
                      .closeScratch = loc::kCloseSecondScratch,
                      .deleteListing = loc::kReplaceSecondListing,
                      .renameScratch = loc::kReplaceSecondListing});
  KeepUnmatchedLines(kFirstWorkFile, c.firstMatched, kFirstScratchFile,
                     {.read = loc::kReadFirstLeft,
                      .closeListing = loc::kClosePassFiles,
                      .openScratch = loc::kOpenFirstScratch,
                      .write = loc::kWriteFirstBlockLine,
                      .closeScratch = loc::kCloseFirstScratch,
                      .deleteListing = loc::kDeleteFirstListing,
                      .renameScratch = loc::kRenameFirstScratch});
}

void CountSecondMarkers(Comparison& c) {
  for (std::int64_t line = 0; line < c.secondUnmatched; ++line) {
    const LineRecord& record = c.secondRecords->At(line, loc::kReadSecondRecord);
    if (MayBeMarker(c, record)) {
      c.secondTexts->Read(record, c.secondText, loc::kReadSecondIntoBlock);
      c.secondMarkers += c.secondText == kMatchedMarker ? 1 : 0;
    }
  }
}

}  // namespace

void CompareListings(model::RunContext& run) {
  Comparison comparison(run);
  comparison.secondUnmatched = RecordListing(kSecondWorkFile, kSecondRecordFile);
  comparison.secondRecords.emplace(kSecondRecordFile, loc::kOpenSecondRecords);
  comparison.secondTexts.emplace(kSecondWorkFile, loc::kOpenComparisonFiles);
  CountSecondMarkers(comparison);
  do {
    ++comparison.pass;
  } while (RunPass(comparison));
  comparison.secondRecords->Close(loc::kClosePassFiles);
  comparison.secondTexts->Close(loc::kClosePassFiles);
  comparison.secondRecords.reset();
  comparison.secondTexts.reset();
  KeepResults(comparison);
  platform::DeleteFile(kSecondRecordFile, loc::kDeleteSecondRecords);
}

}  // namespace rosta::compare

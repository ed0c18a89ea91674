// The comparison: passes over the first listing, one sequence per block of
// it, and in each sequence one series per block of what is left of the
// second listing; the passes go on until one finds no match.
//
// What is left of a listing is the listing less its matched lines, so the
// work files are never written again while the passes run: a bit per line
// says which lines have found their partner, and each block is taken from the
// lines whose bit is clear. Both listings are read through the records of
// their lines (the hash of the line and where it lies), which the
// conversion writes beside them. A pass of more than one sequence first
// finds, by a join of the keys outside memory, which lines of the second
// listing each sequence may match; a sequence then reads the records and
// texts of those lines only, so that the work files are read in proportion
// to the listings whatever their size. Only the texts of lines whose key a
// line of the first block has are read back; the index over them confirms a
// match by the text. The two result files are written once, when the passes
// are over.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "compare/block_index.h"
#include "compare/key_sequences.h"
#include "compare/line_blocks.h"
#include "compare/line_records.h"
#include "compare/match_bits.h"
#include "compare/number_sort.h"
#include "compare/phases.h"
#include "model/listing_details.h"
#include "platform/console.h"
#include "util/failure_locations.h"
#include "util/spinner.h"
#include "util/text_ops.h"

namespace rosta::compare {

namespace {

using model::kMatchedMarker;

// The record keys of the lines of the first block still unmatched: a line of
// the second listing whose key is not among them cannot match, and its text
// is not read.
class KeySet {
 public:
  KeySet() : slots_(kSlots, kFree) { filled_.reserve(model::BlockCapacity); }

  // Frees the slots it filled only: a block of few lines costs few steps.
  void Clear() {
    for (const std::uint32_t slot : filled_) {
      slots_[slot] = kFree;
    }
    filled_.clear();
  }

  void Add(std::uint32_t key) {
    std::size_t slot = FirstSlot(key);
    while (slots_[slot] != kFree && slots_[slot] != key) {
      slot = (slot + 1) & (kSlots - 1);
    }
    if (slots_[slot] == kFree) {
      filled_.push_back(static_cast<std::uint32_t>(slot));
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
  std::vector<std::uint32_t> filled_;
};

// The files of one listing, and the failure locations of the steps that read it.
struct ListingFiles {
  const std::string& listing;
  const std::string& records;
  const std::string& scratch;  // takes the listing's name at the end
  const std::string& details;  // while the run carries them
  RecordSteps recordSteps;
  FailureLocation openRecords;
  FailureLocation readRecord;
  FailureLocation readText;
};

const ListingFiles kFirstListing{.listing = kFirstWorkFile,
                                 .records = kFirstRecordFile,
                                 .scratch = kFirstScratchFile,
                                 .details = model::kFirstDetailsFile,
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
                                  .details = model::kSecondDetailsFile,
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
  RecordedListing(const ListingFiles& listingFiles,
                  const std::optional<model::RecordedCounts>& recorded)
      : files(listingFiles),
        counts(recorded ? *recorded
                        : RecordListing(files.listing, files.records, files.recordSteps)),
        lines(counts.lines),
        unmatched(lines),
        records(files.records, files.openRecords),
        texts(files.listing, loc::kOpenComparisonFiles) {
    matched.Reserve(lines);
  }

  const LineRecord& Record(std::int64_t line) { return records.At(line, files.readRecord); }
  void ReadText(const LineRecord& record, std::string& text) {
    texts.Read(record, text, files.readText);
  }
  void ReadText(const LineRecord& record, char* into) {
    texts.ReadInto(record, into, files.readText);
  }
  void Mark(std::int64_t line) {
    matched.Mark(line);
    --unmatched;
  }

  const ListingFiles& files;
  const model::RecordedCounts counts;
  const std::int64_t lines;
  std::int64_t unmatched;  // lines neither matched nor dropped
  MatchBits matched;
  LineRecordReader records;
  LineTextReader texts;
};

// Calls visit(line, record) for every line of a listing that is neither
// matched nor dropped, in order; its records are read once, run by run.
template <class Visit>
void ForEachUnmatched(RecordedListing& listing, Visit&& visit) {
  const MatchBits& matched = listing.matched;
  for (std::int64_t line = matched.NextUnmatched(0); line < listing.lines;
       line = matched.NextUnmatched(line)) {
    const std::int64_t end = std::min(matched.NextMatched(line), listing.lines);
    while (line < end) {
      for (const LineRecord& record :
           listing.records.From(line, end - line, listing.files.readRecord)) {
        visit(line++, record);
      }
    }
  }
}

using KeySequences = KeySequencesOf<std::uint8_t>;

// Which lines of the second listing each sequence of a pass may match,
// found once at the start of the pass, so that a sequence reads the records
// of those lines only rather than those of the whole second listing. The
// blocks of the first listing are known when the pass starts: the lines left
// unmatched, BlockCapacity a block. Every line of the second listing whose
// key a block has is a candidate of that block's sequence. The candidates
// are held in ascending order of sequence, then of line, and each sequence
// streams its own: from memory when they are few enough, else from the
// work file that a join of the keys outside memory sorted them into.
namespace candidates {

constexpr std::uint64_t kBlock = model::BlockCapacity;
constexpr std::uint64_t kMostLines = std::uint64_t{1} << 31;
constexpr std::uint64_t kLow = 0xFFFFFFFF;

// What a pass's join starts from: the two listings, the number of its
// sequences and the key that every sequence must see, if any.
struct Join {
  RecordedListing& first;
  RecordedListing& second;
  std::optional<std::uint32_t> everywhereKey;
  std::uint64_t sequences;
};

// The join needs 31 bits for a line of the second listing.
bool Joinable(const RecordedListing& second) {
  return second.lines <= std::int64_t{kMostLines};
}

// Calls use(sequence) for every sequence of which a line of the second
// listing with this key is a candidate, in ascending order: every sequence
// for the key that every sequence must see, else those whose blocks have it.
template <class Keys, class Use>
void ForEachSequenceOf(const Join& join, const Keys& keys, std::uint32_t key, Use&& use) {
  if (key == join.everywhereKey) {
    for (std::uint32_t sequence = 0; sequence < join.sequences; ++sequence) {
      use(sequence);
    }
  } else {
    keys.ForEachSequence(key, use);
  }
}

// Both ways of holding the candidates stream them alike: Next(sequence,
// below) gives the next candidate of a sequence below a line, in ascending
// order of line, or none; the sequences are asked for in ascending order, and
// those of earlier sequences are passed over. Done() once the pass is over.

// The candidates found in memory: the lines of each sequence, in ascending
// order, each sequence's let go once a later one is asked for.
class InMemory {
 public:
  using Lines = std::vector<std::uint32_t>;

  explicit InMemory(std::vector<Lines> bySequence) : bySequence_(std::move(bySequence)) {}

  std::optional<std::int64_t> Next(std::uint64_t sequence, std::int64_t below) {
    if (sequence != sequence_) {
      Lines().swap(bySequence_[sequence_]);
      sequence_ = sequence;
      next_ = 0;
    }
    const Lines& lines = bySequence_[sequence];
    if (next_ == lines.size() || lines[next_] >= below) {
      return std::nullopt;
    }
    return lines[next_++];
  }
  void Done() {}

 private:
  std::vector<Lines> bySequence_;
  std::uint64_t sequence_ = 0;
  std::size_t next_ = 0;
};

// The keys of the first listing's blocks in a table, then the second
// listing's lines placed by sequence in line order, each line in every
// sequence whose block has its key, and in each sequence once; a line whose
// key every sequence must see is in all of them. Nothing when the candidates
// are more than memory may hold: they are no longer kept once they are.
std::optional<InMemory> FindInMemory(const Join& join, const CandidateBounds& bounds) {
  KeySequences keys(static_cast<std::size_t>(join.first.unmatched));
  ForEachUnmatched(join.first,
                   [&keys](std::int64_t, const LineRecord& record) { keys.AddNext(record.Key()); });
  std::vector<InMemory::Lines> bySequence(join.sequences);
  std::uint64_t count = 0;
  const auto place = [&](std::int64_t line, std::uint32_t sequence) {
    if (++count <= bounds.pairs) {
      bySequence[sequence].push_back(static_cast<std::uint32_t>(line));
    }
  };
  ForEachUnmatched(join.second, [&](std::int64_t line, const LineRecord& record) {
    if (count > bounds.pairs) {
      return;
    }
    ForEachSequenceOf(join, keys, record.Key(),
                      [&](std::uint32_t sequence) { place(line, sequence); });
  });
  if (count > bounds.pairs) {
    return std::nullopt;
  }
  return InMemory(std::move(bySequence));
}

// The candidates outside memory, pairs of sequence and line in ascending
// order, found when made. The keys of both listings are joined by
// partitions of their hashes, each small enough for a table in memory: the
// keys of the first listing's blocks, then the lines of the second listing,
// each paired with every sequence whose block has its key; the pairs are
// then sorted. Every number is written once and read once.
class OnDisk {
 public:
  OnDisk(const Join& join, std::uint64_t partitionKeys);

  std::optional<std::int64_t> Next(std::uint64_t sequence, std::int64_t below) {
    NumberSort& pairs = *pairs_;
    while (!pairs.AtEnd() && pairs.Peek() >> 32 < sequence) {
      pairs.Pop();
    }
    if (pairs.AtEnd() || pairs.Peek() >> 32 != sequence ||
        static_cast<std::int64_t>(pairs.Peek() & kLow) >= below) {
      return std::nullopt;
    }
    const auto line = static_cast<std::int64_t>(pairs.Peek() & kLow);
    pairs.Pop();
    return line;
  }
  void Done() { pairs_->Close(); }

 private:
  static std::uint64_t Entry(std::uint32_t key, std::uint64_t value) {
    return std::uint64_t{key} << 32 | value;
  }
  static int PartitionBits(const Join& join, std::uint64_t partitionKeys);
  void PairPartition(const Join& join, NumberPartitions& firstKeys, NumberPartitions& secondKeys,
                     std::size_t partition);

  // Made once the keys are partitioned, so that the two do not hold their
  // buffers at once.
  std::optional<NumberSort> pairs_;
};

OnDisk::OnDisk(const Join& join, std::uint64_t partitionKeys) {
  const int bits = PartitionBits(join, partitionKeys);
  NumberPartitions firstKeys(kJoinFile, bits, loc::kFindCandidates);
  std::uint64_t index = 0;
  ForEachUnmatched(join.first, [&](std::int64_t, const LineRecord& record) {
    firstKeys.Add(Entry(record.Key(), index++ / kBlock));
  });
  firstKeys.Finish();
  NumberPartitions secondKeys(kJoinRunsFile, bits, loc::kFindCandidates);
  ForEachUnmatched(join.second, [&](std::int64_t line, const LineRecord& record) {
    secondKeys.Add(Entry(record.Key(), static_cast<std::uint64_t>(line)));
  });
  secondKeys.Finish();
  pairs_.emplace(kCandidateFile, loc::kFindCandidates);
  for (std::size_t partition = 0; partition < firstKeys.Partitions(); ++partition) {
    PairPartition(join, firstKeys, secondKeys, partition);
  }
  firstKeys.Close();
  secondKeys.Close();
  pairs_->Merge(loc::kReadCandidates);
}

// Partitions enough that each holds about `partitionKeys` keys of the first
// listing or fewer; at least two, and at most 1 024, where each begins being
// kept for every run.
int OnDisk::PartitionBits(const Join& join, std::uint64_t partitionKeys) {
  constexpr int kMostBits = 10;
  int bits = 1;
  while (bits < kMostBits &&
         (static_cast<std::uint64_t>(join.first.unmatched) >> bits) > partitionKeys) {
    ++bits;
  }
  return bits;
}

// The first listing's keys of one partition in a table, in the order of
// their sequences, then every line of the second listing in it paired.
void OnDisk::PairPartition(const Join& join, NumberPartitions& firstKeys,
                           NumberPartitions& secondKeys, std::size_t partition) {
  KeySequencesOf<std::uint32_t> keys(static_cast<std::size_t>(firstKeys.CountOf(partition)));
  firstKeys.ForEachIn(partition, [&keys](std::uint64_t entry) {
    keys.Add(static_cast<std::uint32_t>(entry >> 32), entry & kLow);
  });
  secondKeys.ForEachIn(partition, [&](std::uint64_t entry) {
    const std::uint64_t line = entry & kLow;
    ForEachSequenceOf(join, keys, static_cast<std::uint32_t>(entry >> 32),
                      [&](std::uint32_t sequence) { pairs_->Add(Entry(sequence, line)); });
  });
}

}  // namespace candidates

// What the whole comparison keeps: the two listings and the tables that
// every sequence and series fills anew.
struct Comparison {
  Comparison(model::RunContext& context, const CandidateBounds& candidateBounds)
      : run(context),
        bounds(candidateBounds),
        first(kFirstListing, context.state.recorded[0]),
        second(kSecondListing, context.state.recorded[1]),
        firstPlaces(BlockEntries(first)),
        firstLineOf(BlockEntries(first)),
        firstHashes(BlockEntries(first)),
        secondPlaces(BlockEntries(second)),
        secondLineOf(BlockEntries(second)),
        secondHashes(BlockEntries(second)) {
    candidates.reserve(model::BlockCapacity);
    firstUnmatched.reserve(model::BlockCapacity);
    firstGroups.reserve(model::BlockCapacity);
    blockLines.reserve(model::BlockCapacity);
  }

  // The entries of a block of a listing, from 1: no more than it has lines.
  static std::size_t BlockEntries(const RecordedListing& listing) {
    return static_cast<std::size_t>(std::min<std::int64_t>(model::BlockCapacity, listing.lines)) +
           1;
  }

  model::RunContext& run;
  const CandidateBounds bounds;
  RecordedListing first;
  RecordedListing second;
  BlockIndex index;
  // Unmatched lines of the second listing that are the marker.
  std::int64_t secondMarkers = second.counts.markerLines;
  const std::uint32_t markerKey = RecordKey(HashLine(kMatchedMarker));

  // The texts of the first block, and by entry where each lies among them.
  BlockTexts firstTexts;
  std::vector<BlockTexts::Place> firstPlaces;
  std::string_view FirstText(int entry) const { return firstTexts.Text(firstPlaces[entry]); }
  // The lines of the first block: where each lies in the first listing, and
  // its hash.
  std::vector<std::int64_t> firstLineOf;
  std::vector<std::uint64_t> firstHashes;
  // The entries of those still unmatched, in order, and the index group of
  // each in the current series; only they are looked up.
  std::vector<int> firstUnmatched;
  std::vector<int> firstGroups;
  KeySet lookedFor;  // the keys of those still unmatched

  // Of the second block, the entries whose texts were read (those that may
  // match), their texts, and where each entry lies in the second listing, and
  // its hash.
  std::vector<int> candidates;
  BlockTexts secondTexts;
  std::vector<BlockTexts::Place> secondPlaces;
  std::string_view SecondText(int entry) const { return secondTexts.Text(secondPlaces[entry]); }
  std::vector<std::int64_t> secondLineOf;
  std::vector<std::uint64_t> secondHashes;
  // The lines of a second block that may match, with their entries.
  struct BlockLine {
    int entry;
    std::int64_t line;
    LineRecord record;
  };
  std::vector<BlockLine> blockLines;
};

// One pass over the whole first listing.
struct Pass {
  int number;
  bool matched = false;        // some line found its partner
  std::int64_t firstNext = 0;  // the line of the first listing it goes on from
};

// One block of the first listing (the first block) against every block of what is
// left of the second listing.
struct Sequence {
  Sequence(Pass& itsPass, int sequenceNumber, std::int64_t secondUnmatched)
      : pass(itsPass), number(sequenceNumber), secondLeft(secondUnmatched) {}

  Pass& pass;
  const int number;
  int firstCount = 0;           // lines in the first block
  bool lookedForKnown = false;  // whether the comparison's lookedFor holds their keys
  // What the sequence has not yet taken of the second listing: how many
  // lines, and the line it goes on from.
  std::int64_t secondLeft;
  std::int64_t secondNext = 0;
  int series = 0;      // the last series begun
  int matchCount = 0;  // lines matched
};

// One block of what is left of the second listing (the second block) against the
// sequence's block.
struct Series {
  explicit Series(Sequence& itsSequence) : sequence(itsSequence), number(++itsSequence.series) {}

  Sequence& sequence;
  const int number;
  int secondCount = 0;  // lines in the second block
};

void ShowSeriesRow(Comparison& c, const Series& series) {
  const text::MessageCatalogue& messages = c.run.messages;
  std::string row = messages.Text(text::MsgComparePass);
  util::AppendConsoleNumber(row, series.sequence.pass.number);
  row += messages.Text(text::MsgSequence);
  util::AppendConsoleNumber(row, series.sequence.number);
  row += messages.Text(text::MsgSeries);
  util::AppendConsoleNumber(row, series.number);
  c.run.console.Write(row);
  c.run.console.EndRow();
}

// A line of the first listing into the next entry of the first block; the
// marker is dropped as it is read.
void TakeIntoFirstBlock(Comparison& c, Sequence& s, std::int64_t line, const LineRecord& record) {
  const int entry = ++s.firstCount;
  const BlockTexts::Place place = c.firstTexts.Add(record.Length());
  c.first.ReadText(record, c.firstTexts.Bytes(place));
  c.firstPlaces[entry] = place;
  c.firstLineOf[entry] = line;
  c.firstHashes[entry] = record.hash;
  if (c.FirstText(entry) == kMatchedMarker) {
    c.first.Mark(line);
  } else {
    c.firstUnmatched.push_back(entry);
  }
}

// The next lines of the first listing not matched in an earlier pass, up to
// a block; their records are read run by run.
void FillFirstBlock(Comparison& c, Sequence& s) {
  const MatchBits& matched = c.first.matched;
  std::int64_t& next = s.pass.firstNext;
  c.firstUnmatched.clear();
  c.firstTexts.Clear();
  while (s.firstCount < model::BlockCapacity &&
         (next = matched.NextUnmatched(next)) < c.first.lines) {
    const std::int64_t end = std::min(
        {matched.NextMatched(next), c.first.lines, next + (model::BlockCapacity - s.firstCount)});
    for (const LineRecord& record :
         c.first.records.From(next, end - next, c.first.files.readRecord)) {
      TakeIntoFirstBlock(c, s, next++, record);
    }
  }
}

void LearnLookedFor(Comparison& c, Sequence& s) {
  c.lookedFor.Clear();
  for (const int entry : c.firstUnmatched) {
    c.lookedFor.Add(RecordKey(c.firstHashes[entry]));
  }
  s.lookedForKnown = true;
}

// Only a line whose record says so is read back to be told from the marker.
bool MayBeMarker(const Comparison& c, const LineRecord& record) {
  return record.Length() == kMatchedMarker.size() && record.Key() == c.markerKey;
}

// A line of the second block whose key a line of the first block has, or
// that may be the marker: its text is read, and kept for its entry when it
// may match.
void ReadCandidate(Comparison& c, int entry, std::int64_t line, const LineRecord& record,
                   bool mayMatch) {
  const BlockTexts::Place place = c.secondTexts.Add(record.Length());
  c.second.ReadText(record, c.secondTexts.Bytes(place));
  const bool marker = c.secondTexts.Text(place) == kMatchedMarker;
  if (marker) {
    c.second.Mark(line);
    --c.secondMarkers;
  }
  if (marker || !mayMatch) {
    c.secondTexts.DropLast(place);
    return;
  }
  c.secondPlaces[entry] = place;
  c.secondLineOf[entry] = line;
  c.secondHashes[entry] = record.hash;
  c.candidates.push_back(entry);
}

// Of the lines gathered from a second block, those that may match (with
// `byKeys`, those whose key a line of the first block still unmatched has),
// or that may be the marker, are read.
void ReadBlockCandidates(Comparison& c, bool byKeys) {
  for (const Comparison::BlockLine& taken : c.blockLines) {
    const bool mayMatch = !byKeys || c.lookedFor.Holds(taken.record.Key());
    if (mayMatch || (c.secondMarkers > 0 && MayBeMarker(c, taken.record))) {
      ReadCandidate(c, taken.entry, taken.line, taken.record, mayMatch);
    }
  }
}

// The lines of a second block that a pass of one sequence looks at: every
// one of them, from their records.
struct EveryLine {
  void Done() {}
};

void GatherBlockLines(Comparison& c, const Sequence& s, std::int64_t end, EveryLine&) {
  const MatchBits& matched = c.second.matched;
  int entry = 0;
  for (std::int64_t line = matched.NextUnmatched(s.secondNext); line < end;
       line = matched.NextUnmatched(line)) {
    const std::int64_t runEnd = std::min(matched.NextMatched(line), end);
    while (line < runEnd) {
      for (const LineRecord& record :
           c.second.records.From(line, runEnd - line, c.second.files.readRecord)) {
        c.blockLines.push_back({++entry, line++, record});
      }
    }
  }
}

// The lines of a second block that the pass found for this sequence, each
// with its entry: its place among the block's lines.
template <class Found>
void GatherBlockLines(Comparison& c, const Sequence& s, std::int64_t end, Found& found) {
  const MatchBits& matched = c.second.matched;
  const auto sequence = static_cast<std::uint64_t>(s.number - 1);
  std::int64_t countedTo = s.secondNext;
  std::int64_t before = 0;  // unmatched lines of the block before countedTo
  while (const std::optional<std::int64_t> line = found.Next(sequence, end)) {
    if (*line < s.secondNext || matched.Matched(*line)) {
      continue;
    }
    before += matched.CountUnmatched(countedTo, *line);
    countedTo = *line;
    c.blockLines.push_back({static_cast<int>(before) + 1, *line, c.second.Record(*line)});
  }
}

// Takes the next block of what is left of the second listing and reads the
// texts of those lines a line of the first block may match. Once no line of
// the first block is left to look for, only the block's size matters, and
// the lines that are the marker. The lines a pass found for the sequence
// have a key of its block already: told again by the keys of the lines
// still unmatched, few would be left out (those whose partner was taken by
// a line of the same text), too few to pay for learning those keys after
// every match. A line whose key no unmatched line has cannot be the text of
// one, and so is never taken.
template <class Lines>
void TakeSecondBlock(Comparison& c, Series& series, Lines& lines) {
  constexpr bool kByKeys = std::is_same_v<Lines, EveryLine>;
  Sequence& s = series.sequence;
  series.secondCount = static_cast<int>(std::min<std::int64_t>(model::BlockCapacity, s.secondLeft));
  s.secondLeft -= series.secondCount;
  c.candidates.clear();
  if (c.firstUnmatched.empty() && c.secondMarkers == 0) {
    return;
  }
  if (kByKeys && !s.lookedForKnown) {
    LearnLookedFor(c, s);
  }
  const std::int64_t end = c.second.matched.AfterUnmatched(s.secondNext, series.secondCount);
  c.blockLines.clear();
  GatherBlockLines(c, s, end, lines);
  ReadBlockCandidates(c, kByKeys);
  s.secondNext = end;
}

void MarkMatched(Comparison& c, Sequence& s, int firstEntry, int secondEntry) {
  c.first.Mark(c.firstLineOf[firstEntry]);
  c.second.Mark(c.secondLineOf[secondEntry]);
  ++s.matchCount;
  s.pass.matched = true;
  s.lookedForKnown = false;
}

// Looks for each line of the first block in the second block: from entry 1,
// except right after a match, when the next line is looked for only after
// its predecessor's partner. A line matched before has no partner to find,
// so only the unmatched lines are looked up: the search starts again from
// entry 1 after any line passed over. The spinner turns as the search
// starts and once for every line of the block up to the last one looked up,
// drawn once the search is over.
void SearchSeries(Comparison& c, Sequence& s) {
  if (c.candidates.empty()) {  // nothing can match: every line is looked up in vain
    util::AdvanceSpinner(c.run.console, c.run.spinner, std::int64_t{1} + s.firstCount);
    return;
  }
  c.index.Build(
      c.candidates, [&c](int entry) { return c.SecondText(entry); }, c.secondHashes);
  // Every line is placed in the index before any entry of the second block
  // is taken, while the index can still read the block's texts.
  c.firstGroups.clear();
  for (const int entry : c.firstUnmatched) {
    c.firstGroups.push_back(c.index.GroupOf(c.FirstText(entry), c.firstHashes[entry]));
  }
  const int matchedBefore = s.matchCount;
  int from = 1;
  int lookedUp = 0;  // the entry of the last line looked up
  for (std::size_t k = 0; k < c.firstUnmatched.size() && s.matchCount < model::BlockCapacity; ++k) {
    const int entry = c.firstUnmatched[k];
    if (entry > lookedUp + 1) {
      from = 1;
    }
    lookedUp = entry;
    const int group = c.firstGroups[k];
    const int partner = group == BlockIndex::kNoGroup ? 0 : c.index.TakeFirstFrom(group, from);
    if (partner == 0) {
      from = 1;
      continue;
    }
    MarkMatched(c, s, entry, partner);
    from = partner + 1;
  }
  const int searched = s.matchCount < model::BlockCapacity ? s.firstCount : lookedUp;
  util::AdvanceSpinner(c.run.console, c.run.spinner, std::int64_t{1} + searched);
  if (s.matchCount > matchedBefore) {
    std::erase_if(c.firstUnmatched,
                  [&c](int entry) { return c.first.matched.Matched(c.firstLineOf[entry]); });
  }
}

// What is left of the second listing after a first block that found all its
// partners goes through unexamined; the spinner turns once a line.
void PassOverRest(Comparison& c, Sequence& s) {
  platform::WriteRow(c.run.console, c.run.messages.Text(text::MsgDumpingRest));
  c.run.console.Write(c.run.messages.Text(text::MsgDumping));
  util::AdvanceSpinner(c.run.console, c.run.spinner, s.secondLeft);
  s.secondLeft = 0;
  c.run.console.EndRow();
}

// One series: the next block of the second listing against the sequence's
// block. False once the second listing has no block left for this sequence.
template <class Lines>
bool RunSeries(Comparison& c, Sequence& s, Lines& lines) {
  platform::WriteRow(c.run.console, c.run.messages.Text(text::MsgLoadingSecondFile));
  Series series(s);
  TakeSecondBlock(c, series, lines);
  bool secondEnded = series.secondCount < model::BlockCapacity;
  ShowSeriesRow(c, series);
  c.run.console.Write(c.run.messages.Text(text::MsgComparing));
  SearchSeries(c, s);
  c.secondTexts.Clear();

  c.run.console.EndRow();
  platform::WriteRow(c.run.console, c.run.messages.Text(text::MsgOutputtingToTemporaryFile));
  platform::WriteRow(c.run.console, c.run.messages.Text(text::MsgFile2));
  if (s.matchCount == model::BlockCapacity) {
    PassOverRest(c, s);
    secondEnded = true;
  }
  return !secondEnded;
}

// One sequence: a block of the first listing against every block of what is
// left of the second. False once the first listing has ended.
template <class Lines>
bool RunSequence(Comparison& c, Pass& pass, int number, Lines& lines) {
  platform::WriteRow(c.run.console, c.run.messages.Text(text::MsgLoadingFirstFile));
  Sequence s(pass, number, c.second.unmatched);
  FillFirstBlock(c, s);
  while (RunSeries(c, s, lines)) {
  }
  platform::WriteRow(c.run.console, c.run.messages.Text(text::MsgFile1));
  return s.firstCount == model::BlockCapacity;
}

template <class Lines>
void RunSequences(Comparison& c, Pass& pass, Lines&& lines) {
  for (int number = 1; RunSequence(c, pass, number, lines); ++number) {
  }
  lines.Done();
}

// One pass over the whole first listing; true when it found a match. A pass
// of more than one sequence first finds which lines each may match; the way
// it finds them is chosen once for the pass.
bool RunPass(Comparison& c, int number) {
  Pass pass{.number = number};
  if (c.first.unmatched < model::BlockCapacity || !candidates::Joinable(c.second)) {
    RunSequences(c, pass, EveryLine{});
    return pass.matched;
  }
  const std::uint64_t sequences =
      static_cast<std::uint64_t>(c.first.unmatched) / candidates::kBlock + 1;
  const candidates::Join join{
      .first = c.first,
      .second = c.second,
      .everywhereKey = c.secondMarkers > 0 ? std::optional(c.markerKey) : std::nullopt,
      .sequences = sequences};
  const std::uint64_t firstKeys =
      static_cast<std::uint64_t>(c.first.unmatched) + (join.everywhereKey ? sequences : 0);
  std::optional<candidates::InMemory> inMemory;
  if (firstKeys <= c.bounds.keys && sequences <= KeySequences::kMostSequences) {
    inMemory = candidates::FindInMemory(join, c.bounds);
  }
  if (inMemory) {
    RunSequences(c, pass, *inMemory);
  } else {
    RunSequences(c, pass, candidates::OnDisk(join, c.bounds.partitionKeys));
  }
  return pass.matched;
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

// The details of a listing's lines, read in the listing's order: the line
// of details of each line asked for, in ascending order, is read once.
class LineDetails {
 public:
  explicit LineDetails(const std::string& name)
      : file_(name, loc::kOpenDetails, platform::Links::Refused) {}

  // The details of line n (from 0), or none when the file ends before it.
  std::string_view Of(std::int64_t n) {
    while (next_ <= n) {
      if (!file_.ReadLine(details_, loc::kReadDetails)) {
        details_.clear();
        break;
      }
      ++next_;
    }
    return details_;
  }
  void Close() { file_.Close(loc::kReadDetails); }

 private:
  platform::TextReader file_;
  std::string details_;
  std::int64_t next_ = 0;
};

// Writes the unmatched lines of a listing, in order, to its scratch file,
// which then takes the listing's name, each with its details when the run
// carries them. The listing stays whole until its replacement is written and
// closed.
void KeepUnmatchedLines(RecordedListing& kept, const KeepSteps& steps, bool withDetails,
                        platform::NameListing& names) {
  platform::TextWriter output(names, kept.files.scratch, platform::WriteMode::CreateNew,
                              steps.openScratch);
  std::optional<LineDetails> details;
  if (withDetails) {
    details.emplace(kept.files.details);
  }
  std::string line;
  for (std::int64_t n = kept.matched.NextUnmatched(0); n < kept.lines;
       n = kept.matched.NextUnmatched(n + 1)) {
    kept.texts.Read(kept.records.At(n, kept.files.readRecord), line, steps.read);
    if (details) {
      model::AttachDetails(line, details->Of(n));
    }
    output.WriteLine(line, steps.write);
  }
  output.Close(steps.closeScratch);
  kept.records.Close(steps.closeListing);
  kept.texts.Close(steps.closeListing);
  platform::DeleteFile(kept.files.listing, steps.deleteListing);
  platform::RenameFile(names, kept.files.scratch, kept.files.listing, steps.renameScratch);
  platform::DeleteFile(kept.files.records, steps.deleteRecords);
  if (details) {
    details->Close();
    platform::DeleteFile(kept.files.details, loc::kDeleteDetails);
  }
}

void KeepResults(Comparison& c) {
  const bool withDetails = model::CarriesDetails(c.run.options);
  KeepUnmatchedLines(c.second,
                     {.read = loc::kReadSecondLeft,
                      .closeListing = loc::kReplaceSecondListing,
                      .openScratch = loc::kOpenSecondScratch,
                      .write = loc::kWriteSecondBlockLine,
                      .closeScratch = loc::kCloseSecondScratch,
                      .deleteListing = loc::kReplaceSecondListing,
                      .renameScratch = loc::kReplaceSecondListing,
                      .deleteRecords = loc::kDeleteRecords},
                     withDetails, c.run.names);
  KeepUnmatchedLines(c.first,
                     {.read = loc::kReadFirstLeft,
                      .closeListing = loc::kClosePassFiles,
                      .openScratch = loc::kOpenFirstScratch,
                      .write = loc::kWriteFirstBlockLine,
                      .closeScratch = loc::kCloseFirstScratch,
                      .deleteListing = loc::kDeleteFirstListing,
                      .renameScratch = loc::kRenameFirstScratch,
                      .deleteRecords = loc::kDeleteRecords},
                     withDetails, c.run.names);
}

}  // namespace

void CompareListings(model::RunContext& run) {
  CompareListingsWithin(run, {});
}

void CompareListingsWithin(model::RunContext& run, const CandidateBounds& bounds) {
  Comparison comparison(run, bounds);
  for (int pass = 1; RunPass(comparison, pass); ++pass) {
  }
  KeepResults(comparison);
  // The lines each listing gave, and those left of each, are the run's counts.
  model::SystemCounts& counts = run.state.counts;
  counts.newestListed = comparison.first.lines;
  counts.previousListed = comparison.second.lines;
  counts.newSystems = comparison.first.unmatched;
  counts.goneSystems = comparison.second.unmatched;
}

}  // namespace rosta::compare

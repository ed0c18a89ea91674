// The comparison: passes over the first listing, one sequence per block of
// it, and in each sequence one series per block of what is left of the
// second listing. Matched lines are marked in both tables and never written
// back, so the work files shrink to the lines only one listing has; the
// passes go on until one finds no match.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compare/block_index.h"
#include "compare/phases.h"
#include "compare/work_files.h"
#include "platform/console.h"
#include "util/failure_locations.h"
#include "util/spinner.h"
#include "util/text_ops.h"

namespace rosta::compare {

namespace {

// What a matched line is replaced by in both tables.
constexpr std::string_view kMatchedMarker = "\xFF";

struct Comparison {
  explicit Comparison(model::RunContext& context)
      : run(context),
        firstHashes(model::BlockCapacity + 1),
        firstGroups(model::BlockCapacity + 1) {}

  model::RunContext& run;
  BlockIndex index;
  // The hash of each line of the first block, worked out once a sequence.
  std::vector<std::uint64_t> firstHashes;
  // The lines of the first block still unmatched, for the index to leave
  // out what no line looks for.
  TextFilter firstFilter;
  // The index group of each line of the first block in the current series.
  std::vector<int> firstGroups;
  std::optional<platform::TextReader> first;
  std::optional<platform::TextReader> second;
  std::string line;  // a line being copied through
  int pass = 0;
  int sequence = 0;
  int series = 0;
  int firstCount = 0;   // lines in BlockA
  int secondCount = 0;  // lines in BlockB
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

void MarkMatched(std::string& entry) {
  entry.assign(1, kMatchedMarker.front());
}

// After the first series of a sequence few lines of its block are left to
// look for, and the filter of them spares the index the rest of each block.
void FilterUnmatchedFirstLines(Comparison& c) {
  c.firstFilter.Clear();
  for (int i = 1; i <= c.firstCount; ++i) {
    if (c.run.blockA[i] != kMatchedMarker) {
      c.firstFilter.Add(c.run.blockA[i]);
    }
  }
}

// Looks for each line of the first block in the second block: from entry 1,
// except right after a match, when the next line is looked for only after
// its predecessor's partner. The spinner turns as the search starts and once
// for every line looked up.
void SearchSeries(Comparison& c) {
  model::BlockTable& blockA = c.run.blockA;
  model::BlockTable& blockB = c.run.blockB;
  FilterUnmatchedFirstLines(c);
  c.index.Build(blockB, c.secondCount, c.firstFilter);
  // Every line is placed in the index before any entry of the second block
  // is marked, while the index can still read the block's texts.
  for (int i = 1; i <= c.firstCount; ++i) {
    c.firstGroups[i] = blockA[i] == kMatchedMarker ? BlockIndex::kNoGroup
                                                   : c.index.GroupOf(blockA[i], c.firstHashes[i]);
  }
  util::AdvanceSpinner(c.run.console, c.run.spinner);
  int from = 1;
  for (int i = 1; i <= c.firstCount && c.matchCount < model::BlockCapacity; ++i) {
    util::AdvanceSpinner(c.run.console, c.run.spinner);
    const int group = c.firstGroups[i];
    const int partner = group == BlockIndex::kNoGroup ? 0 : c.index.TakeFirstFrom(group, from);
    if (partner == 0) {
      from = 1;
      continue;
    }
    MarkMatched(blockA[i]);
    MarkMatched(blockB[partner]);
    ++c.matchCount;
    c.passMatched = true;
    from = partner + 1;
  }
}

void WriteUnmatched(platform::TextWriter& output, model::BlockTable& table, int count,
                    FailureLocation location) {
  for (int p = 1; p <= count; ++p) {
    if (table[p] != kMatchedMarker) {
      output.WriteLine(table[p], location);
    }
  }
  ClearBlock(table);
}

// Copies what is left of the second listing, unexamined, after a first
// block that found all its partners.
void CopyRest(Comparison& c, platform::TextWriter& output) {
  platform::WriteRow(c.run.console, c.run.messages.Text(text::MsgDumpingRest));
  c.run.console.Write(c.run.messages.Text(text::MsgDumping));
  while (c.second->ReadLine(c.line, loc::kReadRestLine)) {
    output.WriteLine(c.line, loc::kWriteRestLine);
    util::AdvanceSpinner(c.run.console, c.run.spinner);
  }
  c.run.console.EndRow();
}

// One series: the next block of the second listing against the sequence's
// block; its unmatched lines go on to TEMP05.WRK. False once the second
// listing has no block left for this sequence.
bool RunSeries(Comparison& c) {
  platform::WriteRow(c.run.console, c.run.messages.Text(text::MsgLoadingSecondFile));
  c.secondCount =
      FillBlock(*c.second, c.run.blockB, model::BlockCapacity, loc::kReadSecondIntoBlock);
  bool secondEnded = c.secondCount < model::BlockCapacity;
  ++c.series;
  ShowSeriesRow(c);
  c.run.console.Write(c.run.messages.Text(text::MsgComparing));
  SearchSeries(c);

  c.run.console.EndRow();
  platform::WriteRow(c.run.console, c.run.messages.Text(text::MsgOutputtingToTemporaryFile));
  platform::WriteRow(c.run.console, c.run.messages.Text(text::MsgFile2));
  platform::TextWriter output(kSecondScratchFile, platform::WriteMode::Append,
                              loc::kOpenSecondScratch, platform::Links::Refused);
  WriteUnmatched(output, c.run.blockB, c.secondCount, loc::kWriteSecondBlockLine);
  if (c.matchCount == model::BlockCapacity) {
    CopyRest(c, output);
    secondEnded = true;
  }
  output.Close(loc::kCloseSecondScratch);
  return !secondEnded;
}

// One sequence: a block of the first listing against every block of what is
// left of the second. False once the first listing has ended.
bool RunSequence(Comparison& c) {
  platform::WriteRow(c.run.console, c.run.messages.Text(text::MsgLoadingFirstFile));
  c.firstCount = FillBlock(*c.first, c.run.blockA, model::BlockCapacity, loc::kReadFirstIntoBlock);
  for (int i = 1; i <= c.firstCount; ++i) {
    c.firstHashes[i] = BlockIndex::HashOf(c.run.blockA[i]);
  }
  c.series = 0;
  c.matchCount = 0;
  while (RunSeries(c)) {
  }

  platform::WriteRow(c.run.console, c.run.messages.Text(text::MsgFile1));
  platform::TextWriter output(kFirstScratchFile, platform::WriteMode::Append,
                              loc::kOpenFirstScratch, platform::Links::Refused);
  WriteUnmatched(output, c.run.blockA, c.firstCount, loc::kWriteFirstBlockLine);
  output.Close(loc::kCloseFirstScratch);

  c.second->Close(loc::kEndSequence);
  c.second.reset();
  platform::DeleteFile(kSecondWorkFile, loc::kEndSequence);
  platform::RenameFile(kSecondScratchFile, kSecondWorkFile, loc::kEndSequence);
  c.second.emplace(kSecondWorkFile, loc::kReopenSecond, platform::Links::Refused);
  return c.firstCount == model::BlockCapacity;
}

// One pass over the whole first listing; true when it found a match.
bool RunPass(Comparison& c) {
  c.passMatched = false;
  c.first.emplace(kFirstWorkFile, loc::kOpenComparisonFiles, platform::Links::Refused);
  c.second.emplace(kSecondWorkFile, loc::kOpenComparisonFiles, platform::Links::Refused);
  c.sequence = 1;
  while (RunSequence(c)) {
    ++c.sequence;
  }
  c.first->Close(loc::kClosePassFiles);
  c.second->Close(loc::kClosePassFiles);
  c.first.reset();
  c.second.reset();
  platform::DeleteFile(kFirstWorkFile, loc::kDeleteFirstAfterPass);
  platform::RenameFile(kFirstScratchFile, kFirstWorkFile, loc::kRenameFirstAfterPass);
  return c.passMatched;
}

}  // namespace

void CompareListings(model::RunContext& run) {
  Comparison comparison(run);
  do {
    ++comparison.pass;
  } while (RunPass(comparison));
}

}  // namespace rosta::compare

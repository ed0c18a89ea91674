// The comparison as its steps read, for the tests to hold the program's to:
// every block taken from the work files, the second block scanned entry by
// entry for each line of the first, matched lines replaced by the marker in
// both tables, and the unmatched lines written to TEMP05.WRK after every
// series and to TEMP04.WRK after every sequence, which replace TEMP02.WRK
// after every sequence and TEMP01.WRK after every pass. Its console rows and
// spinner turns are the program's.
#pragma once

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "compare/line_blocks.h"
#include "model/run_context.h"
#include "platform/console.h"
#include "platform/files.h"
#include "util/spinner.h"
#include "util/text_ops.h"

namespace rosta::compare::reference {

// What a matched line is replaced by in both tables.
inline constexpr std::string_view kMatchedMarker = "\xFF";
// A location for every file step: the reference's failures are not tested.
inline constexpr FailureLocation kStep = 1;

struct Comparison {
  explicit Comparison(model::RunContext& context) : run(context) {}

  model::RunContext& run;
  std::optional<platform::TextReader> first;
  std::optional<platform::TextReader> second;
  int pass = 0;
  int sequence = 0;
  int series = 0;
  int firstCount = 0;
  int secondCount = 0;
  int matchCount = 0;
  bool passMatched = false;
};

inline void ShowSeriesRow(Comparison& c) {
  std::string row = c.run.messages.Text(text::MsgComparePass);
  util::AppendConsoleNumber(row, c.pass);
  row += c.run.messages.Text(text::MsgSequence);
  util::AppendConsoleNumber(row, c.sequence);
  row += c.run.messages.Text(text::MsgSeries);
  util::AppendConsoleNumber(row, c.series);
  c.run.console.Write(row);
  c.run.console.EndRow();
}

// The first unmatched entry of the second block at or after `from` that
// holds the text, or 0.
inline int ScanSecondBlock(const Comparison& c, std::string_view text, int from) {
  for (int j = from; j <= c.secondCount; ++j) {
    const std::string& entry = c.run.blockB[j];
    if (entry.size() == text.size() && std::memcmp(entry.data(), text.data(), text.size()) == 0) {
      return j;
    }
  }
  return 0;
}

// A line of the first block is looked for from entry 1 of the second, or
// after its predecessor's partner when that one matched. The spinner turns
// as the search starts and once for every line looked up.
inline void SearchSeries(Comparison& c) {
  model::BlockTable& blockA = c.run.blockA;
  model::BlockTable& blockB = c.run.blockB;
  util::AdvanceSpinner(c.run.console, c.run.spinner);
  int from = 1;
  for (int i = 1; i <= c.firstCount && c.matchCount < model::BlockCapacity; ++i) {
    util::AdvanceSpinner(c.run.console, c.run.spinner);
    const int partner = blockA[i] == kMatchedMarker ? 0 : ScanSecondBlock(c, blockA[i], from);
    if (partner == 0) {
      from = 1;
      continue;
    }
    blockA[i] = kMatchedMarker;
    blockB[partner] = kMatchedMarker;
    ++c.matchCount;
    c.passMatched = true;
    from = partner + 1;
  }
}

inline void WriteUnmatched(platform::TextWriter& output, model::BlockTable& table, int count) {
  for (int p = 1; p <= count; ++p) {
    if (table[p] != kMatchedMarker) {
      output.WriteLine(table[p], kStep);
    }
  }
  ClearBlock(table);
}

inline void CopyRest(Comparison& c, platform::TextWriter& output) {
  platform::WriteRow(c.run.console, c.run.messages.Text(text::MsgDumpingRest));
  c.run.console.Write(c.run.messages.Text(text::MsgDumping));
  std::string line;
  while (c.second->ReadLine(line, kStep)) {
    output.WriteLine(line, kStep);
    util::AdvanceSpinner(c.run.console, c.run.spinner);
  }
  c.run.console.EndRow();
}

inline bool RunSeries(Comparison& c) {
  platform::WriteRow(c.run.console, c.run.messages.Text(text::MsgLoadingSecondFile));
  c.secondCount = FillBlock(*c.second, c.run.blockB, model::BlockCapacity, kStep);
  bool secondEnded = c.secondCount < model::BlockCapacity;
  ++c.series;
  ShowSeriesRow(c);
  c.run.console.Write(c.run.messages.Text(text::MsgComparing));
  SearchSeries(c);
  c.run.console.EndRow();
  platform::WriteRow(c.run.console, c.run.messages.Text(text::MsgOutputtingToTemporaryFile));
  platform::WriteRow(c.run.console, c.run.messages.Text(text::MsgFile2));
  platform::TextWriter output(kSecondScratchFile, platform::WriteMode::Append, kStep);
  WriteUnmatched(output, c.run.blockB, c.secondCount);
  if (c.matchCount == model::BlockCapacity) {
    CopyRest(c, output);
    secondEnded = true;
  }
  output.Close(kStep);
  return !secondEnded;
}

inline bool RunSequence(Comparison& c) {
  platform::WriteRow(c.run.console, c.run.messages.Text(text::MsgLoadingFirstFile));
  c.firstCount = FillBlock(*c.first, c.run.blockA, model::BlockCapacity, kStep);
  c.series = 0;
  c.matchCount = 0;
  while (RunSeries(c)) {
  }
  platform::WriteRow(c.run.console, c.run.messages.Text(text::MsgFile1));
  platform::TextWriter output(kFirstScratchFile, platform::WriteMode::Append, kStep);
  WriteUnmatched(output, c.run.blockA, c.firstCount);
  output.Close(kStep);
  c.second->Close(kStep);
  c.second.reset();
  platform::DeleteFile(kSecondWorkFile, kStep);
  platform::RenameFile(kSecondScratchFile, kSecondWorkFile, kStep);
  c.second.emplace(kSecondWorkFile, kStep);
  return c.firstCount == model::BlockCapacity;
}

inline bool RunPass(Comparison& c) {
  c.passMatched = false;
  c.first.emplace(kFirstWorkFile, kStep);
  c.second.emplace(kSecondWorkFile, kStep);
  c.sequence = 1;
  while (RunSequence(c)) {
    ++c.sequence;
  }
  c.first->Close(kStep);
  c.second->Close(kStep);
  c.first.reset();
  c.second.reset();
  platform::DeleteFile(kFirstWorkFile, kStep);
  platform::RenameFile(kFirstScratchFile, kFirstWorkFile, kStep);
  return c.passMatched;
}

inline void CompareListings(model::RunContext& run) {
  Comparison comparison(run);
  do {
    ++comparison.pass;
  } while (RunPass(comparison));
}

}  // namespace rosta::compare::reference

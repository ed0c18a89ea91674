// The external sort: passes over a file in blocks of 3000 and of 1875 lines
// in turn, so that lines can cross the block boundaries of one pass in the
// next, until a pass exchanges nothing. The two block sizes share a boundary
// every 15000 lines and a first pass may find every block already in order,
// so such a pass can leave the file out of order; the sorted blocks of that
// last pass are then merged.
#include "compare/external_sort.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "compare/line_blocks.h"
#include "compare/phases.h"
#include "model/listing_details.h"
#include "platform/console.h"
#include "util/failure_locations.h"
#include "util/text_ops.h"

namespace rosta::compare {

namespace {

constexpr std::array<unsigned char, 256> MakeFoldTable() {
  std::array<unsigned char, 256> fold{};
  for (int byte = 0; byte < 256; ++byte) {
    fold[byte] = static_cast<unsigned char>(byte);
  }
  for (int byte = 'A'; byte <= 'Z'; ++byte) {
    fold[byte] = static_cast<unsigned char>(byte + ('a' - 'A'));
  }
  // The accented capitals of code page 850 whose small forms lie in the same
  // place in code page 437.
  constexpr std::array<std::pair<unsigned char, unsigned char>, 7> kAccented = {{
      {0x80, 0x87},  // C cedilla
      {0x8E, 0x84},  // A diaeresis
      {0x8F, 0x86},  // A ring
      {0x90, 0x82},  // E acute
      {0x99, 0x94},  // O diaeresis
      {0x9A, 0x81},  // U diaeresis
      {0xA5, 0xA4},  // N tilde
  }};
  for (const auto& [capital, small] : kAccented) {
    fold[capital] = small;
  }
  return fold;
}

constexpr std::array<unsigned char, 256> kFold = MakeFoldTable();

unsigned char Folded(char byte) {
  return kFold[static_cast<unsigned char>(byte)];
}

bool KeyLess(std::string_view left, std::string_view right, SortKeys keys) {
  if (keys == SortKeys::WithoutDetails) {
    return FoldedKeyLess(model::SplitDetails(left).line, model::SplitDetails(right).line);
  }
  return FoldedKeyLess(left, right);
}

// The block size of a pass: odd passes 3000 lines, even ones 1875.
constexpr int kOddPassBlock = model::BlockCapacity;
constexpr int kEvenPassBlock = model::BlockCapacity / 8 * 5;

// How many sorted runs one merge step joins, each through a reader of its
// own: memory and open files stay bounded whatever the length of the file.
constexpr int kMergeFanIn = 16;

struct SortFiles {
  const std::string& result;
  const std::string& scratch;
  text::MsgId title;
  FailureLocation openResult;
  FailureLocation createScratch;
  FailureLocation deleteResult;
  FailureLocation renameScratch;
};

const SortFiles kFirstFiles{kFirstWorkFile,
                            kFirstScratchFile,
                            text::MsgSortingFirstFile,
                            loc::kOpenFirstForSort,
                            loc::kCreateFirstSortScratch,
                            loc::kDeleteFirstAfterSort,
                            loc::kRenameFirstAfterSort};
const SortFiles kSecondFiles{kSecondWorkFile,
                             kSecondScratchFile,
                             text::MsgSortingSecondFile,
                             loc::kOpenSecondForSort,
                             loc::kCreateSecondSortScratch,
                             loc::kDeleteSecondAfterSort,
                             loc::kRenameSecondAfterSort};

struct PassResult {
  int blockSize = 0;
  std::int64_t lineCount = 0;
  bool exchanged = false;
  // Each block leaves its pass sorted, so the file is in order exactly when
  // no block begins below the key on which the block before it ended.
  bool inOrder = true;
};

void ReplaceResult(const SortFiles& files, FailureLocation deleteLocation,
                   FailureLocation renameLocation) {
  platform::DeleteFile(files.result, deleteLocation);
  platform::RenameFile(files.scratch, files.result, renameLocation);
}

// One pass: every block read, sorted and written to the scratch file, which
// then takes the result file's place.
PassResult RunSortPass(const SortFiles& files, int pass, model::RunContext& run,
                       std::string& lastOfBlock, SortKeys keys) {
  platform::TextReader input(files.result, files.openResult, platform::Links::Refused);
  platform::TextWriter output(files.scratch, platform::WriteMode::CreateNew, files.createScratch);
  platform::WriteRow(run.console,
                     run.messages.Text(text::MsgSortPassNo) + util::ConsoleNumber(pass));

  PassResult result;
  result.blockSize = pass % 2 == 1 ? kOddPassBlock : kEvenPassBlock;
  model::BlockTable& block = run.blockA;
  for (bool lastBlock = false; !lastBlock;) {
    platform::WriteRow(run.console, run.messages.Text(text::MsgBlockInputBegins));
    const int count = FillBlock(input, block, result.blockSize, loc::kReadSortLine);
    if (count < result.blockSize) {
      platform::WriteRow(run.console, run.messages.Text(text::MsgInputBlockFinished));
      lastBlock = true;
    }
    run.console.Write(run.messages.Text(text::MsgSortBegins));
    result.exchanged = SortBlock(block, count, run.console, run.spinner, keys) || result.exchanged;
    run.console.EndRow();
    platform::WriteRow(run.console, run.messages.Text(text::MsgBlockEndOutputing));
    for (int p = 1; p <= count; ++p) {
      output.WriteLine(block[p], loc::kWriteSortedLine);
    }
    platform::WriteRow(run.console, run.messages.Text(text::MsgBlockOutputFinished));

    if (count > 0) {
      if (result.lineCount > 0 && KeyLess(block[1], lastOfBlock, keys)) {
        result.inOrder = false;
      }
      lastOfBlock = block[count];
      result.lineCount += count;
    }
  }
  ClearBlock(block);
  output.Close(loc::kCloseSortFiles);
  input.Close(loc::kCloseSortFiles);
  ReplaceResult(files, files.deleteResult, files.renameScratch);
  return result;
}

// One sorted run of the file as a merge reads it: a reader of its own that
// steps over the runs of the other readers.
struct RunReader {
  std::optional<platform::TextReader> reader;
  std::string head;
  std::int64_t left = 0;  // lines of the current run not yet read
  bool hasHead = false;
};

void ReadHead(RunReader& run) {
  run.hasHead = run.left > 0 && run.reader->ReadLine(run.head, loc::kReadSortedRunLine);
  run.left = run.hasHead ? run.left - 1 : 0;
}

void SkipLines(RunReader& run, std::int64_t count) {
  for (; count > 0 && run.reader->ReadLine(run.head, loc::kReadSortedRunLine); --count) {
  }
  run.hasHead = false;
}

// The reader whose head comes first; on equal keys the earlier run's, which
// keeps equal lines in their order.
RunReader* FirstHead(std::array<RunReader, kMergeFanIn>& readers, int count, SortKeys keys) {
  RunReader* first = nullptr;
  for (int r = 0; r < count; ++r) {
    RunReader& candidate = readers[r];
    if (candidate.hasHead && (first == nullptr || KeyLess(candidate.head, first->head, keys))) {
      first = &candidate;
    }
  }
  return first;
}

// Joins each group of kMergeFanIn neighbouring runs of `runLength` lines
// into one, through the scratch file.
void MergeStep(const SortFiles& files, std::int64_t runLength, std::int64_t lineCount,
               std::array<RunReader, kMergeFanIn>& readers, SortKeys keys) {
  const std::int64_t runCount = (lineCount + runLength - 1) / runLength;
  const int readerCount = static_cast<int>(std::min<std::int64_t>(kMergeFanIn, runCount));
  platform::TextWriter output(files.scratch, platform::WriteMode::CreateNew,
                              loc::kCreateMergeScratch);
  for (int r = 0; r < readerCount; ++r) {
    readers[r].reader.emplace(files.result, loc::kOpenSortedRuns, platform::Links::Refused);
    SkipLines(readers[r], r * runLength);
  }
  for (std::int64_t group = 0; group * readerCount < runCount; ++group) {
    if (group > 0) {
      for (int r = 0; r < readerCount; ++r) {
        SkipLines(readers[r], (readerCount - 1) * runLength);
      }
    }
    for (int r = 0; r < readerCount; ++r) {
      readers[r].left = runLength;
      ReadHead(readers[r]);
    }
    while (RunReader* first = FirstHead(readers, readerCount, keys)) {
      output.WriteLine(first->head, loc::kWriteMergedLine);
      ReadHead(*first);
    }
  }
  output.Close(loc::kCloseMergeFiles);
  for (int r = 0; r < readerCount; ++r) {
    readers[r].reader->Close(loc::kCloseMergeFiles);
    readers[r].reader.reset();
  }
  ReplaceResult(files, loc::kDeleteAfterMerge, loc::kRenameAfterMerge);
}

void MergeSortedRuns(const SortFiles& files, const PassResult& pass, SortKeys keys) {
  std::array<RunReader, kMergeFanIn> readers;
  for (std::int64_t runLength = pass.blockSize; runLength < pass.lineCount;
       runLength *= kMergeFanIn) {
    MergeStep(files, runLength, pass.lineCount, readers, keys);
  }
}

}  // namespace

bool FoldedKeyLess(std::string_view left, std::string_view right) {
  const std::size_t common = std::min(left.size(), right.size());
  for (std::size_t at = 0; at < common; ++at) {
    const unsigned char l = Folded(left[at]);
    const unsigned char r = Folded(right[at]);
    if (l != r) {
      return l < r;
    }
  }
  return left.size() < right.size();
}

// The gaps are 2^k - 1, from below half the smallest power of two (at least
// 4) that holds the block, down to 1.
bool SortBlock(model::BlockTable& table, int count, platform::Console& console,
               util::SpinnerPhase& spinner, SortKeys keys) {
  int power = 4;
  while (power < count) {
    power *= 2;
  }
  bool exchanged = false;
  for (int gap = power / 2 - 1; gap > 0; gap = (gap - 1) / 2) {
    for (int i = 1; i <= count - gap; ++i) {
      for (int j = i; j > 0 && KeyLess(table[j + gap], table[j], keys); j -= gap) {
        std::swap(table[j], table[j + gap]);
        exchanged = true;
        util::AdvanceSpinner(console, spinner);
      }
    }
  }
  return exchanged;
}

void SortWorkFile(WorkFile file, model::RunContext& run) {
  const SortFiles& files = file == WorkFile::First ? kFirstFiles : kSecondFiles;
  run.console.EndRow();
  platform::WriteRow(run.console, run.messages.Text(files.title));
  const SortKeys keys =
      model::CarriesDetails(run.options) ? SortKeys::WithoutDetails : SortKeys::WholeLines;
  std::string lastOfBlock;
  for (int pass = 1;; ++pass) {
    const PassResult result = RunSortPass(files, pass, run, lastOfBlock, keys);
    if (!result.exchanged) {
      if (!result.inOrder) {
        MergeSortedRuns(files, result, keys);
      }
      return;
    }
  }
}

}  // namespace rosta::compare

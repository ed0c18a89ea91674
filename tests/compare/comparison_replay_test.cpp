// The comparison against the reference of reference_comparison.h, on many
// seeded pairs of listings: both must leave the same two files, and nothing
// else, and show the same on the console, in the same order, with the
// spinner stopping in the same place after every loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "compare/phases.h"
#include "compare_fixture.h"
#include "model/line_records.h"
#include "reference_comparison.h"
#include "support/screen_model.h"
#include "support/temp_dir.h"

namespace rosta::compare {
namespace {

// A screen that also keeps what it was made to show, in order, each call a
// few bytes: its kind, then its text or column. A move and a write that
// overwrite the move and write just before them in place (the spinner
// turning with nothing written between its turns) replace them, as they do
// on the screen.
class RecordingConsole final : public platform::Console {
 public:
  static constexpr char kWrite = '\x01';
  static constexpr char kEndRow = '\x02';
  static constexpr char kColumn = '\x03';
  static constexpr char kClear = '\x04';

  void ClearScreen() override {
    Append(kClear);
    screen_.ClearScreen();
  }
  void Write(std::string_view text) override {
    const bool afterMove = moveAt_ != kNone;
    if (afterMove && pairAt_ != kNone && pairColumn_ == movedTo_ && pairSize_ == text.size()) {
      calls_.erase(pairAt_, moveAt_ - pairAt_);
      moveAt_ = pairAt_;
    }
    calls_ += kWrite;
    calls_ += text;
    pairAt_ = afterMove ? moveAt_ : kNone;
    pairColumn_ = movedTo_;
    pairSize_ = text.size();
    moveAt_ = kNone;
    screen_.Write(text);
  }
  void EndRow() override {
    Append(kEndRow);
    screen_.EndRow();
  }
  void MoveToColumn(int column) override {
    moveAt_ = calls_.size();
    movedTo_ = column;
    calls_ += kColumn;
    calls_ += std::to_string(column);
    screen_.MoveToColumn(column);
  }
  int Column() const override { return screen_.Column(); }
  platform::Key WaitForKey() override { return screen_.WaitForKey(); }

  const std::string& Calls() const { return calls_; }

 private:
  static constexpr std::size_t kNone = std::string::npos;

  void Append(char kind) {
    calls_ += kind;
    pairAt_ = kNone;
    moveAt_ = kNone;
  }

  platform::ScreenModel screen_;
  std::string calls_;
  std::size_t moveAt_ = kNone;  // where the last call begins, when it is a move
  int movedTo_ = 0;
  std::size_t pairAt_ = kNone;  // where the last call's move begins, when it is a write after one
  int pairColumn_ = 0;
  std::size_t pairSize_ = 0;
};

struct Pair {
  std::string name;
  Lines first;
  Lines second;
  std::string lineEnd = "\r\n";
};

// What a comparison left: the files of the directory with their bytes, the
// console calls and where the spinner stopped.
struct Result {
  std::vector<std::pair<std::string, std::string>> files;
  std::string calls;
  int spinner = 0;
};

std::string Joined(const Lines& lines, const std::string& lineEnd) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line;
    bytes += lineEnd;
  }
  return bytes;
}

template <typename Comparison>
Result RunComparison(const Pair& pair, Comparison compare) {
  const CompareRun test;  // a fresh directory and the fixture's clock
  testing::WriteFileBytes(kFirstWorkFile, Joined(pair.first, pair.lineEnd));
  testing::WriteFileBytes(kSecondWorkFile, Joined(pair.second, pair.lineEnd));
  RecordingConsole console;
  model::RunContext run(console, test.clock, text::EnglishCatalogue());
  run.blockA = model::MakeBlockTable();
  run.blockB = model::MakeBlockTable();
  compare(run);
  EXPECT_TRUE(TableIsEmpty(run.blockA));
  EXPECT_TRUE(TableIsEmpty(run.blockB));
  Result result{.files = {}, .calls = console.Calls(), .spinner = run.spinner.value};
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    names.insert(entry.path().filename().string());
  }
  for (const std::string& name : names) {
    result.files.emplace_back(name, testing::ReadFileBytes(name));
  }
  return result;
}

// Where two transcripts of calls part, shown readably.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  const auto at = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
  const std::size_t offset = static_cast<std::size_t>(at.first - expected.begin());
  const auto readable = [offset](std::string calls) {
    calls = calls.substr(offset < 40 ? 0 : offset - 40, 80);
    for (char& byte : calls) {
      byte = byte == RecordingConsole::kWrite    ? '+'
             : byte == RecordingConsole::kEndRow ? '/'
             : byte == RecordingConsole::kColumn ? '@'
                                                 : byte;
    }
    return calls;
  };
  return "at byte " + std::to_string(offset) +
         " of the calls (+ write, / end of row, @ column):\n" + "reference  " + readable(expected) +
         "\ncomparison " + readable(actual);
}

class PairMaker {
 public:
  explicit PairMaker(unsigned seed) : random_(seed) {}

  int Below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random_); }

  // Listing-like lines of many lengths, from a pool of `distinct` texts.
  std::string Line(int distinct) {
    const int n = Below(distinct);
    if (n % 29 == 0) {
      return std::to_string(n);  // shorter than a word of the hash
    }
    return "2:" + std::to_string(n % 97) + "/" + std::to_string(n) + " System " +
           std::string(static_cast<std::size_t>(n % 37), 'x');
  }

  Lines Listing(int count, int distinct) {
    Lines lines;
    for (int n = 0; n < count; ++n) {
      lines.push_back(Line(distinct));
    }
    return lines;
  }

  // A week later: lines gone, changed, added, doubled, then some moved far.
  Lines Week(const Lines& first, int changeIn, int moveIn) {
    Lines second;
    for (const std::string& line : first) {
      switch (Below(changeIn)) {
        case 0:
          break;
        case 1:
          second.push_back(line + " changed");
          break;
        case 2:
          second.push_back(line);
          second.push_back("new " + Line(1000000));
          break;
        case 3:
          second.push_back(line);
          second.push_back(line);
          break;
        default:
          second.push_back(line);
      }
    }
    return Moved(second, moveIn);
  }

  // About one line in `moveIn` taken out and put back anywhere.
  Lines Moved(const Lines& lines, int moveIn) {
    Lines kept;
    std::vector<std::pair<int, std::string>> moving;
    for (const std::string& line : lines) {
      if (Below(moveIn) == 0) {
        moving.emplace_back(0, line);
      } else {
        kept.push_back(line);
      }
    }
    for (auto& [place, line] : moving) {
      place = Below(static_cast<int>(kept.size()) + 1);
    }
    std::stable_sort(moving.begin(), moving.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Lines result;
    auto next = moving.begin();
    for (int place = 0; place <= static_cast<int>(kept.size()); ++place) {
      for (; next != moving.end() && next->first == place; ++next) {
        result.push_back(next->second);
      }
      if (place < static_cast<int>(kept.size())) {
        result.push_back(kept[place]);
      }
    }
    return result;
  }

  // A size near a number of whole blocks, at it or just beside it.
  int Near(int blocks) { return blocks * model::BlockCapacity + Below(7) - 3; }

 private:
  std::mt19937 random_;
};

enum class Kind { Weekly, Duplicates, Moved, Identical, FirstEmpty, SecondEmpty, Different };
constexpr Kind kKinds[] = {Kind::Weekly,     Kind::Duplicates,  Kind::Moved,    Kind::Identical,
                           Kind::FirstEmpty, Kind::SecondEmpty, Kind::Different};

Pair MakePair(PairMaker& make, Kind kind, int size) {
  switch (kind) {
    case Kind::Weekly: {
      const Lines first = make.Listing(size, size + size / 10);
      return {"a week's changes", first, make.Week(first, 50, 50)};
    }
    case Kind::Duplicates: {
      const Lines first = make.Listing(size, 1 + make.Below(12));
      return {"heavy duplicates", first, make.Week(first, 10, 10)};
    }
    case Kind::Moved: {
      const Lines first = make.Listing(size, 4 * size);
      return {"moved lines", first, make.Moved(first, 3)};
    }
    case Kind::Identical: {
      const Lines first = make.Listing(size, 2 * size);
      return {"identical", first, first};
    }
    case Kind::FirstEmpty:
      return {"first empty", {}, make.Listing(size, 2 * size)};
    case Kind::SecondEmpty:
      return {"second empty", make.Listing(size, 2 * size), {}};
    case Kind::Different: {
      const Lines first = make.Listing(size, 2 * size);
      Lines second;
      for (const std::string& line : first) {
        second.push_back(line + "!");
      }
      return {"fully different", first, second};
    }
  }
  return {};
}

// Every kind of pair at two of the sizes near one, two and three blocks
// (fully different ones near one block and within it), then many small pairs
// of any kind, their lines ended in any of the ways a text file may end them.
std::vector<Pair> SeededPairs() {
  std::vector<Pair> pairs;
  const auto add = [&pairs](Pair pair, unsigned seed) {
    pair.name += ", " + std::to_string(pair.first.size()) + " and " +
                 std::to_string(pair.second.size()) + " lines, seed " + std::to_string(seed);
    pairs.push_back(std::move(pair));
  };
  for (unsigned seed = 1; seed <= 2; ++seed) {
    PairMaker make(seed);
    for (int k = 0; k < std::ssize(kKinds); ++k) {
      // A scan of fully different listings is the reference's slowest.
      const int size = kKinds[k] != Kind::Different
                           ? make.Near(1 + (static_cast<int>(seed) + k) % 3)
                       : seed == 1 ? make.Near(1)
                                   : 500 + make.Below(500);
      add(MakePair(make, kKinds[k], size), seed);
    }
  }
  const std::string lineEnds[] = {"\r\n", "\n", "\r"};
  for (unsigned seed = 3; seed <= 40; ++seed) {
    PairMaker make(seed);
    Pair pair = MakePair(make, kKinds[make.Below(std::ssize(kKinds))], make.Below(400));
    pair.lineEnd = lineEnds[make.Below(3)];
    add(std::move(pair), seed);
  }
  return pairs;
}

// The comparison of listings whose records the conversion wrote beside them
// as it wrote their lines, as the run has it; with `bounds` of nothing, each
// pass of more than a block finds its candidates through its work files.
void CompareRecordedListings(model::RunContext& run, const CandidateBounds& bounds = {}) {
  for (const auto& [listing, records, index] :
       {std::tuple{kFirstWorkFile, model::kFirstRecordFile, 0},
        std::tuple{kSecondWorkFile, model::kSecondRecordFile, 1}}) {
    model::ListingRecorder recorder(records, 1, 2);
    for (const std::string& line : ReadCrLfLines(listing)) {
      recorder.Add(line);
    }
    recorder.Close(3);
    run.state.recorded[index] = recorder.Counts();
  }
  CompareListingsWithin(run, bounds);
}

void ExpectWhatTheReferenceDoes(const Pair& pair) {
  SCOPED_TRACE(pair.name);
  const Result expected = RunComparison(pair, reference::CompareListings);
  const Result actual = RunComparison(pair, CompareListings);
  EXPECT_EQ(actual.files, expected.files);
  EXPECT_EQ(actual.spinner, expected.spinner);
  if (actual.calls != expected.calls) {
    ADD_FAILURE() << FirstDifference(expected.calls, actual.calls);
  }
  if (pair.lineEnd == "\r\n") {
    const Result recorded =
        RunComparison(pair, [](model::RunContext& run) { CompareRecordedListings(run); });
    EXPECT_EQ(recorded.files, expected.files) << "with the records of the conversion";
    EXPECT_EQ(recorded.calls, expected.calls) << "with the records of the conversion";
    const Result onDisk = RunComparison(pair, [](model::RunContext& run) {
      CompareRecordedListings(run, {.keys = 0, .pairs = 0});
    });
    EXPECT_EQ(onDisk.files, expected.files) << "with the candidates found through work files";
    EXPECT_EQ(onDisk.calls, expected.calls) << "with the candidates found through work files";
    const Result smallPartitions = RunComparison(pair, [](model::RunContext& run) {
      CompareRecordedListings(run, {.keys = 0, .pairs = 0, .partitionKeys = 40});
    });
    EXPECT_EQ(smallPartitions.files, expected.files) << "with the keys joined in small partitions";
    EXPECT_EQ(smallPartitions.calls, expected.calls) << "with the keys joined in small partitions";
  }
}

TEST(ComparisonReplay, LeavesWhatTheReferenceLeavesAndShowsWhatItShows) {
  for (const Pair& pair : SeededPairs()) {
    ExpectWhatTheReferenceDoes(pair);
  }
}

// Lines the tables cannot tell from a matched one, lines longer than a read
// of the second listing's texts, and empty lines in the middle.
TEST(ComparisonReplay, LeavesWhatTheReferenceLeavesWithLinesOfEveryShape) {
  const std::string marker = "\xFF";
  const std::string huge(70000, 'h');
  const std::string huger = huge + "!";
  const Pair pairs[] = {
      {"marker lines", {"a", marker, "b", marker}, {marker, "b", "a", marker, "c"}},
      {"marker lines only in the second", {"a", "b"}, {"a", marker, "b"}},
      {"huge lines", {"a", huge, huger, "b"}, {huger, "a", huge, huge, "b"}},
      {"empty lines", {"a", "", "", "b"}, {"", "b", "a", ""}},
  };
  for (const Pair& pair : pairs) {
    ExpectWhatTheReferenceDoes(pair);
  }
}

// Lines that are the marker in both listings of a pass of several
// sequences: a marker of the second listing left to a later sequence (the
// first found a partner for every line of its block) is a candidate of every
// sequence, also of the one whose block holds a marker of the first listing,
// once.
TEST(ComparisonReplay, LeavesWhatTheReferenceLeavesWithMarkerLinesAcrossSequences) {
  const std::string marker = "\xFF";
  Pair pair{.name = "marker lines in a pass of three sequences", .first = {}, .second = {}};
  for (int line = 0; line < 7000; ++line) {
    pair.first.push_back("system " + std::to_string(line));
    pair.second.push_back("system " + std::to_string(line < 3000 || line % 7 != 3 ? line : -line));
  }
  pair.first[3500] = marker;
  pair.second[6500] = marker;
  pair.second[6600] = marker;
  ExpectWhatTheReferenceDoes(pair);
}

}  // namespace
}  // namespace rosta::compare

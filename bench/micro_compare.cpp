// A comparison series: CompareListings over the two listings of a generated
// weekly pair (1% of the entries touched), converted once with the default
// columns; every iteration starts from the same two work files.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "compare/phases.h"
#include "convert/classify_line.h"
#include "nodelist_series.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "util/failure_locations.h"

namespace {

namespace fs = std::filesystem;

// A console that shows nothing, so that the figure is the comparison's own.
class NullConsole final : public rosta::platform::Console {
 public:
  void ClearScreen() override { column_ = 1; }
  void Write(std::string_view text) override { column_ += static_cast<int>(text.size()); }
  void EndRow() override { column_ = 1; }
  void MoveToColumn(int column) override { column_ = column; }
  int Column() const override { return column_; }
  rosta::platform::Key WaitForKey() override { return rosta::platform::Key::Other; }

 private:
  int column_ = 1;
};

// The comparison reads no clock; the run context needs one all the same.
class StillClock final : public rosta::platform::Clock {
 public:
  rosta::platform::LocalTime Now() const override { return {2026, 12, 21, 12, 0, 0}; }
  double SecondsSinceMidnight() const override { return 43200; }
};

// A fresh directory that is the current one while it lives: the phases work
// on the files of the current directory.
class ScratchDirectory {
 public:
  ScratchDirectory() : previous_(fs::current_path()) {
    std::string pattern = (fs::temp_directory_path() / "rosta-micro-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("no temporary directory");
    path_ = pattern;
    fs::current_path(path_);
  }
  ~ScratchDirectory() {
    fs::current_path(previous_);
    fs::remove_all(path_);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

 private:
  fs::path previous_;
  fs::path path_;
};

void ConvertToListing(const std::vector<std::string>& lines,
                      const rosta::model::RunOptions& options, rosta::model::NetPosition& position,
                      const std::string& name) {
  rosta::platform::TextWriter workFile(name, rosta::platform::WriteMode::Create,
                                       rosta::loc::kCreateFirstWorkFile);
  rosta::convert::Conversion conversion(options, position, workFile);
  for (const std::string& line : lines) {
    if (!line.empty())
      rosta::convert::ClassifyLine(line, conversion);
  }
  workFile.Close(rosta::loc::kCreateFirstWorkFile);
}

std::size_t CountLines(const std::string& name) {
  std::ifstream file(name, std::ios::binary);
  return static_cast<std::size_t>(std::count(std::istreambuf_iterator<char>(file), {}, '\n'));
}

void CompareSeries(benchmark::State& state) {
  const ScratchDirectory directory;
  rosta::bench::SeriesSettings settings;
  settings.entries = static_cast<int>(state.range(0));
  const rosta::bench::Series series = rosta::bench::GenerateSeries(settings);

  NullConsole console;
  const StillClock clock;
  rosta::model::RunContext run(console, clock, rosta::text::EnglishCatalogue());
  run.options.columnOrder = "/ABL";
  run.blockA = rosta::model::MakeBlockTable();
  run.blockB = rosta::model::MakeBlockTable();
  ConvertToListing(series.newest.lines, run.options, run.position, "NEWEST.LST");
  ConvertToListing(series.previous.lines, run.options, run.position, "PREVIOUS.LST");

  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file("NEWEST.LST", "TEMP01.WRK", fs::copy_options::overwrite_existing);
    fs::copy_file("PREVIOUS.LST", "TEMP02.WRK", fs::copy_options::overwrite_existing);
    state.ResumeTiming();
    rosta::compare::CompareListings(run);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  // What a regression in the matching would change first.
  state.counters["new"] = static_cast<double>(CountLines("TEMP01.WRK"));
  state.counters["gone"] = static_cast<double>(CountLines("TEMP02.WRK"));
}

}  // namespace

BENCHMARK(CompareSeries)->Arg(4000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond);

// The conversion of a whole large nodelist file beside a plain read of the
// same file: ReadNodelistFile only reads its lines, ConvertNodelistFile reads
// them and classifies every line that is not empty (comments and every kind
// of entry, default columns), writing the listing lines to /dev/null. The
// ratio of the two throughputs is what the conversion costs over reading.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "convert/classify_line.h"
#include "nodelist_series.h"
#include "platform/files.h"
#include "util/failure_locations.h"

namespace {

constexpr int kEntries = 40000;

// A generated nodelist of kEntries entries, written once for the process and
// removed at its end.
class NodelistFile {
 public:
  NodelistFile() {
    rosta::bench::SeriesSettings settings;
    settings.entries = kEntries;
    settings.changeShare = 0;
    const rosta::bench::Series series = rosta::bench::GenerateSeries(settings);
    lines_ = static_cast<std::int64_t>(series.previous.lines.size());
    path_ = std::filesystem::temp_directory_path() /
            ("rosta-micro-" + std::to_string(::getpid()) + ".nodelist");
    rosta::bench::WriteNodelist(path_, series.previous.lines);
    bytes_ = static_cast<std::int64_t>(std::filesystem::file_size(path_));
  }
  ~NodelistFile() { std::filesystem::remove(path_); }
  NodelistFile(const NodelistFile&) = delete;
  NodelistFile& operator=(const NodelistFile&) = delete;

  std::string Name() const { return path_.string(); }
  std::int64_t Lines() const { return lines_; }
  std::int64_t Bytes() const { return bytes_; }

 private:
  std::filesystem::path path_;
  std::int64_t lines_ = 0;
  std::int64_t bytes_ = 0;
};

const NodelistFile& SharedNodelistFile() {
  static const NodelistFile file;
  return file;
}

void ReportThroughput(benchmark::State& state, const NodelistFile& file) {
  state.SetItemsProcessed(state.iterations() * file.Lines());
  state.SetBytesProcessed(state.iterations() * file.Bytes());
}

void ReadNodelistFile(benchmark::State& state) {
  const NodelistFile& file = SharedNodelistFile();
  std::string line;
  for (auto _ : state) {
    rosta::platform::TextReader reader(file.Name(), rosta::loc::kOpenNodelist);
    std::size_t characters = 0;
    while (!reader.AtEnd(rosta::loc::kNodelistEndTest)) {
      reader.ReadLine(line, rosta::loc::kReadNodelistLine);
      characters += line.size();
    }
    reader.Close(rosta::loc::kCloseConversionFiles);
    benchmark::DoNotOptimize(characters);
  }
  ReportThroughput(state, file);
}

void ConvertNodelistFile(benchmark::State& state) {
  const NodelistFile& file = SharedNodelistFile();
  const rosta::model::RunOptions options;
  std::string line;
  for (auto _ : state) {
    rosta::model::NetPosition position;
    rosta::platform::TextReader reader(file.Name(), rosta::loc::kOpenNodelist);
    rosta::platform::TextWriter workFile("/dev/null", rosta::platform::WriteMode::Create,
                                         rosta::loc::kCreateFirstWorkFile);
    rosta::convert::Conversion conversion(options, position, workFile);
    while (!reader.AtEnd(rosta::loc::kNodelistEndTest)) {
      reader.ReadLine(line, rosta::loc::kReadNodelistLine);
      if (!line.empty()) {
        benchmark::DoNotOptimize(rosta::convert::ClassifyLine(line, conversion));
      }
    }
    workFile.Close(rosta::loc::kCloseConversionFiles);
    reader.Close(rosta::loc::kCloseConversionFiles);
  }
  ReportThroughput(state, file);
}

}  // namespace

BENCHMARK(ReadNodelistFile)->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertNodelistFile)->Unit(benchmark::kMillisecond);

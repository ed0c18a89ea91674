// The conversion of one nodelist line: classification, the fields, the
// columns and the buffered write of its listing line, one line of a
// generated nodelist (comments and every kind of entry) per iteration.
#include <benchmark/benchmark.h>

#include <string>

#include "convert/classify_line.h"
#include "nodelist_series.h"
#include "platform/files.h"
#include "util/failure_locations.h"

namespace {

void ConvertOneLine(benchmark::State& state, const char* columnOrder) {
  rosta::bench::SeriesSettings settings;
  settings.entries = 4000;
  settings.changeShare = 0;
  const std::vector<std::string> lines = rosta::bench::GenerateSeries(settings).previous.lines;

  rosta::model::RunOptions options;
  options.columnOrder = columnOrder;
  rosta::model::NetPosition position;
  rosta::platform::TextWriter workFile("/dev/null", rosta::platform::WriteMode::Create,
                                       rosta::loc::kCreateFirstWorkFile);
  rosta::convert::Conversion conversion(options, position, workFile);

  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rosta::convert::ClassifyLine(lines[next], conversion));
    if (++next == lines.size())
      next = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK_CAPTURE(ConvertOneLine, default_columns, "/ABL");
BENCHMARK_CAPTURE(ConvertOneLine, every_column, "/ABLOTV");

// rosta_generate: writes a nodelist series for the benchmark into a
// directory: the previous week's NODELIST.ddd, the newest week's, and a
// ROSTA.CFG that keeps every default.
//
//   rosta_generate DIR ENTRIES SEED SHARE NEWEST_DAY PREVIOUS_DAY [YEAR]
#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "nodelist_series.h"

namespace {

// Takes the text only when from_chars uses up all of it: "12" gives 12, while "12x", an empty
// text, a leading space or plus sign, and a number too large for T give nothing. An unsigned T
// turns down a minus sign as well.
template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

std::optional<double> ParseShare(std::string_view text) {
  // std::stod reports text without a number, or one outside the range of a double, by throwing.
  // The handler turns both into the same empty result that trailing characters give, so "0.01x" (4
  // of 5 characters used) also ends in the usage text.
  try {
    std::size_t used = 0;
    const double value = std::stod(std::string(text), &used);
    if (used != text.size())
      return std::nullopt;
    return value;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

int Usage() {
  std::fputs(
      "usage: rosta_generate DIR ENTRIES SEED SHARE NEWEST_DAY PREVIOUS_DAY [YEAR]\n"
      "  ENTRIES      entry lines of the previous week (every kind counted)\n"
      "  SHARE        share of the entries the week touches, e.g. 0.01;\n"
      "               a quarter each added, removed, changed and moved\n"
      "  NEWEST_DAY   day number of the newest nodelist (1-366)\n"
      "  PREVIOUS_DAY day number of the previous one\n"
      "  YEAR         year of the newest nodelist, for its header (default 2026)\n",
      stderr);
  return 2;
}

void WriteConfiguration(const std::filesystem::path& path) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << "; Benchmark run: every setting keeps its default.\r\n";
  // Closing before the test flushes the buffer, so that a failed last write still shows in the
  // stream's state.
  file.close();
  if (!file)
    throw std::runtime_error("cannot write " + path.string());
}

bool ValidDay(int day) {
  return day >= 1 && day <= 366;
}

}  // namespace

int main(int argc, char** argv) {
  // argv[0] counts as well: six arguments make 7, and a year makes 8.
  if (argc != 7 && argc != 8)
    return Usage();
  rosta::bench::SeriesSettings settings;
  const auto entries = ParseNumber<int>(argv[2]);
  const auto seed = ParseNumber<std::uint64_t>(argv[3]);
  const auto share = ParseShare(argv[4]);
  const auto newest = ParseNumber<int>(argv[5]);
  const auto previous = ParseNumber<int>(argv[6]);
  const auto year = argc == 8 ? ParseNumber<int>(argv[7]) : std::optional<int>(2026);
  // The test for a missing value stands before the use of that value, so no empty optional is
  // read. Equal days are turned down because a file's name depends on its day alone: the newest
  // list would overwrite the previous one.
  if (!entries || *entries < 0 || !seed || !share || *share < 0 || *share > 1 || !newest ||
      !previous || !ValidDay(*newest) || !ValidDay(*previous) || *newest == *previous || !year) {
    return Usage();
  }
  settings.entries = *entries;
  settings.seed = *seed;
  settings.changeShare = *share;
  settings.newestDay = *newest;
  settings.previousDay = *previous;
  settings.year = *year;
  try {
    const std::filesystem::path dir(argv[1]);
    std::filesystem::create_directories(dir);
    const rosta::bench::Series series = rosta::bench::GenerateSeries(settings);
    for (const auto* nodelist : {&series.previous, &series.newest}) {
      rosta::bench::WriteNodelist(dir / rosta::bench::NodelistFileName(nodelist->day),
                                  nodelist->lines);
    }
    WriteConfiguration(dir / "ROSTA.CFG");
    std::printf(
        "%s: %zu lines; %s: %zu lines; %d entries; week: %d added, %d removed, %d changed, %d "
        "moved\n",
        rosta::bench::NodelistFileName(series.previous.day).c_str(), series.previous.lines.size(),
        rosta::bench::NodelistFileName(series.newest.day).c_str(), series.newest.lines.size(),
        settings.entries, series.changes.added, series.changes.removed, series.changes.changed,
        series.changes.moved);
  } catch (const std::exception& error) {
    // Status 1 stands for a failure while generating or writing; bad arguments end with 2 from
    // Usage.
    std::fprintf(stderr, "rosta_generate: %s\n", error.what());
    return 1;
  }
  return 0;
}

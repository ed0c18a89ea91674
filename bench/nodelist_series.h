// Nodelist series for the benchmarks: a seeded, reproducible nodelist of any
// number of entries, laid out as a real one is (zones, regions, hosts, hubs,
// points, private, held and down systems, comments), and the following
// week's nodelist with a share of its entries added, removed, changed and
// moved. The same settings always give the same bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rosta::bench {

struct SeriesSettings {
  int entries = 4000;  // entry lines of the first week, every kind counted
  std::uint64_t seed = 1;
  double changeShare = 0.01;  // entries touched by the week, split evenly over the four kinds
  int previousDay = 351;
  int newestDay = 358;
  int year = 2026;
};

struct WeekChanges {
  int added = 0;
  int removed = 0;
  int changed = 0;
  int moved = 0;
};

struct Nodelist {
  int day = 0;
  std::vector<std::string> lines;  // without their line ends
};

struct Series {
  Nodelist previous;
  Nodelist newest;
  WeekChanges changes;
};

Series GenerateSeries(const SeriesSettings& settings);

// NODELIST.ddd
std::string NodelistFileName(int day);

// Writes the lines as a nodelist is published: CR LF after every line and
// the end-of-file mark 1A after the last.
void WriteNodelist(const std::filesystem::path& path, const std::vector<std::string>& lines);

}  // namespace rosta::bench

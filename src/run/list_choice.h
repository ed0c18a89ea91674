// The choice of the lists compared, made over a series' catalogue and
// today's day of the year alone: the newest and the previous list, the
// difference files that make newer lists from the newest, and the file that
// stops the run when it cannot be read where a list is wanted.
#pragma once

#include <optional>
#include <vector>

#include "run/series_catalogue.h"

namespace rosta::run {

// A list compared: a file of the catalogue, or the list the step of the
// chain of that number makes.
struct ChosenFile {
  const SeriesFile* file = nullptr;  // the list, when not made
  std::optional<std::size_t> made;   // the chain's step that makes it
};

struct ListChoice {
  enum class Outcome { Chosen, NotFound, NoSecond, Unreadable };
  Outcome outcome = Outcome::NotFound;
  const SeriesFile* base = nullptr;  // the newest list of the catalogue
  std::vector<const SeriesFile*> chain;
  std::vector<int> madeDays;  // the day of the list each step makes
  ChosenFile newest;
  ChosenFile previous;
  const SeriesFile* unreadable = nullptr;  // for Unreadable
};

// The day a difference file named only by its last digits makes: the first
// day after its base that ends in them, counted on into the next year.
int DayAfter(int baseDay, std::string_view digits);
// The latest day that ends in the digits, by the day keys: the day a file
// that cannot be read stands for at most.
int LatestDayKey(std::string_view digits, int dayOfYear);

ListChoice ChooseLists(const SeriesCatalogue& catalogue, int dayOfYear);

}  // namespace rosta::run

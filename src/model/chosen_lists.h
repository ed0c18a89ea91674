// What discovery found for the run: the two lists compared, where each is
// read and how the settings screen names it, and the nodediffs that make
// them. Kept apart from the settings, which hold only what the user asked.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "util/nodelist_header.h"

namespace rosta::model {

struct ChosenList {
  std::string name;  // as the report and the error log name it
  platform::TextSource source;
  std::string shown;           // the settings screen's row: where the list came from
  std::string firstLine = {};  // as the list states it; empty when it has none
  // The day the list stands for and its date: the one its first line
  // states, else the one its day gives.
  std::optional<int> day = {};
  std::optional<util::ListDate> date = {};
};

// A nodediff applied to the list before it (the base list, or the list the
// diff before made), and the name of the list it makes.
struct NodediffStep {
  platform::TextSource diff;
  std::string listName;
};

struct ChosenLists {
  ChosenList newest;
  ChosenList previous;
  // The list the chain starts from; used only when there is a chain.
  ChosenList base;
  std::vector<NodediffStep> chain;
  // The step whose list is compared as the previous one while later steps
  // make theirs in turn over the files of the steps before (SINCE).
  std::optional<std::size_t> heldStep;
};

}  // namespace rosta::model

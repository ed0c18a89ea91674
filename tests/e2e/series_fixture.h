// A small nodelist series for the whole-run tests, written into the current
// directory: the newest list adds a node and drops another, so the report
// has one line in each section.
#pragma once

#include <string>

#include "support/temp_dir.h"
#include "support/texts.h"

namespace rosta::testing {

inline constexpr const char* kNewSystem = "Brand New BBS";
inline constexpr const char* kGoneSystem = "Going Away BBS";
inline constexpr const char* kKeptSystem = "Old Timer BBS";

// Names as given (lower case finds the same files); the nodelists end with
// the end-of-file mark, as published ones do.
inline void WriteSmallSeries(const std::string& previous = "NODELIST.068",
                             const std::string& newest = "NODELIST.075",
                             const std::string& config = "ROSTA.CFG") {
  const std::string head =
      CrLfLines({";A Test nodelist", ";A", "Zone,2,Zone_Two,Town,Zed_Zimmer,49-1-555,9600,CM,XA",
                 "Host,100,Host_Net,Town,Hal_Host,49-1-556,9600,XA",
                 ",1,Old_Timer_BBS,Town,Ann_Alt,49-2-555,9600,XA,V32"});
  WriteFileBytes(previous,
                 head + CrLfLines({",2,Going_Away_BBS,Town,Bob_Bye,49-3-555,2400,XA"}) + "\x1A");
  WriteFileBytes(
      newest,
      head + CrLfLines({Cp850(",3,Brand_New_BBS,Bourg-l\u00e9,Cid_Neu,49-4-555,14400,XA,V32B")}) +
          "\x1A");
  // The lists are of March and the tests' clock stands at the end of the
  // year: their feed is not told as stopped but where a test asks it.
  WriteFileBytes(config, CrLfLines({"; settings of the tests", "BBS 20", "STALE=0"}));
}

// A series of any size for the runs that must take long enough to meet:
// `kept` nodes in both lists, and `changed` nodes in each that the other
// lacks, so that each section of the report has `changed` lines.
inline void WriteChangedSeries(int kept, int changed) {
  const std::string head =
      CrLfLines({";A A long series", "Zone,2,Zone_Two,Town,Zed,49-1-555,9600,XA"});
  std::string previous = head;
  std::string newest = head;
  const auto entry = [](int node, const char* kind) {
    const std::string number = std::to_string(node);
    return "," + number + "," + kind + "_BBS_" + number + ",Town,Sysop_" + number + ",49-2-" +
           number + ",9600,XA\r\n";
  };
  for (int node = 1; node <= kept; ++node) {
    previous += entry(node, "Kept");
    newest += entry(node, "Kept");
  }
  for (int node = kept + 1; node <= kept + changed; ++node) {
    previous += entry(node, "Gone");
    newest += entry(node + changed, "New");
  }
  WriteFileBytes("NODELIST.068", previous + "\x1A");
  WriteFileBytes("NODELIST.075", newest + "\x1A");
  WriteFileBytes("ROSTA.CFG", "");
}

}  // namespace rosta::testing

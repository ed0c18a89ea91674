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
  WriteFileBytes(config, CrLfLines({"; settings of the tests", "BBS 20"}));
}

}  // namespace rosta::testing

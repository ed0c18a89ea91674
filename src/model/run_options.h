// Every setting of one run, with its default. Filled from the defaults, the
// configuration file and the command line, in that order; read-only from the
// settings screen on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rosta::model {

struct RunOptions {
  static constexpr std::size_t kListCapacity = 128;

  std::string inputBase;
  // The series of the nodediffs named by DIF in the configuration.
  std::string diffBase;
  std::string outputName;
  std::string configName = "ROSTA.CFG";
  // The default name as it was looked for, once configName has fallen back
  // to the other default for want of it; empty otherwise.
  std::string configNameMissing;
  // False for a name given on the command line that code page 850 cannot hold:
  // the step that would use the name refuses it as a bad file name.
  bool inputBaseHeld = true;
  bool outputNameHeld = true;
  bool configNameHeld = true;
  bool sortOutput = false;
  bool skipAdmin = false;
  bool skipPoints = false;
  bool skipPrivate = false;
  bool skipDown = false;
  bool skipHold = false;
  // The previous list is the latest dated at least this many days before
  // the newest; 0 for the list before the newest.
  int sinceDays = 0;
  bool netFilterOn = false;
  std::string netFilter;
  std::string columnOrder;  // empty until the settings are completed (CompleteSettings)
  bool stripPhonePrefix = false;
  bool skipSpecialFlags = false;
  bool omitDateHeader = false;
  bool overwriteOutput = false;
  bool skipCrcCheck = false;
  // The newest list made from nodediffs is kept beside the series.
  bool keepMadeList = false;
  // A new and a gone line with the same address are listed as one changed
  // system; only while the address is among the columns.
  bool pairChangedSystems = false;
  // The report's counts in one line under its header.
  bool summarizeReport = false;
  // The report written in UTF-8 instead of code page 850.
  bool utf8Report = false;
  // The report's section written as JSON Lines, in UTF-8, instead of text.
  bool jsonReport = false;
  // The exit status tells a script the outcome as diff does: 0 no change,
  // 1 changes, 2 a refusal or a failure.
  bool statusByChanges = false;
  // Only the rows of a refusal or a failure are shown.
  bool quiet = false;
  // A pair already reported to this report is not reported again.
  bool reportOnce = false;
  // The report's section written as the body of an FTN message.
  bool postReport = false;
  // A newest list dated more days before today than this is told; 0 never.
  int staleDays = 14;
  std::int16_t addressWidth = 12;
  std::int16_t bbsNameWidth = 24;
  std::int16_t locationWidth = 16;
  std::int16_t operatorWidth = 20;
  std::int16_t phoneWidth = 12;
  std::int16_t internetWidth = 30;
  std::vector<std::string> includeList;  // at most kListCapacity
  std::vector<std::string> excludeList;  // at most kListCapacity
};

}  // namespace rosta::model

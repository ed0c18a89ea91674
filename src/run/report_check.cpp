#include "run/report_check.h"

#include <string>
#include <vector>

#include "model/run_state.h"
#include "platform/file_identity.h"
#include "run/command_line.h"
#include "run/error_log.h"
#include "run/error_trap.h"
#include "run/nodediffs.h"
#include "run/nodelist_discovery.h"
#include "util/failure_locations.h"

namespace rosta::run {

namespace {

// A file that exists is known by what the system knows it by, so hard links
// and links to it are found; a work file may not exist yet, so a link that
// leads to a name of the program's own is refused by that name.
bool IsAnotherFileOfTheRun(const model::RunContext& run) {
  const std::string& report = run.options.outputName;
  if (IsProgramFileName(platform::NameBehindLinks(report))) {
    return true;
  }
  const auto reportIdentity = platform::IdentityOf(report);
  if (!reportIdentity) {
    return false;
  }
  std::vector<std::string> others = {run.options.inputNewest,  run.options.inputPrevious,
                                     run.options.configName,   std::string(kErrorLogName),
                                     model::kFirstWorkFile,    model::kSecondWorkFile,
                                     model::kFirstScratchFile, model::kSecondScratchFile};
  // The archives and nodediffs the lists are read from.
  others.push_back(run.options.sourceNewest.file);
  others.push_back(run.options.sourcePrevious.file);
  others.push_back(run.options.diffedList.file);
  for (const model::NodediffStep& step : run.options.nodediffs) {
    others.push_back(step.diff.file);
  }
  // A list of the series that the run does not read is no report either.
  for (const std::string& base : {run.options.inputBase, DiffBaseOf(run.options)}) {
    const std::vector<std::string> series = SeriesFileNames(base);
    others.insert(others.end(), series.begin(), series.end());
  }
  for (const std::string& other : others) {
    if (other.empty()) {
      continue;
    }
    if (platform::IdentityOf(other) == reportIdentity) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<std::string> SeriesFileNames(const std::string& base) {
  std::vector<std::string> names;
  if (base.empty()) {
    return names;
  }
  for (const std::string& name : platform::ListMatchingFiles(base + ".*", loc::kListNodelists)) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
      continue;
    }
    const std::string extension = name.substr(dot + 1);
    if (ExtensionNumber(name) || IsPackedExtension(extension)) {
      names.push_back(base + '.' + extension);
    }
  }
  return names;
}

void CheckReportIsNoOtherFile(model::RunContext& run) {
  if (IsAnotherFileOfTheRun(run)) {
    RefuseOutputName(run);
  }
}

}  // namespace rosta::run

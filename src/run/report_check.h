// The report is none of the run's other files: not either nodelist, the
// configuration file, the error log or a work file, nor any file of the
// series or of its nodediffs, under whatever name, letter case or link it is
// reached by.
#pragma once

#include <string>
#include <vector>

#include "model/run_context.h"

namespace rosta::run {

// The files named as the series `base` names its lists and archives
// (NODELIST.345, NODELIST.Z45), whether a run reads them or not; none for
// an empty base.
std::vector<std::string> SeriesFileNames(const std::string& base);

// Refuses the report as a report named like a work file is refused.
void CheckReportIsNoOtherFile(model::RunContext& run);

}  // namespace rosta::run
